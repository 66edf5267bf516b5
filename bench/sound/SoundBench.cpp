// Capture or playback of a frame-numbered pattern for a given time, through
// the test sound server's fake microphone (micfeed) or speaker sink. Prints
// the frames that arrived whole and in order, what the server reported lost
// or run dry, and the CPU time this process used (getrusage), per minute of
// sound. The other end (feeding or listening) runs in a child process so its
// work is not counted.
//
//   sound_bench capture <seconds>
//   sound_bench playback <seconds>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "engine/sound/AudioPlayerControl.h"
#include "engine/sound/AudioRecordControl.h"
#include "tests/integration/sound/SoundTools.h"

using namespace sound_test;

namespace {

double CpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

long Wakeups() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_nvcsw;
}

// The event loop the controls raise their events through, made after the fork.
struct BenchApp {
  int argc = 1;
  char name[12] = "sound_bench";
  char* argv[2] = {name, nullptr};
  QCoreApplication app{argc, argv};
};

// Follows a stream of pattern frames: where it began, how far it ran in order, the first break.
struct Follower {
  int64_t first = -1, next = -1, breaks = 0;
  std::size_t scanned = 0;
  void Scan(const int16_t* values, std::size_t frames) {
    for (std::size_t f = 0; f < frames; ++f) {
      const int64_t index = PatternIndex(values + f * kChannels);
      if (index < 0) {
        if (next >= 0 && !ended) ended = true;
        continue;
      }
      if (first < 0) {
        first = next = index;
      } else if (index != next || ended) {
        ++breaks;
        next = index;
        ended = false;
      }
      ++next;
    }
  }
  int64_t InOrder() const { return next < 0 ? 0 : next - first; }
  bool ended = false;
};

void Report(const char* what, int64_t frames, int64_t wanted, const Follower& f, int serverLosses, double cpu,
            long wakeups) {
  const double minutes = double(wanted) / kRate / 60;
  std::printf(
      "%s: %.1f s of sound, %lld of %lld frames in order from frame %lld, %lld breaks, "
      "lost %lld, server reported %d; CPU %.3f s = %.3f s per minute = %.3f %% of one core; "
      "%.0f thread wake-ups per second\n",
      what, double(wanted) / kRate, static_cast<long long>(f.InOrder()), static_cast<long long>(wanted),
      static_cast<long long>(f.first), static_cast<long long>(f.breaks), static_cast<long long>(wanted - frames),
      serverLosses, cpu, cpu / minutes, cpu / (minutes * 60) * 100, double(wakeups) / (minutes * 60));
}

int Capture(double seconds) {
  const int64_t wanted = int64_t(seconds * kRate);
  const pid_t child = fork();
  if (child == 0) {
    std::this_thread::sleep_for(std::chrono::seconds(2));  // capture is running by then
    Feeder feed("micfeed");
    feed.PlayFrames(Pattern(), wanted);
    while (!feed.Done()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::this_thread::sleep_for(std::chrono::seconds(1));
    _exit(0);
  }
  BenchApp bench;
  QCoreApplication& app = bench.app;
  sound::AudioRecordControl rec;
  rec.SetCaptureFormat(kRate, kChannels);
  rec.setBufferSize(rec.GetBufferSizeFor(200));
  Follower follow;
  rec.OnEndBlockRecord = [&](TAudioRecord* r, int) {
    TSampleBlock b = r->GetRecordedBlock();
    follow.Scan(b.data(), b.size() / kChannels);
  };
  int errors = 0;
  rec.OnError = [&](TAudioRecord*, TOleEnum) { ++errors; };
  const double cpu0 = CpuSeconds();
  const long wake0 = Wakeups();
  rec.StartCapture();
  QTimer check;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds + 30);
  QObject::connect(&check, &QTimer::timeout, [&] {
    if (follow.InOrder() >= wanted || errors || std::chrono::steady_clock::now() > deadline) app.quit();
  });
  check.start(100);
  app.exec();
  rec.StopCapture();
  const double cpu = CpuSeconds() - cpu0;
  waitpid(child, nullptr, 0);
  Report("capture", follow.InOrder(), wanted, follow, rec.Overruns() + errors, cpu, Wakeups() - wake0);
  return follow.InOrder() == wanted && follow.breaks == 0 ? 0 : 1;
}

