#include "BenchSupport.h"

#include <unistd.h>
#include <QProcess>
#include <chrono>
#include <cstdio>

#include "controls/AudioFile.h"
#include "controls/AudioInformation.h"
#include "controls/WMAFile.h"
#include "platform/Com.h"
#include "platform/System.h"

void RegisterMediaModules() {
  const std::string folder = ExecutableFolder().toStdString() + "/";
  com::RegisterClassModule(TAudioFile::CLSID, folder + "SonelAudioFile.so");
  com::RegisterClassModule(TAudioInformation::CLSID, folder + "SonelAudioInformation.so");
  com::RegisterClassModule(TWMAFile::CLSID, folder + "SonelWMAFile.so");
}

double Seconds(const std::function<void()>& fn) {
  const auto start = std::chrono::steady_clock::now();
  fn();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

bool Run(const QString& program, const QStringList& args) {
  QProcess p;
  p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  p.start(program, args);
  return p.waitForFinished(-1) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

long ResidentKb() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}
