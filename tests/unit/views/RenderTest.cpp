// Each control, made through its module and set up as its window sets it up,
// draws something when fed and, once cleared, exactly what a new one draws; and
// it shows what its window hands it as the window needs it shown.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QImage>
#include <cmath>
#include <functional>
#include <map>
#include <memory>

#include "ViewTestSupport.h"
#include "controls/AudioVisualization.h"
#include "controls/RAVUzuveDiduvud.h"
#include "controls/SonelAmpBar.h"
#include "controls/SonelEqualizer.h"
#include "engine/views/AmpBar.h"
#include "engine/views/LevelDisplay.h"
#include "platform/Com.h"
#include "platform/ModuleAbi.h"
#include "player/PlayerViews.h"
#include "recorder/MainViews.h"
#include "tests/support/TestSupport.h"

using views_test::SavePicture;

namespace {

void RegisterModule(const char* name) {
  const QString path = QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(name) + ".so";
  void* handle = dlopen(path.toLocal8Bit().constData(), RTLD_NOW);
  ASSERT_TRUE(handle) << dlerror();
  auto reg = reinterpret_cast<module_abi::RegisterServerFn>(dlsym(handle, module_abi::kRegisterServerName));
  ASSERT_TRUE(reg);
  ASSERT_EQ(reg(), 0);
}

class Render : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    RegisterModule("SonelAudioVisualization");
    RegisterModule("SonelAudioDesign");
    RegisterModule("RAVUzuveDiduvud");
  }
};

QImage Picture(QWidget& w) { return w.grab().toImage(); }

// Music-like test sound: a few tones at falling levels with a little noise.
TSampleBlock Music(int frames, int firstFrame) {
  std::vector<int16_t> v(std::size_t(frames) * 2);
  unsigned noise = 12345;
  const double tones[][2] = {{110, 0.35}, {440, 0.25}, {1000, 0.15}, {2500, 0.06}, {4200, 0.03}};
  for (int i = 0; i < frames; ++i) {
    double s = 0;
    for (auto& t : tones) s += t[1] * std::sin(2 * M_PI * t[0] * (i + firstFrame) / views_test::kRate);
    noise = noise * 1103515245u + 12345u;
    s += 0.01 * (int((noise >> 16) & 0x7FFF) / 16384.0 - 1.0);
    v[i * 2] = int16_t(s * 32767);
    v[i * 2 + 1] = int16_t(0.6 * s * 32767 + 800 * std::sin(i / 9.0));
  }
  return TSampleBlock(std::move(v));
}

// The views as their windows make them, at about the sizes the windows give them.
std::unique_ptr<TAudioVisualization> MainWindowView() {
  std::unique_ptr<TAudioVisualization> v(CreateControl<TAudioVisualization>());
  v->resize(229, 126);
  SetUpVisualization(*v);
  return v;
}

std::unique_ptr<TSonelAmpBar> MainWindowBar() {
  std::unique_ptr<TSonelAmpBar> b(CreateControl<TSonelAmpBar>());
  b->resize(10, 126);
  SetUpLevelBar(*b);
  return b;
}

std::unique_ptr<TRAVUzuveDiduvud> PlayerDisplay(TOleEnum type) {
  std::unique_ptr<TRAVUzuveDiduvud> d(CreateControl<TRAVUzuveDiduvud>());
  d->resize(250, 96);
  SetUpLevelDisplay(*d);
  d->setTypeDisplay(type);  // the player's display mode buttons
  return d;
}

std::unique_ptr<TSonelEqualizer> PlayerEqualizer() {
  std::unique_ptr<TSonelEqualizer> e(CreateControl<TSonelEqualizer>());
  e->resize(311, 95);
  SetUpEqualizer(*e);
  return e;
}

// Where a picture differs from another: how many pixels, and the rows and
// columns they span (-1 when none).
struct Changes {
  int pixels = 0;
  int top = -1, bottom = -1, left = -1, right = -1;
};
Changes Compare(const QImage& a, const QImage& b) {
  Changes c;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (a.pixel(x, y) != b.pixel(x, y)) {
        if (c.pixels++ == 0) c.top = y, c.left = x;
        c.left = std::min(c.left, x);
        c.bottom = y;
        c.right = std::max(c.right, x);
      }
  return c;
}

// feed gives the control a tone (or a value); show, when given, then feeds it
// something richer for the saved picture.
void ExpectFedAndCleared(QWidget& fresh, QWidget& used, const std::function<void()>& feed,
                         const std::function<void()>& clear, const QString& name,
                         const std::function<void()>& show = {}) {
  const QImage blank = Picture(fresh);
  feed();
  const QImage fed = Picture(used);
  EXPECT_NE(fed, blank) << name.toStdString();
  if (show) show();
  SavePicture(show ? Picture(used) : fed, name);
  clear();
  EXPECT_EQ(Picture(used), blank) << name.toStdString();
}

}  // namespace

