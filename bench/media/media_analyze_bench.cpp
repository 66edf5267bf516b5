// AnalyzeFile over 10,000 short WAV and OGG files, as a folder listing does.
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
#include "platform/Com.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  RegisterMediaModules();
  QTemporaryDir dir;
  std::unique_ptr<TAudioFile> file(CreateControl<TAudioFile>());
  std::vector<std::int16_t> tone(44100 * 2 * 3);
  for (std::size_t i = 0; i < tone.size(); ++i) tone[i] = std::int16_t(8000 * std::sin(double(i / 2) * 0.0627));
  const QString wav = dir.filePath("model.wav"), ogg = dir.filePath("model.ogg");
  file->SetWavFormat(44100, 2, 16);
  file->CreateForWrite(wav, 0);
  file->WriteBlock(TSampleBlock(tone.data(), tone.size()));
  file->CloseFile();
  file->SetOggFormat(44100, 2, 128, 0, 0, 0);
  file->CreateForWrite(ogg, 0);
  file->WriteBlock(TSampleBlock(tone.data(), tone.size()));
  file->CloseFile();

  const int count = 10000;
  QStringList paths;
  for (int i = 0; i < count; ++i) {
    const QString path = dir.filePath(QString("file %1.%2").arg(i).arg(i % 2 ? "ogg" : "wav"));
    QFile::copy(i % 2 ? ogg : wav, path);
    paths << path;
  }
  std::unique_ptr<TAudioInformation> info(CreateControl<TAudioInformation>());
  long long totalMs = 0;
  double best = 1e9;
  for (int round = 0; round < 3; ++round) {
    totalMs = 0;
    best = std::min(best, Seconds([&] {
                      for (const QString& p : paths) {
                        info->AnalyzeFile(p);
                        totalMs += info->DurationMs();
                      }
                    }));
  }
  std::printf("AnalyzeFile over %d WAV and OGG files: %.3f s, %.0f files per second (sum of durations %lld ms)\n",
              count, best, count / best, totalMs);
  return 0;
}
