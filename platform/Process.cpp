#include "Process.h"

#include <QEventLoop>
#include <QProcess>
#include <QStandardPaths>

QString FindProgram(const QString& name) { return QStandardPaths::findExecutable(name); }

int RunAndWait(const QString& program, const QStringList& args, QByteArray* output) {
  QProcess process;
  process.setProcessChannelMode(output ? QProcess::SeparateChannels : QProcess::ForwardedChannels);
  if (output) process.setStandardErrorFile(QProcess::nullDevice());
  QEventLoop loop;
  QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
  QObject::connect(&process, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError e) {
    if (e == QProcess::FailedToStart) loop.quit();
  });
  process.start(program, args);
  if (process.state() != QProcess::NotRunning) loop.exec();
  if (output) *output = process.readAllStandardOutput();
  if (process.state() != QProcess::NotRunning || process.error() == QProcess::FailedToStart ||
      process.exitStatus() != QProcess::NormalExit)
    return -1;
  return process.exitCode();
}