TEST_F(Render, VisualizationViewInBothLooks) {
  // The main window's own look, and the spectrum it does not use.
  const std::pair<bool, const char*> looks[] = {{false, "visualization-oscilloscope"},
                                                {true, "visualization-spectrum"}};
  for (auto [spectrum, name] : looks) {
    auto fresh = MainWindowView();
    auto used = MainWindowView();
    if (spectrum)
      for (auto* v : {fresh.get(), used.get()}) v->setVisType(1);
    const int n = used->WindowArraySize();
    ExpectFedAndCleared(
        *fresh, *used, [&] { used->SetDisplayData(views_test::Tone(n, 2, 1000, 0.5, 0.5)); },
        [&] { used->SetDisplayData(TSampleBlock::Null()); }, QString::fromLatin1(name),
        [&] { used->SetDisplayData(Music(n, 0)); });
  }
}

TEST_F(Render, LevelBarPeakMarkFallsBackToTheValue) {
  auto fresh = MainWindowBar();
  auto used = MainWindowBar();
  auto& bar = dynamic_cast<AmpBar&>(*used);
  ExpectFedAndCleared(
      *fresh, *used,
      [&] {
        used->setValue(90);
        used->setValue(60);
        EXPECT_EQ(bar.Peak(), 90.0);  // the mark stays above the bar for a moment
        EXPECT_TRUE(bar.PeakFalling());
      },
      [&] {
        used->setValue(0);
        EXPECT_TRUE(testing_support::WaitUntil([&] { return !bar.PeakFalling(); }, 5000));
        EXPECT_EQ(bar.Peak(), 0.0);
      },
      QStringLiteral("levelbar"));
  // Out of range values are held at the ends.
  used->setValue(150);
  EXPECT_EQ(used->Value(), 100);
  used->setValue(-5);
  EXPECT_EQ(used->Value(), 0);
}

TEST_F(Render, LevelDisplayInEveryMode) {
  const std::pair<TOleEnum, const char*> modes[] = {{tdOutLine, "display-outline"},
                                                    {tdAnalog, "display-analog"},
                                                    {tdFFTFire, "display-fft-fire"},
                                                    {tdFFTGlass, "display-fft-glass"},
                                                    {tdFFTKryptonite, "display-fft-kryptonite"}};
  for (auto [mode, name] : modes) {
    auto fresh = PlayerDisplay(mode);
    auto used = PlayerDisplay(mode);
    const int frames = used->FFTWindowsSize() / 2;
    ExpectFedAndCleared(
        *fresh, *used, [&] { used->SendArray(views_test::Tone(frames, 2, 1000, 0.5, 0.5)); },
        [&] { used->SendArray(TSampleBlock::Null()); }, QString::fromLatin1(name),
        [&] {
          for (int i = 0; i < 4; ++i) used->SendArray(Music(frames, i * 2205));
        });
  }
}

// The needle meters keep their scale's labels inside their frames, and the
// needle, wherever it stands, never crosses the level it reads out.
TEST_F(Render, AnalogMetersKeepTheirLabelsInsideAndTheNeedleOffTheReadout) {
  auto display = PlayerDisplay(tdAnalog);
  const auto& meter = dynamic_cast<const LevelDisplay&>(*display);
  display->SendArray(views_test::Tone(display->FFTWindowsSize() / 2, 2, 1000, 0.9, 0.2));
  SavePicture(Picture(*display), QStringLiteral("display-analog-reading"));
  for (int c = 0; c < 2; ++c) {
    SCOPED_TRACE(c == 0 ? "left" : "right");
    const LevelDisplay::AnalogFace f = meter.AnalogFaceOf(c);
    const QRectF inside = f.face.adjusted(1.5, 1.5, -1.5, -1.5);  // within the frame's line
    const QFontMetricsF labels(f.labelFont), readout(f.readoutFont);
    ASSERT_FALSE(f.labels.empty());
    for (const auto& [text, box] : f.labels) {
      QRectF drawn = labels.boundingRect(text);
      drawn.moveCenter(box.center());
      EXPECT_TRUE(inside.contains(drawn)) << text.toStdString() << " leaves the face";
    }
    QRectF number;
    for (const char* text : {"-90.0", "-10.5", "0.0"}) {
      QRectF drawn = readout.boundingRect(QLatin1String(text));
      drawn.moveCenter(f.readout.center());
      number |= drawn;
    }
    EXPECT_TRUE(inside.contains(number)) << "the readout leaves the face";
    // The needle and its shadow: 2.5 pixels wide, one pixel down and to the right.
    const QRectF kept = number.adjusted(-1.5, -1.5, 0.5, 0.5);
    int crossings = 0;
    for (float db = -90.0f; db <= 0.0f; db += 0.25f)
      for (double t = 0; t <= 1.0; t += 0.01) crossings += kept.contains(f.pivot + t * (f.NeedleTip(db) - f.pivot));
    EXPECT_EQ(crossings, 0) << "the needle crosses the readout";
  }
}

