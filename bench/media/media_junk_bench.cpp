// What the player's three ways into a file cost on junk and on real long
// files: its duration in the listing (AnalyzeFile both ways and the WMA file
// control), Play (OpenForRead, AnalyzeFile and five blocks of 200 ms) and the
// start of a conversion (OpenForRead and three blocks of a second). Each step
// runs in a process of its own (this program again, with --step), after a
// real file has loaded the codecs: wall clock, bytes read (/proc/self/io) and
// growth of the peak resident memory (VmHWM less what was resident before).
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "controls/AudioFile.h"
#include "controls/AudioInformation.h"
#include "controls/WMAFile.h"
#include "platform/Com.h"

namespace {

using Bytes = std::string;

long long ProcValue(const char* file, const std::string& key) {
  std::ifstream in(file);
  std::string word;
  long long value = 0;
  while (in >> word)
    if (word == key && in >> value) return value;
  return 0;
}

struct Measure {
  double ms = 0;
  long long bytes = 0;
  long long peakKb = 0;
};

Measure Take(const std::function<void()>& fn) {
  const long long resident = ResidentKb(), read = ProcValue("/proc/self/io", "rchar:");
  Measure m;
  m.ms = Seconds(fn) * 1000;
  m.bytes = ProcValue("/proc/self/io", "rchar:") - read;
  m.peakKb = ProcValue("/proc/self/status", "VmHWM:") - resident;
  return m;
}

void Save(const QString& path, const Bytes& bytes, long long size = -1) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
  f.write(bytes.data(), qint64(bytes.size()));
  if (size > 0) f.resize(size);  // the rest a hole that reads as zeros
}

Bytes Le32(std::uint32_t v) {
  Bytes b(4, '\0');
  qToLittleEndian(v, b.data());
  return b;
}

Bytes WavHeader(std::uint32_t rate, int channels, std::uint32_t dataBytes, const Bytes& before = {}) {
  const int align = 2 * channels;
  Bytes fmt = "fmt " + Le32(16) + Bytes("\x01\x00", 2) + Bytes(1, char(channels)) + Bytes(1, '\0') + Le32(rate) +
              Le32(std::uint32_t(std::uint64_t(rate) * std::uint64_t(align))) + Bytes(1, char(align)) +
              Bytes(1, char(align >> 8)) + Bytes("\x10\x00", 2);
  const Bytes body = "WAVE" + fmt + before + "data" + Le32(dataBytes);
  return "RIFF" + Le32(std::uint32_t(body.size() + dataBytes)) + body;
}

struct Case {
  QString name;
  QString path;
};

