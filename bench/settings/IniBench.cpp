// settings_file_bench [megabytes]: a settings file of that size (100 unless
// given), the program's 43 keys among lines of its own, is read the way the
// options dialog's load reads it and written the way its save writes it.
#include <sys/resource.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <utility>
#include <vector>

#include "platform/IniFile.h"

namespace {

// The program's sections and keys, in the order of a save.
const std::vector<std::pair<const char*, std::vector<const char*>>> kKeys = {
    {"OutputFormat",
     {"WavFreq", "WavChannels", "WavSampleRate", "MP3Freq", "MP3Channels", "MP3EncoderQuality", "MP3BitRate",
      "MP3MaxBitRate", "MP3VBRQuality", "MP3VBRHeader", "MP3VBREnable", "OggFreq", "OggChannels", "OggBitRate",
      "WmaFormat"}},
    {"Hotkey",
     {"StartPreHotKey1", "StartHotKey1", "StartPreHotKey2", "StartHotKey2", "StopPreHotKey1", "StopHotKey1",
      "StopPreHotKey2", "StopHotKey2", "StartUse1", "StartUse2", "StopUse1", "StopUse2"}},
    {"AutoStop", {"VolumeLevel", "VolumeTime", "TimeMinute", "TimeSecond", "VolumeStop", "TimeStop"}},
    {"OutputPath",
     {"OutputPath", "PreName", "PosName", "UseDate", "AddNew", "ConvertOutputPath", "ConvertSaveToAppointed",
      "ConvertAddNew"}},
    {"Mail", {"Subject", "Body"}},
};

double maxRssMb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_maxrss) / 1024.0;
}

}  // namespace

int main(int argc, char** argv) {
  const qint64 megabytes = argc > 1 ? QByteArray(argv[1]).toLongLong() : 100;
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("MarbinCfg.ini"));
  {
    // Half of the filler before the program's sections, half after.
    QByteArray half = "[Notes]\r\n";
    for (int i = 0; half.size() < megabytes * 512 * 1024; ++i)
      half += "Note" + QByteArray::number(i) + "=a line the program does not own\r\n";
    QByteArray own;
    for (const auto& [section, keys] : kKeys) {
      own += QByteArray("[") + section + "]\r\n";
      for (const char* key : keys) own += QByteArray(key) + "=1\r\n";
    }
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return 1;
    f.write(half + own + half.replace("[Notes]", "[More notes]"));
  }
  std::printf("file: %.1f MB\n", double(QFile(path).size()) / (1024.0 * 1024.0));

  QElapsedTimer t;
  t.start();
  int keysRead = 0;
  {
    const TIniFile ini(path);
    for (const auto& [section, keys] : kKeys)
      for (const char* key : keys) keysRead += ini.ReadInteger(section, key, 0);
  }
  const qint64 load = t.elapsed();
  t.restart();
  {
    TIniFile ini(path);
    for (const auto& [section, keys] : kKeys)
      for (const char* key : keys) ini.WriteInteger(section, key, 2);
    ini.UpdateFile();
  }
  const qint64 save = t.elapsed();
  std::printf("load (%d keys read): %lld ms\nsave (%d keys written, one replace): %lld ms\npeak memory: %.0f MB\n",
              keysRead, static_cast<long long>(load), keysRead, static_cast<long long>(save), maxRssMb());
  return 0;
}
