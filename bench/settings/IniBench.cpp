// settings_file_bench [megabytes]: a settings file of that size (100 unless
// given), the program's keys among lines of its own, is read and written by the
// options dialog's settings file routines.
#include <sys/resource.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

#include "base/GlobeVar.h"
#include "settings/SettingsFile.h"

namespace {

double maxRssMb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_maxrss) / 1024.0;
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

}  // namespace

int main(int argc, char** argv) {
  const qint64 megabytes = argc > 1 ? QByteArray(argv[1]).toLongLong() : 100;
  GlobeVarInitialize();
  QTemporaryDir dir;
  TGlobeVar.FOutputPath = TGlobeVar.FConvertOutputPath = dir.path() + QLatin1Char('/');
  const QString path = dir.filePath(QStringLiteral("MarbinCfg.ini"));
  {
    // The program's sections as a first start writes them, with CR LF line
    // ends; half of the filler before them, half after.
    const QString own = dir.filePath(QStringLiteral("own.ini"));
    WriteSettingsFile(own, DefaultSettings());
    QByteArray program = readAll(own).replace("\n", "\r\n");
    QByteArray half = "[Notes]\r\n";
    for (int i = 0; half.size() < megabytes * 512 * 1024; ++i)
      half += "Note" + QByteArray::number(i) + "=a line the program does not own\r\n";
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return 1;
    f.write(half + program + half.replace("[Notes]", "[More notes]"));
  }
  std::printf("file: %.1f MB\n", double(QFile(path).size()) / (1024.0 * 1024.0));

  QElapsedTimer t;
  t.start();
  const TSettingsValues values = ReadSettingsFile(path);
  const qint64 load = t.elapsed();
  t.restart();
  WriteSettingsFile(path, changed(values));
  const qint64 save = t.elapsed();
  const int keys = int(SettingKeys().size());
  std::printf("load (%d keys read): %lld ms\nsave (%d keys written, one replace): %lld ms\npeak memory: %.0f MB\n",
              keys, static_cast<long long>(load), keys, static_cast<long long>(save), maxRssMb());
  return ReadSettingsFile(path).WavFreq == values.WavFreq + 1 ? 0 : 1;
}
