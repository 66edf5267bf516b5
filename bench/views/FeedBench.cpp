// Feeds the level display 1024 values every 50 ms and the visualization view
// 2 × 512 values every 80 ms (with the two level bars), painting offscreen, and
// reports the CPU time this takes and the allocations made per frame.
//
//   views_feed_bench [seconds for the laid-out look] [seconds for each other look]
#include <sys/resource.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QHBoxLayout>
#include <QTimer>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <numbers>

#include "engine/dsp/Fft.h"
#include "engine/views/AmpBar.h"
#include "engine/views/LevelDisplay.h"
#include "engine/views/VisualizationView.h"

// Every operator new of the process is counted.
static std::atomic<long> gAllocations{0};
void* operator new(std::size_t n) {
  ++gAllocations;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

double CpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// A block as the playback control hands it out: music-like, running on in time.
TSampleBlock Sound(int values, long& position) {
  std::vector<int16_t> v(values);
  for (int i = 0; i + 1 < values; i += 2, ++position) {
    const double t = position / 44100.0;
    const double s = 0.3 * std::sin(2 * std::numbers::pi * 110 * t) + 0.2 * std::sin(2 * std::numbers::pi * 440 * t) +
                     0.1 * std::sin(2 * std::numbers::pi * (1000 + 500 * std::sin(t)) * t);
    v[i] = int16_t(s * 32767);
    v[i + 1] = int16_t(0.7 * s * 32767);
  }
  return TSampleBlock(std::move(v));
}

struct PaintCounter : QObject {
  long paints = 0;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++paints;
    return false;
  }
};

struct Result {
  double cpu = 0, wall = 0;
  long displayFrames = 0, viewFrames = 0, paints = 0;
  long sendArrayAllocations = 0, setDisplayDataAllocations = 0;
};

Result Run(TOleEnum look, double seconds, LevelDisplay& display, VisualizationView& view, AmpBar& left, AmpBar& right,
           PaintCounter& counter) {
  display.setTypeDisplay(look);
  Result r;
  long displayPosition = 0, viewPosition = 0;
  QTimer displayTimer, viewTimer;
  displayTimer.setTimerType(Qt::PreciseTimer);
  viewTimer.setTimerType(Qt::PreciseTimer);
  QObject::connect(&displayTimer, &QTimer::timeout, [&] {
    TSampleBlock block = Sound(display.FFTWindowsSize(), displayPosition);
    const long before = gAllocations;
    display.SendArray(block);
    r.sendArrayAllocations += gAllocations - before;
    ++r.displayFrames;
  });
  QObject::connect(&viewTimer, &QTimer::timeout, [&] {
    TSampleBlock block = Sound(2 * view.WindowArraySize(), viewPosition);
    const int level = int(80 + 15 * std::sin(viewPosition / 30000.0));
    left.setValue(level);
    right.setValue(level - 10);
    const long before = gAllocations;
    view.SetDisplayData(block);
    r.setDisplayDataAllocations += gAllocations - before;
    ++r.viewFrames;
  });
  QApplication::processEvents();
  counter.paints = 0;
  const double cpu0 = CpuSeconds();
  QElapsedTimer wall;
  wall.start();
  displayTimer.start(50);
  viewTimer.start(80);
  QTimer::singleShot(int(seconds * 1000), [] { QApplication::exit(0); });
  QApplication::exec();
  r.wall = wall.elapsed() / 1000.0;
  r.cpu = CpuSeconds() - cpu0;
  r.paints = counter.paints;
  display.SendArray(TSampleBlock::Null());
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  const double mainSeconds = argc > 1 ? std::atof(argv[1]) : 60.0;
  const double otherSeconds = argc > 2 ? std::atof(argv[2]) : 10.0;
  QApplication app(argc, argv);

  // The FFT path alone: no allocation may happen once the analyzer exists.
  {
    dsp::SpectrumAnalyzer fft(512);
    long position = 0;
    TSampleBlock block = Sound(1024, position);
    const long before = gAllocations;
    for (int i = 0; i < 1000; ++i) fft.Analyze(block.data(), 512, 2, -1);
    std::printf("FFT path: %ld allocations in 1000 frames of 512\n", long(gAllocations - before));
  }

  QWidget window;
  auto* row = new QHBoxLayout(&window);
  auto* display = new LevelDisplay;
  display->setFixedSize(250, 96);
  auto* left = new AmpBar;
  auto* right = new AmpBar;
  auto* view = new VisualizationView;
  left->setFixedSize(10, 126);
  right->setFixedSize(10, 126);
  view->setFixedSize(229, 126);
  row->addWidget(display);
  row->addWidget(left);
  row->addWidget(view);
  row->addWidget(right);
  PaintCounter counter;
  for (QWidget* w : {static_cast<QWidget*>(display), static_cast<QWidget*>(view), static_cast<QWidget*>(left),
                     static_cast<QWidget*>(right)})
    w->installEventFilter(&counter);
  window.show();
  QApplication::processEvents();
  {
    // What a repaint request costs by itself, to tell it apart from the feeding.
    long inUpdate = 0;
    for (int i = 0; i < 100; ++i) {
      const long before = gAllocations;
      display->update();
      inUpdate += gAllocations - before;
      QApplication::processEvents();
    }
    std::printf("QWidget::update alone: %.1f allocations a call\n", double(inUpdate) / 100);
  }

  const std::pair<TOleEnum, const char*> looks[] = {{tdFFTFire, "fft fire (laid out)"},
                                                    {tdOutLine, "outline"},
                                                    {tdAnalog, "analog"},
                                                    {tdFFTGlass, "fft glass"},
                                                    {tdFFTKryptonite, "fft kryptonite"}};
  std::printf("%-20s %7s %7s %7s %7s %7s %9s %9s\n", "look", "wall s", "cpu s", "cpu %", "disp", "view", "paints",
              "alloc/f");
  for (auto [look, name] : looks) {
    const double seconds = look == tdFFTFire ? mainSeconds : otherSeconds;
    if (seconds <= 0) continue;
    const Result r = Run(look, seconds, *display, *view, *left, *right, counter);
    std::printf("%-20s %7.1f %7.2f %7.2f %7ld %7ld %9ld %4.1f/%4.1f\n", name, r.wall, r.cpu, 100 * r.cpu / r.wall,
                r.displayFrames, r.viewFrames, r.paints, double(r.sendArrayAllocations) / std::max(1L, r.displayFrames),
                double(r.setDisplayDataAllocations) / std::max(1L, r.viewFrames));
  }
  return 0;
}
