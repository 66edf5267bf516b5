#pragma once
// Desktop helper programs (xdg-email, xdg-open, xdg-mime), started with an
// argument list and never through a shell.
#include <QString>
#include <QStringList>

// The program's full path on the PATH, or empty.
QString FindProgram(const QString& name);

// Runs the program and waits for it in a local event loop, so timers and posted
// messages go on running meanwhile. Its exit code, or -1 when it did not start
// or crashed. When output is given it receives what the program wrote.
int RunAndWait(const QString& program, const QStringList& args, QByteArray* output = nullptr);
