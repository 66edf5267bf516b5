#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <thread>

#include "platform/Application.h"
#include "platform/Exception.h"
#include "platform/FolderReader.h"
#include "platform/Forms.h"
#include "platform/KeyState.h"
#include "platform/Messages.h"
#include "platform/System.h"
#include "tests/support/TestSupport.h"

using testing_support::MessageBoxAnswerer;
using testing_support::WaitUntil;

namespace {

TEST(MulDiv, RoundsHalfAwayFromZero) {
  struct Case {
    int a, b, c, r;
  };
  const Case cases[] = {
      {10, 1000, 1000, 10},
      {1, 1, 2, 1},
      {3, 1, 2, 2},
      {5, 1, 4, 1},
      {-1, 1, 2, -1},
      {-3, 1, 2, -2},
      {1, -3, 2, -2},
      {7, 2, -4, -4},
      {500, 123457, 1000, 61729},                // 61728.5 rounds up
      {2000000000, 2000000000, 1000000000, -1},  // does not fit: -1
      {1000, 44100 * 600, 1000, 26460000},       // 64-bit intermediate
      {5, 5, 0, -1},
      {0, 99, 7, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.r) << c.a << "*" << c.b << "/" << c.c;
}

TEST(TickCount, IsMonotonicMilliseconds) {
  const std::int64_t a = GetTickCount();
  Sleep(20);
  const std::int64_t b = GetTickCount();
  EXPECT_GE(b - a, 15);
  EXPECT_GT(a, 0);
}

class MessageWindow : public TForm {
 public:
  std::vector<std::tuple<UINT, WPARAM, LPARAM, bool>> received;

 protected:
  void WndMessage(TMessageEvent& m) override {
    received.emplace_back(m.Msg, m.WParam, m.LParam, QThread::currentThread() == qApp->thread());
  }
};

TEST(WindowMessages, PostedFromAnotherThreadArriveOnTheGuiThreadInOrder) {
  MessageWindow w;
  const HWND h = w.Handle();
  std::thread t([h] {
    for (int i = 0; i < 50; ++i) PostMessage(h, WM_USER + 1, WPARAM(i), 7);
  });
  t.join();
  ASSERT_TRUE(WaitUntil([&] { return w.received.size() == 50; }, 2000));
  for (int i = 0; i < 50; ++i) {
    EXPECT_EQ(std::get<0>(w.received[i]), WM_USER + 1);
    EXPECT_EQ(std::get<1>(w.received[i]), WPARAM(i));
    EXPECT_EQ(std::get<2>(w.received[i]), 7);
    EXPECT_TRUE(std::get<3>(w.received[i]));
  }
}

TEST(WindowMessages, ArriveWhileAModalLoopRunsAndNotAfterTheWindowIsGone) {
  auto* w = new MessageWindow;
  const HWND h = w->Handle();
  TForm modal;
  QTimer::singleShot(0, [&] { PostMessage(h, WM_USER + 1, 1, 0); });
  QTimer::singleShot(200, [&] { modal.setModalResult(mrYes); });
  EXPECT_EQ(modal.ShowModal(), mrYes);
  EXPECT_EQ(w->received.size(), 1u);
  delete w;
  EXPECT_FALSE(PostMessage(h, WM_USER + 1, 0, 0));
}

TEST(Application, AnErrorEscapingAHandlerIsShownAndTheLoopGoesOn) {
  MessageBoxAnswerer answer;
  QPushButton button;
  QObject::connect(&button, &QPushButton::clicked, [] { throw Exception("AudioFile Error: 5"); });
  QTimer::singleShot(0, [&] { button.click(); });
  bool later = false;
  QTimer::singleShot(50, [&] { later = true; });
  ASSERT_TRUE(WaitUntil([&] { return !answer.Texts().isEmpty() && later; }, 3000));
  EXPECT_EQ(answer.Texts().first(), QStringLiteral("AudioFile Error: 5"));
}

class CreatingForm : public TForm {
 public:
  int steps = 0;
  explicit CreatingForm(bool fail) {
    RunCreate([&] {
      ++steps;
      if (fail) throw Exception("Class not registered");
      ++steps;
    });
  }
};

TEST(Forms, AnErrorInTheCreationHandlerSkipsItsRestButTheWindowIsMade) {
  MessageBoxAnswerer answer;
  CreatingForm good(false), bad(true);
  EXPECT_EQ(good.steps, 2);
  EXPECT_EQ(bad.steps, 1);
  EXPECT_EQ(answer.Texts(), QStringList{QStringLiteral("Class not registered")});
}

class ClosingForm : public TForm {
 public:
  bool allow = true;
  int closes = 0;

 protected:
  void FormCloseQuery(bool& CanClose) override { CanClose = allow; }
  void FormClose() override { ++closes; }
};

TEST(Forms, ModalResultsAndTheCloseRoad) {
  ClosingForm f;
  QTimer::singleShot(20, [&] { f.setModalResult(mrNo); });
  EXPECT_EQ(f.ShowModal(), mrNo);
  EXPECT_EQ(f.closes, 1);
  // Closed through the title bar: no result, answers as Cancel.
  QTimer::singleShot(20, [&] { f.close(); });
  EXPECT_EQ(f.ShowModal(), mrCancel);
  EXPECT_EQ(f.closes, 2);
  // A refused close keeps the window up.
  f.allow = false;
  QTimer::singleShot(20, [&] { f.close(); });
  QTimer::singleShot(60, [&] {
    EXPECT_TRUE(f.isVisible());
    f.allow = true;
    f.setModalResult(mrYes);
  });
  EXPECT_EQ(f.ShowModal(), mrYes);
}

TEST(KeyState, WithoutADisplayNoKeyIsDown) {
  const QByteArray old = qgetenv("DISPLAY");
  qputenv("DISPLAY", ":9999");
  int down = -1;
  std::thread t([&] { down = GetAsyncKeyState(VK_CONTROL) | GetAsyncKeyState('R'); });
  t.join();
  qputenv("DISPLAY", old);
  EXPECT_EQ(down, 0);
}

}  // namespace

// The listing's folder reader: plain files only (hidden ones too, no links,
// folders or pipes), only those asked for, with their sizes; one left before
// its end, with more read ahead than it holds, ends at once.
TEST(FolderReader, GivesTheWantedPlainFilesWithTheirSizes) {
  QTemporaryDir dir;
  const auto make = [&](const QString& name, int bytes) {
    QFile f(dir.filePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(bytes, 'x'));
  };
  make(QStringLiteral("a.wav"), 10);
  make(QStringLiteral(".hidden.wav"), 20);
  make(QStringLiteral("notes.txt"), 30);
  QDir(dir.path()).mkdir(QStringLiteral("folder.wav"));
  QFile::link(dir.filePath(QStringLiteral("a.wav")), dir.filePath(QStringLiteral("link.wav")));
  ASSERT_EQ(mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("pipe.wav"))).constData(), 0600), 0);

  QMap<QString, std::int64_t> given;
  {
    TFolderReader reader(dir.path(), [](const QString& name) { return name.endsWith(QLatin1String(".wav")); });
    TFolderReader::Entry e;
    while (reader.Next(e)) given.insert(e.name, e.size);
    EXPECT_TRUE(reader.AtEnd());
  }
  EXPECT_EQ(given, (QMap<QString, std::int64_t>{{QStringLiteral("a.wav"), 10}, {QStringLiteral(".hidden.wav"), 20}}));

  // More than it reads ahead: it waits for room, and still ends when left.
  for (int i = 0; i < 5000; ++i) make(QStringLiteral("many %1.wav").arg(i), 1);
  TFolderReader::Entry e;
  {
    TFolderReader early(dir.path(), [](const QString&) { return true; });
    EXPECT_TRUE(early.Next(e));
    EXPECT_FALSE(early.AtEnd());
    QThread::msleep(200);  // time to read ahead as far as it goes
  }
  TFolderReader missing(dir.filePath(QStringLiteral("nowhere")), [](const QString&) { return true; });
  EXPECT_FALSE(missing.Next(e));
  EXPECT_TRUE(missing.AtEnd());
}
