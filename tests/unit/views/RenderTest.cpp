// Each control, made through its module with the settings the windows give it,
// draws something when fed and, once cleared, exactly what a new one draws.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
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
#include "platform/Com.h"
#include "platform/ModuleAbi.h"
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

// The main window's settings for its view and bars.
std::unique_ptr<TAudioVisualization> MainWindowView(TOleEnum visType) {
  std::unique_ptr<TAudioVisualization> v(CreateControl<TAudioVisualization>());
  v->resize(229, 126);
  v->setBackColor(0x003A3C30);
  v->setBorderColor(0x00C0C0C0);
  v->setBorderStyle(0);
  v->setGridColor(0x00808080);
  v->setLineColorLeft(0x0000FF00);
  v->setLineColorRight(0x0000FFFF);
  v->setTextColor(clBtnText);
  v->setVisType(visType);
  v->setWindowFFTType(0);
  v->setScaleXVisible(false);
  v->setScaleYVisible(false);
  return v;
}

std::unique_ptr<TSonelAmpBar> MainWindowBar() {
  std::unique_ptr<TSonelAmpBar> b(CreateControl<TSonelAmpBar>());
  b->resize(10, 126);
  b->setBackColor(0x003A3C30);
  b->setBorderColor(0x00808080);
  b->setBorderStyle(1);
  b->setStyle(1);
  b->setTickColor(0x00DB843A);
  b->setTickBackColor(0x00DB843A);
  b->setPickColor(0x000000FF);
  b->setOrientation(1);
  b->setMax(100);
  b->setMin(0);
  b->setValue(0);
  b->setSpeed(10.0);
  return b;
}

// The player window's layout for its display and equalizer.
std::unique_ptr<TRAVUzuveDiduvud> PlayerDisplay(TOleEnum type) {
  std::unique_ptr<TRAVUzuveDiduvud> d(CreateControl<TRAVUzuveDiduvud>());
  d->resize(250, 96);
  d->setBorderStyle(0);
  d->setTypeDisplay(type);
  d->setFFTWindowsSize(1024);
  d->setArrayChannels(2);
  d->setBackColor(0x3A3C30);
  d->setBorderColor(0xC0C0C0);
  d->setInscriptionsColor(0xC0C0C0);
  d->setScaleColor(0x808080);
  d->setLevelsColor(0x00C000);
  d->setMaxLevelColor(0x0000FF);
  d->setMaxLevel(-11);
  d->setOutLinesHeight(6);
  d->setArrayFreqyency(6000);
  d->setAttackTime(0);
  d->setReleaseTime(10000);
  return d;
}

std::unique_ptr<TSonelEqualizer> PlayerEqualizer() {
  std::unique_ptr<TSonelEqualizer> e(CreateControl<TSonelEqualizer>());
  e->resize(311, 95);
  e->setBackColor(0xF4E3DA);
  e->setSliderColor(0xE7E7E7);
  e->setSlider2BackColor(0xE7E7E7);
  e->setInscriptionsColor(0x3A3C30);
  e->setTickColor(0x3A3C30);
  e->setBorderColor(0xC0C0C0);
  e->setSliderType(1);
  e->setTicksFrequency(15);
  e->setShowTicks(true);
  e->setHorizontalInscriptions(true);
  e->setScaleYVisible(true);
  return e;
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
  const std::pair<TOleEnum, const char*> looks[] = {{0, "visualization-oscilloscope"}, {1, "visualization-spectrum"}};
  for (auto [look, name] : looks) {
    auto fresh = MainWindowView(look);
    auto used = MainWindowView(look);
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
  auto view = MainWindowView(0);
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