int Playback(double seconds) {
  const int64_t wanted = int64_t(seconds * kRate);
  int pipeFd[2];
  if (pipe(pipeFd) != 0) return 2;
  const pid_t child = fork();
  if (child == 0) {
    close(pipeFd[0]);
    Follower follow;
    {
      MonitorRecorder monitor("speaker.monitor");
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds + 30);
      std::size_t seen = 0;
      while (std::chrono::steady_clock::now() < deadline && !(follow.ended && follow.InOrder() > 0)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        const auto values = monitor.Values();
        follow.Scan(values.data() + seen, (values.size() - seen) / kChannels);
        seen = values.size() / kChannels * kChannels;
      }
    }
    const int64_t result[3] = {follow.first, follow.InOrder(), follow.breaks};
    if (write(pipeFd[1], result, sizeof result) != sizeof result) _exit(1);
    _exit(0);
  }
  close(pipeFd[1]);
  std::this_thread::sleep_for(std::chrono::seconds(1));  // the listener is there by then
  BenchApp bench;
  QCoreApplication& app = bench.app;
  sound::AudioPlayerControl player;
  player.SetPlayFormat(kRate, kChannels);
  player.setTimerInterval(80);
  player.setTimerEnabled(true);
  const int blockValues = player.GetBufferSizeFor(1000);
  int64_t queued = 0;
  const Generator pattern = Pattern();
  auto feed = [&](TAudioPlayer* p) {
    const int64_t frames = std::min<int64_t>(blockValues / kChannels, wanted - queued);
    std::vector<int16_t> block(std::size_t(frames) * kChannels);
    for (int64_t f = 0; f < frames; ++f) pattern(queued + f, &block[std::size_t(f) * kChannels]);
    queued += frames;
    p->QueueBlock(TSampleBlock(std::move(block)));
  };
  player.OnRequestOnLoadBlock = feed;
  player.OnEndBlockPlay = feed;
  player.OnTimer = [](TAudioPlayer*, int, int, int) {};
  int errors = 0;
  player.OnError = [&](TAudioPlayer*, TOleEnum) {
    ++errors;
    app.quit();
  };
  player.OnEndPlay = [&](TAudioPlayer* p) {
    p->StopPlay();
    app.quit();
  };
  const double cpu0 = CpuSeconds();
  const long wake0 = Wakeups();
  player.StartPlay();
  if (player.LastPlayError()) {
    std::printf("playback: StartPlay failed (%u)\n", player.LastPlayError());
    return 2;
  }
  app.exec();
  const double cpu = CpuSeconds() - cpu0;
  const long wakeups = Wakeups() - wake0;
  const int underruns = player.Underruns();
  int64_t result[3] = {-1, 0, 0};
  if (read(pipeFd[0], result, sizeof result) != sizeof result) std::printf("listener gave no result\n");
  waitpid(child, nullptr, 0);
  Follower follow;
  follow.first = result[0];
  follow.next = result[0] + result[1];
  follow.breaks = result[2];
  // The monitor of a null sink may leave out the first milliseconds; count from where it began.
  Report("playback", result[1] + std::max<int64_t>(0, result[0]), wanted, follow, underruns + errors, cpu, wakeups);
  return follow.breaks == 0 && result[0] + result[1] == wanted && underruns == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s capture|playback <seconds>\n", argv[0]);
    return 2;
  }
  const double seconds = std::atof(argv[2]);
  if (!std::strcmp(argv[1], "capture")) return Capture(seconds);
  if (!std::strcmp(argv[1], "playback")) return Playback(seconds);
  return 2;
}
