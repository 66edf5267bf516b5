// settings_file_bench [shape [megabytes]]: a settings or schedule file of that
// size (100 MB unless given) and shape, read and written by the routines of
// the options dialog's load and save. Each shape runs in a process of its
// own, so that the peak memory it reports is its own; without a shape, every
// shape in turn.
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/GlobeVar.h"
#include "settings/ScheduleFile.h"
#include "settings/SettingsFile.h"

namespace {

// The most memory the process has held resident, in MB.
double peakMb() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
  return -1;
}

QByteArray readAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every value moved away from where it stands.
TSettingsValues changed(TSettingsValues v) {
  for (const TSettingKey& k : SettingKeys()) {
    if (auto n = std::get_if<int TSettingsValues::*>(&k.Field)) v.*(*n) += 1;
    if (auto b = std::get_if<bool TSettingsValues::*>(&k.Field)) v.*(*b) = !(v.*(*b));
    if (auto t = std::get_if<QString TSettingsValues::*>(&k.Field)) v.*(*t) += QStringLiteral("x");
  }
  return v;
}

// Lines of the pattern, "#" standing for each line's number, up to the size.
QByteArray numbered(QByteArray text, const char* pattern, qint64 bytes) {
  const char* hash = std::strchr(pattern, '#');
  const QByteArray head(pattern, hash - pattern), tail(hash + 1);
  text.reserve(bytes + 64);
  char digits[24];
  for (long long i = 0; text.size() < bytes; ++i) {
    text += head;
    text.append(digits, std::snprintf(digits, sizeof digits, "%lld", i));
    text += tail;
  }
  return text;
}

struct Shape {
  const char* name;
  const char* what;
  bool schedule;  // the file is the schedule file; else the settings file
  QByteArray (*make)(const QString& folder, qint64 bytes);
};

const Shape kShapes[] = {
    {"notes", "the program's 43 keys between lines it does not own, CR LF", false,
     [](const QString& folder, qint64 bytes) {
       const QString own = folder + QStringLiteral("own.ini");
       WriteSettingsFile(own, DefaultSettings());
       const QByteArray program = readAll(own).replace("\n", "\r\n");
       QByteArray half = numbered("[Notes]\r\n", "Note#=a line the program does not own\r\n", bytes / 2);
       return half + program + half.replace("[Notes]", "[More notes]");
     }},
    {"blank", "blank lines", false, [](const QString&, qint64 bytes) { return QByteArray(bytes, '\n'); }},
    {"headers", "section headers", false, [](const QString&, qint64 bytes) { return numbered({}, "[#]\n", bytes); }},
    {"schedule-keys", "[Schedule] keys past its Number", true,
     [](const QString&, qint64 bytes) { return numbered("[Schedule]\nNumber=1\n", "Use#=1\n", bytes); }},
    {"schedule-entries", "[Schedule] entries of eleven keys each, all the file's own", true,
     [](const QString& folder, qint64 bytes) {
       TScheduleList entries(std::size_t(bytes / 150));
       const QString path = folder + QStringLiteral("made.cqs");
       WriteScheduleFile(path, entries);
       return readAll(path);
     }},
    {"sparse", "70 bytes: Number=2000000000, entries 0 and 1,000,000", true,
     [](const QString&, qint64) {
       return QByteArray("[Schedule]\nNumber=2000000000\nUse0=1\nStartH0=7\nUse1000000=0\n");
     }},
};

int run(const Shape& shape, qint64 megabytes) {
  GlobeVarInitialize();
  QTemporaryDir dir;
  const QString folder = dir.path() + QLatin1Char('/');
  TGlobeVar.FOutputPath = TGlobeVar.FConvertOutputPath = folder;
  const QString settings = folder + QStringLiteral("MarbinCfg.ini"), schedule = folder + QStringLiteral("Current.cqs");
  {
    const QByteArray text = shape.make(folder, megabytes * 1024 * 1024);
    QFile f(shape.schedule ? schedule : settings);
    if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size()) return 1;
  }
  if (shape.schedule) WriteSettingsFile(settings, DefaultSettings());
  const double fileMb = double(QFile(shape.schedule ? schedule : settings).size()) / (1024.0 * 1024.0);

  QElapsedTimer t;
  t.start();
  const TSettingsValues values = ReadSettingsFile(settings);
  const TScheduleList entries = ReadScheduleFile(schedule);
  const qint64 load = t.elapsed();
  t.restart();
  WriteScheduleFile(schedule, entries);
  WriteSettingsFile(settings, changed(values));
  const qint64 save = t.elapsed();
  std::printf("| %s | %.1f | %lld | %lld | %.0f | %zu |\n", shape.name, fileMb, static_cast<long long>(load),
              static_cast<long long>(save), peakMb(), entries.size());
  return ReadSettingsFile(settings).WavFreq == values.WavFreq + 1 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const qint64 megabytes = argc > 2 ? QByteArray(argv[2]).toLongLong() : 100;
  if (argc > 1)
    for (const Shape& s : kShapes)
      if (std::strcmp(argv[1], s.name) == 0) return run(s, megabytes);
  if (argc > 1 && std::strcmp(argv[1], "all") != 0) {
    std::fprintf(stderr, "unknown shape %s\n", argv[1]);
    return 2;
  }
  std::printf(
      "| shape | file (MB) | load (ms) | save (ms) | peak memory (MB) | schedule entries "
      "|\n|---|---|---|---|---|---|\n");
  std::fflush(stdout);
  char* self = realpath("/proc/self/exe", nullptr);
  if (!self) return 1;
  int failed = 0;
  for (const Shape& s : kShapes) {
    const std::string command = "'" + std::string(self) + "' " + s.name + " " + std::to_string(megabytes);
    failed += std::system(command.c_str()) != 0;
  }
  std::free(self);
  return failed;
}
