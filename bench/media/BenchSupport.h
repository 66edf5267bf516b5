#pragma once
// Shared pieces of the media benchmarks.
#include <QString>
#include <QStringList>
#include <functional>

// Registers the control modules beside the executable.
void RegisterMediaModules();
// Seconds fn takes (wall clock).
double Seconds(const std::function<void()>& fn);
// Runs a program with arguments; false unless it exits with 0.
bool Run(const QString& program, const QStringList& args);
// Resident memory of this process in kB.
long ResidentKb();