TEST_F(Render, EqualizerPanelWithAPreset) {
  auto fresh = PlayerEqualizer();
  auto used = PlayerEqualizer();
  const int background[12] = {-147, -69, -15, 0, 0, 39, 27, 9, 9, 51, 69, 87};
  ExpectFedAndCleared(
      *fresh, *used,
      [&] {
        for (int b = 0; b < 12; ++b) used->setBand(b + 1, background[b] / 11.0f);
      },
      [&] {
        for (int b = 1; b <= 12; ++b) used->setBand(b, 0.0f);
      },
      QStringLiteral("equalizer"));
}

// The main window hands its view both channels: each has a lane of its own
// across the whole width, the left one above.
TEST_F(Render, TheMainWindowsViewShowsEachChannelInALaneOfItsOwn) {
  auto quiet = MainWindowView();
  const int n = quiet->WindowArraySize();
  quiet->SetDisplayData(views_test::Tone(n, 2, 1000, 0.0, 0.0));
  const QImage silence = Picture(*quiet);
  const int height = silence.height(), width = silence.width();
  const struct {
    const char* channel;
    double left, right;
    int top, bottom;  // where the lane lies
  } channels[] = {{"left", 0.5, 0.0, 0, height / 2}, {"right", 0.0, 0.5, height / 2, height}};
  for (const auto& c : channels) {
    SCOPED_TRACE(c.channel);
    auto used = MainWindowView();
    used->SetDisplayData(views_test::Tone(n, 2, 1000, c.left, c.right));
    const Changes tone = Compare(Picture(*used), silence);
    ASSERT_GT(tone.pixels, 0) << "the tone looks like silence";
    EXPECT_GE(tone.top, c.top);
    EXPECT_LE(tone.bottom, c.bottom);
    EXPECT_LE(tone.left, width / 20);
    EXPECT_GE(tone.right, width - 1 - width / 20);
  }
}

// The main window hands its bars the levels in percent: a level lights that
// share of the bar from its foot.
TEST_F(Render, TheMainWindowsLevelBarLightsItsShareFromTheFoot) {
  auto fresh = MainWindowBar();
  const QImage blank = Picture(*fresh);
  const int height = blank.height();
  for (const int level : {25, 60, 100}) {
    SCOPED_TRACE(level);
    auto used = MainWindowBar();
    used->setValue(level);
    const Changes lit = Compare(Picture(*used), blank);
    ASSERT_GT(lit.pixels, 0) << "nothing was lit";
    // Within a border and a segment of the share.
    EXPECT_NEAR(height - lit.top, height * level / 100, 5);
    EXPECT_GE(lit.bottom, height - 5);
  }
}

namespace {
struct PaintCounter : QObject {
  std::map<QObject*, int> paints;
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++paints[o];
    return false;
  }
  int Total() const {
    int n = 0;
    for (auto& [o, count] : paints) n += count;
    return n;
  }
};
}  // namespace

// Nothing animates on its own: an idle control never repaints, and a level bar
// stops repainting once its peak mark has fallen back.
TEST_F(Render, ControlsRepaintOnlyWhenFed) {
  QWidget window;
  window.resize(600, 300);
  auto view = MainWindowView();
  auto bar = MainWindowBar();
  auto display = PlayerDisplay(tdFFTFire);
  auto equalizer = PlayerEqualizer();
  QWidget* controls[] = {view.get(), bar.get(), display.get(), equalizer.get()};
  int x = 0;
  PaintCounter counter;
  for (QWidget* w : controls) {
    w->setParent(&window);
    w->move(x, 0);
    x += w->width() + 4;
    w->installEventFilter(&counter);
  }
  window.show();
  ASSERT_TRUE(testing_support::WaitUntil([&] { return counter.paints.size() == 4; }, 2000));

  auto idle = [&] {
    counter.paints.clear();
    testing_support::Pump(250);
    return counter.Total();
  };
  EXPECT_EQ(idle(), 0);

  view->SetDisplayData(views_test::Tone(512, 2, 1000, 0.5, 0.5));
  display->SendArray(views_test::Tone(512, 2, 1000, 0.5, 0.5));
  equalizer->setBand(1, 5.0f);
  bar->setValue(70);
  EXPECT_TRUE(testing_support::WaitUntil([&] { return counter.paints.size() == 4; }, 2000));

  bar->setValue(10);
  auto& amp = dynamic_cast<AmpBar&>(*bar);
  ASSERT_TRUE(testing_support::WaitUntil([&] { return !amp.PeakFalling(); }, 5000));
  EXPECT_EQ(amp.Peak(), 10.0);
  EXPECT_EQ(idle(), 0);
}
