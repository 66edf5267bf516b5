// Ten minutes of 44.1 kHz stereo converted through the file controls' block
// loop (one second per block, as the player's conversion does), side by side
// with `ffmpeg -threads 1` doing the same job with the same encoder. Both are
// timed as whole processes started the same way (this program runs itself with
// --convert for its side); the block loop alone, in this process, beside them.
// An argument picks the jobs whose names contain it ("OGG").
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "BenchSupport.h"
#include "controls/AudioFile.h"
#include "platform/Com.h"

namespace {

struct Job {
  const char* name;
  const char* source;  // "wav" or "mp3"
  const char* ext;
  std::function<void(TAudioFile&)> setFormat;
  QStringList ffmpegCodec;
};

long peakGrowthKb = 0;

bool Convert(const QString& in, const QString& out, const Job& job) {
  std::unique_ptr<TAudioFile> src(CreateControl<TAudioFile>());
  std::unique_ptr<TAudioFile> dst(CreateControl<TAudioFile>());
  src->setWmaFormatEnabled(true);
  dst->setWmaFormatEnabled(true);
  job.setFormat(*dst);
  src->OpenForRead(in, 0, 1);
  dst->CreateForWrite(out, 0);
  if (src->LastFileError() || dst->LastFileError()) {
    std::fprintf(stderr, "cannot open %s\n", job.name);
    return false;
  }
  dst->SetSourceFormat(src->StreamFormat().first, src->StreamFormat().second);
  const int len = src->StreamFormat().first * src->StreamFormat().second;
  long startKb = 0;
  for (int i = 0;; ++i) {
    TSampleBlock block = src->ReadBlock(len);
    if (block.isNull() || block.isEmpty()) break;
    dst->WriteBlock(block);
    if (i == 10) startKb = ResidentKb();  // after the first buffers are made
    if (i > 10) peakGrowthKb = std::max(peakGrowthKb, ResidentKb() - startKb);
  }
  dst->CloseFile();
  src->CloseFile();
  return dst->LastFileError() == 0;
}

const std::vector<Job>& Jobs() {
  static const std::vector<Job> jobs = {
      {"WAV -> OGG 128 kbps",
       "wav",
       "ogg",
       [](TAudioFile& f) { f.SetOggFormat(44100, 2, 128, 0, 0, 0); },
       {"-c:a", "libvorbis", "-b:a", "128k"}},
      {"WAV -> WMA 128 kbps",
       "wav",
       "wma",
       [](TAudioFile& f) { f.SetWmaFormat(13); },
       {"-c:a", "wmav2", "-b:a", "128k"}},
      {"WAV -> WAV 8-bit mono",
       "wav",
       "wav",
       [](TAudioFile& f) { f.SetWavFormat(44100, 1, 8); },
       {"-ac", "1", "-c:a", "pcm_u8"}},
      {"MP3 -> WAV 16-bit stereo",
       "mp3",
       "wav",
       [](TAudioFile& f) { f.SetWavFormat(44100, 2, 16); },
       {"-c:a", "pcm_s16le"}},
  };
  return jobs;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  RegisterMediaModules();
  // The side of the file controls as a process of its own: --convert <job> <in> <out>.
  if (argc == 5 && QString(argv[1]) == "--convert") {
    const std::size_t index = std::size_t(std::atoi(argv[2]));
    if (index >= Jobs().size()) return 2;
    return Convert(QString::fromLocal8Bit(argv[3]), QString::fromLocal8Bit(argv[4]), Jobs()[index]) ? 0 : 1;
  }
  QTemporaryDir dir;
  const QString wav = dir.filePath("source.wav"), mp3 = dir.filePath("source.mp3");
  // A tone with noise, so the encoders work as on real sound.
  const QString signal = "sine=f=440:r=44100:d=600[a];anoisesrc=r=44100:d=600:a=0.1[b];[a][b]amix=inputs=2";
  if (!Run("ffmpeg",
           {"-nostdin", "-v", "error", "-y", "-filter_complex", signal, "-ac", "2", "-c:a", "pcm_s16le", wav}) ||
      !Run("ffmpeg", {"-nostdin", "-v", "error", "-y", "-i", wav, "-c:a", "libmp3lame", "-b:a", "128k", mp3})) {
    std::fprintf(stderr, "ffmpeg could not make the source files\n");
    return 1;
  }
  std::printf(
      "| job (10 min, 44.1 kHz stereo) | file controls, process (s) | ffmpeg -threads 1, process (s) | ratio | "
      "block loop in this process (s) |\n");
  std::printf("|---|---|---|---|---|\n");
  const QString only = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
  const QString self = QCoreApplication::applicationFilePath();
  for (std::size_t index = 0; index < Jobs().size(); ++index) {
    const Job& job = Jobs()[index];
    if (!QString(job.name).contains(only)) continue;
    const QString in = QString(job.source) == "wav" ? wav : mp3;
    const QString ours = dir.filePath(QString("ours.") + job.ext), theirs = dir.filePath(QString("theirs.") + job.ext);
    double best = 1e9, bestProcess = 1e9, bestFfmpeg = 1e9;
    for (int round = 0; round < 3; ++round) {
      best = std::min(best, Seconds([&] { Convert(in, ours, job); }));
      bestProcess = std::min(bestProcess, Seconds([&] {
                               if (!Run(self, {"--convert", QString::number(index), in, ours}))
                                 std::fprintf(stderr, "the conversion process failed: %s\n", job.name);
                             }));
      QStringList args = {"-nostdin", "-v", "error", "-y", "-threads", "1", "-i", in};
      args << job.ffmpegCodec << "-threads"
           << "1" << theirs;
      bestFfmpeg = std::min(bestFfmpeg, Seconds([&] { Run("ffmpeg", args); }));
    }
    std::printf("| %s | %.2f | %.2f | %.2f | %.2f |\n", job.name, bestProcess, bestFfmpeg, bestProcess / bestFfmpeg,
                best);
  }
  // A backward seek in a compressed file decodes again from the start.
  std::printf("\n| backward seek to 9:00 in a 10-minute file | ms |\n|---|---|\n");
  for (const char* ext : {"ogg", "wma"}) {
    const QString path = dir.filePath(QString("ours.") + ext);
    if (!QFile::exists(path)) continue;
    std::unique_ptr<TAudioFile> f(CreateControl<TAudioFile>());
    f->OpenForRead(path, 0, 1);
    f->SeekSample(f->SampleLength() - 44100 * 30, 3);
    f->ReadBlock(8820);
    const double t = Seconds([&] { f->SeekSample(44100 * 540, 3); });
    std::printf("| %s | %.0f |\n", ext, t * 1000);
    for (int i = 0; i < 10; ++i) f->ReadBlock(8820);
    const double back = Seconds([&] { f->SeekSample(44100 * 540 + 22050, 3); });
    std::printf("| %s, a step back of 0.5 s (a resume after a pause) | %.2f |\n", ext, back * 1000);
  }
  {
    std::unique_ptr<TAudioFile> f(CreateControl<TAudioFile>());
    f->OpenForRead(mp3, 0, 1);
    f->SeekSample(f->SampleLength() - 44100 * 30, 3);
    f->ReadBlock(8820);
    std::printf("| mp3 | %.0f |\n", Seconds([&] { f->SeekSample(44100 * 540, 3); }) * 1000);
    std::printf("| opening the 10-minute MP3 (its frames are counted) | %.0f |\n",
                Seconds([&] { f->OpenForRead(mp3, 0, 1); }) * 1000);
  }
  std::printf("\nGrowth of resident memory while converting (after the first 10 blocks): %ld kB\n", peakGrowthKb);
  return 0;
}