// One step on path in this process, after warmUp has loaded the codecs:
// prints ms, bytes read, peak growth in kB and the answer.
int RunStep(const QString& step, const QString& path, const QString& warmUp) {
  std::unique_ptr<TAudioInformation> info(CreateControl<TAudioInformation>());
  std::unique_ptr<TWMAFile> wmaFile(CreateControl<TWMAFile>());
  std::unique_ptr<TAudioFile> file(CreateControl<TAudioFile>());
  file->setWmaFormatEnabled(true);
  auto run = [&](const QString& s, const QString& p) {
    if (s == "list") {
      for (bool fast : {true, false}) {
        info->setMp3FastAnalysis(fast);
        info->AnalyzeFile(p);
      }
      wmaFile->OpenForRead(p);
      return;
    }
    file->OpenForRead(p, 0, 1);
    if (s == "play") info->AnalyzeFile(p);
    const auto [rate, channels] = file->StreamFormat();
    const int ms = s == "play" ? 200 : 1000;
    const int values = int(std::min<long long>(1LL * rate * channels * ms / 1000, INT_MAX));
    for (int i = 0; i < (s == "play" ? 5 : 3); ++i) file->ReadBlock(values);
  };
  run("list", warmUp);
  run("play", warmUp);
  file->CloseFile();
  const Measure m = Take([&] { run(step, path); });
  QString answer = QString("%1 ms").arg(info->DurationMs());
  if (step != "list")
    answer = file->LastFileError() ? QString("error %1").arg(file->LastFileError())
                                   : QString("%1 frames").arg(file->SampleLength());
  std::printf("%.2f %lld %lld %s\n", m.ms, m.bytes, m.peakKb, qPrintable(answer));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  RegisterMediaModules();
  if (argc == 5 && QString(argv[1]) == "--step")
    return RunStep(argv[2], QString::fromLocal8Bit(argv[3]), QString::fromLocal8Bit(argv[4]));
  QTemporaryDir dir;
  std::vector<Case> cases;
  auto add = [&](const char* name, const char* file) {
    cases.push_back({name, dir.filePath(file)});
    return cases.back().path;
  };
  const long long gib = 1LL << 30;
  Bytes oggs;
  for (int i = 0; i < (1 << 20); ++i) oggs += "OggS";
  Save(add("\"OggS\" repeated, 4 MB", "repeated.ogg"), oggs);
  Save(add("zeros named .mp3, 400 MB (sparse)", "zeros400.mp3"), {}, 400LL << 20);
  Save(add("zeros named .mp3, 4 GiB (sparse)", "zeros4g.mp3"), {}, 4 * gib);
  Save(add("WAV, LIST chunk size past the end, 4 GiB (sparse)", "list.wav"),
       WavHeader(44100, 2, 0, "LIST" + Le32(0xFFFFFFF0u) + "INFO"), 4 * gib);
  Save(add("ID3 tag claiming 256 MB, then zeros, 400 MB (sparse)", "id3.mp3"),
       Bytes("ID3\x03\x00\x00\x7f\x7f\x7f\x7f", 10), 400LL << 20);
  Save(add("WAV header saying 1,000,000,000 Hz, 529 KB", "ghz.wav"),
       WavHeader(1000000000, 2, 529 * 1024) + Bytes(529 * 1024, '\0'));
  Save(add("WAV header saying 255 channels, 2 MB", "255.wav"),
       WavHeader(44100, 255, 255 * 2 * 4096) + Bytes(255 * 2 * 4096, '\0'));
  const QString wav = add("WAV, 10 min 44.1 kHz stereo", "ten.wav");
  const QString mp3 = add("MP3, 10 min 44.1 kHz stereo 128 kbps", "ten.mp3");
  const QString ogg = add("OGG, 10 min 44.1 kHz stereo 128 kbps", "ten.ogg");
  const QString wma = add("WMA, 10 min 44.1 kHz stereo 128 kbps", "ten.wma");
  const QString tail = add("OGG headers, then \"OggS\" repeated, 4 MB", "tail.ogg");
  const QString signal = "sine=f=440:r=44100:d=600[a];anoisesrc=r=44100:d=600:a=0.1[b];[a][b]amix=inputs=2";
  if (!Run("ffmpeg",
           {"-nostdin", "-v", "error", "-y", "-filter_complex", signal, "-ac", "2", "-c:a", "pcm_s16le", wav}) ||
      !Run("ffmpeg", {"-nostdin", "-v", "error", "-y", "-i", wav, "-c:a", "libmp3lame", "-b:a", "128k", mp3}) ||
      !Run("ffmpeg", {"-nostdin", "-v", "error", "-y", "-i", wav, "-c:a", "libvorbis", "-b:a", "128k", ogg}) ||
      !Run("ffmpeg", {"-nostdin", "-v", "error", "-y", "-i", wav, "-c:a", "wmav2", "-b:a", "128k", wma})) {
    std::fprintf(stderr, "ffmpeg could not make the files\n");
    return 1;
  }
  {
    QFile f(ogg);
    f.open(QIODevice::ReadOnly);
    const Bytes real = f.readAll().toStdString();
    Save(tail, real.substr(0, real.find("OggS", 4)) + oggs);
  }

  std::printf(
      "| file | listing: ms, MB read, MB peak | Play: ms, MB read, MB peak | conversion start: ms, MB read, MB peak | "
      "answer to Play |\n|---|---|---|---|---|\n");
  const QString self = QCoreApplication::applicationFilePath();
  for (const Case& c : cases) {
    QString row = "| " + c.name + " |", answer;
    for (const char* step : {"list", "play", "convert"}) {
      QStringList best;
      for (int round = 0; round < 3; ++round) {
        QProcess p;
        p.start(self, {"--step", step, c.path, wav});
        p.waitForFinished(-1);
        const QStringList got = QString::fromLatin1(p.readAllStandardOutput()).trimmed().split(' ');
        if (got.size() >= 4 && (best.isEmpty() || got[0].toDouble() < best[0].toDouble())) best = got;
      }
      if (best.isEmpty()) return 1;
      row += QString(" %1, %2, %3 |")
                 .arg(best[0].toDouble(), 0, 'f', 1)
                 .arg(best[1].toDouble() / 1e6, 0, 'f', 2)
                 .arg(best[2].toDouble() / 1024, 0, 'f', 1);
      if (QString(step) == "play") answer = best.mid(3).join(' ');
    }
    std::printf("%s %s |\n", qPrintable(row), qPrintable(answer));
  }
  return 0;
}
