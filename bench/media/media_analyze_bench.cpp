// AnalyzeFile over 10,000 short files of the kinds a folder of recordings and
// music holds (WAV, MP3 CBR and VBR, OGG, WMA; 2,000 of each), as a folder
// listing does; and the WMA file control's header duration of the WMA ones.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "BenchSupport.h"
#include "controls/AudioFile.h"
#include "controls/AudioInformation.h"
#include "controls/WMAFile.h"
#include "platform/Com.h"

namespace {

struct Kind {
  const char* name;
  const char* ext;
  QString model;
  QStringList paths;
};

double Best(const std::function<void()>& fn) {
  double best = 1e9;
  for (int round = 0; round < 3; ++round) best = std::min(best, Seconds(fn));
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  RegisterMediaModules();
  QTemporaryDir dir;
  std::unique_ptr<TAudioFile> file(CreateControl<TAudioFile>());
  file->setWmaFormatEnabled(true);
  std::vector<std::int16_t> tone(44100 * 2 * 3);
  for (std::size_t i = 0; i < tone.size(); ++i) tone[i] = std::int16_t(8000 * std::sin(double(i / 2) * 0.0627));
  auto write = [&](const QString& path) {
    file->CreateForWrite(path, 0);
    file->WriteBlock(TSampleBlock(tone.data(), tone.size()));
    file->CloseFile();
  };
  std::vector<Kind> kinds = {{"WAV", "wav", dir.filePath("model.wav"), {}},
                             {"MP3 CBR", "mp3", dir.filePath("cbr.mp3"), {}},
                             {"MP3 VBR", "mp3", dir.filePath("vbr.mp3"), {}},
                             {"OGG", "ogg", dir.filePath("model.ogg"), {}},
                             {"WMA", "wma", dir.filePath("model.wma"), {}}};
  file->SetWavFormat(44100, 2, 16);
  write(kinds[0].model);
  file->SetOggFormat(44100, 2, 128, 0, 0, 0);
  write(kinds[3].model);
  file->SetWmaFormat(13);
  write(kinds[4].model);
  // MP3 as the LAME encoder writes it (with its Info or Xing tag): the program writes none.
  for (const auto& [model, quality] :
       {std::pair{kinds[1].model, QStringList{"-b:a", "128k"}}, std::pair{kinds[2].model, QStringList{"-q:a", "4"}}}) {
    if (!Run("ffmpeg", QStringList{"-nostdin", "-v", "error", "-y", "-i", kinds[0].model, "-c:a", "libmp3lame"}
                           << quality << model)) {
      std::fprintf(stderr, "ffmpeg could not make the MP3 files\n");
      return 1;
    }
  }
  const int perKind = 2000;
  QStringList all, wma;
  for (int i = 0; i < perKind; ++i)
    for (Kind& k : kinds) {
      const QString path = dir.filePath(QString("file %1 %2.%3").arg(i).arg(k.name).arg(k.ext));
      QFile::copy(k.model, path);
      k.paths << path;
      all << path;
    }
  std::unique_ptr<TAudioInformation> info(CreateControl<TAudioInformation>());
  std::unique_ptr<TWMAFile> wmaFile(CreateControl<TWMAFile>());
  auto analyze = [&](const QStringList& paths, long long* totalMs) {
    *totalMs = 0;
    for (const QString& p : paths) {
      info->AnalyzeFile(p);
      *totalMs += info->DurationMs();
    }
  };
  long long totalMs = 0;
  std::printf("| files (3 s each, in the page cache) | count | s | files per second | sum of durations (ms) |\n");
  std::printf("|---|---|---|---|---|\n");
  const double mix = Best([&] { analyze(all, &totalMs); });
  std::printf("| AnalyzeFile, the mix | %lld | %.3f | %.0f | %lld |\n", static_cast<long long>(all.size()), mix,
              all.size() / mix, totalMs);
  for (const Kind& k : kinds) {
    const double t = Best([&] { analyze(k.paths, &totalMs); });
    std::printf("| AnalyzeFile, %s | %d | %.3f | %.0f | %lld |\n", k.name, perKind, t, perKind / t, totalMs);
  }
  const double w = Best([&] {
    totalMs = 0;
    for (const QString& p : kinds[4].paths) {
      wmaFile->OpenForRead(p);
      totalMs += wmaFile->DurationMs();
      wmaFile->CloseFile();
    }
  });
  std::printf("| WMA file control OpenForRead + DurationMs, WMA | %d | %.3f | %.0f | %lld |\n", perKind, w, perKind / w,
              totalMs);
  return 0;
}
