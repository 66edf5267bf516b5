// hotkeys_idle_bench XSERVER_PID [seconds] [presses] [--poll]
// The real hotkey thread, idle for `seconds` (60): CPU time of this program and
// of the X server as a share of one core. Then `presses` (100) presses of
// Ctrl+R sent through XTEST, as xdotool sends them: the time from the press
// to the message on the GUI thread. --poll idles a thread that reads the
// keyboard every millisecond instead, for comparison.
#include <unistd.h>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "base/GlobeVar.h"
#include "base/HotkeyDetect.h"
#include "platform/Application.h"
#include "platform/Forms.h"
#include "platform/KeyState.h"
#include "platform/Thread.h"

// After Qt: Xlib defines Status and Bool as macros.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

using Clock = std::chrono::steady_clock;

// utime + stime of a process (or of "self/task/<tid>"), in seconds.
double cpuSeconds(const std::string& proc) {
  std::ifstream f("/proc/" + proc + "/stat");
  std::string line;
  std::getline(f, line);
  // Fields after the command name, which ends at the last ')'.
  const auto close = line.rfind(')');
  if (close == std::string::npos) return 0;
  std::vector<std::string> fields;
  std::string field;
  for (char c : line.substr(close + 2)) {
    if (c == ' ') {
      fields.push_back(field);
      field.clear();
    } else {
      field += c;
    }
  }
  // utime and stime are fields 14 and 15 of the whole line, 12 and 13 here.
  if (fields.size() < 13) return 0;
  return double(std::stol(fields[11]) + std::stol(fields[12])) / double(sysconf(_SC_CLK_TCK));
}

std::vector<std::string> tasks() {
  std::vector<std::string> out;
  for (const auto& e : std::filesystem::directory_iterator("/proc/self/task")) out.push_back(e.path().filename());
  std::sort(out.begin(), out.end());
  return out;
}

class Receiver : public TForm {
 public:
  Clock::time_point arrived;
  int count = 0;
  QEventLoop* waiting = nullptr;

 protected:
  void WndMessage(TMessageEvent& m) override {
    if (m.Msg != WM_HOTKEYDETECTED) return;
    arrived = Clock::now();
    ++count;
    if (waiting) waiting->quit();
  }
};

// The way the keyboard was read before: the whole keymap every millisecond.
class Poller : public TThread {
 public:
  Poller() {
    FreeOnTerminate = true;
    Start();
  }

 protected:
  void Execute() override {
    TKeyboardState keyboard;
    while (!Terminated()) {
      keyboard.Refresh();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
};

void runFor(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s XSERVER_PID [seconds] [presses] [--poll]\n", argv[0]);
    return 2;
  }
  const long xpid = std::stol(argv[1]);
  const int seconds = argc > 2 ? std::atoi(argv[2]) : 60;
  const int presses = argc > 3 ? std::atoi(argv[3]) : 100;
  const bool poll = argc > 4 && std::strcmp(argv[4], "--poll") == 0;
  TApplication app(argc, argv);
  GlobeVarInitialize();
  StoreHotkey(TGlobeVar.FStartHotkey1, THotkey{17, 0, 'R'});
  StoreFlag(TGlobeVar.FStartUse1, true);
  Receiver window;

  const auto before = tasks();
  TThread* thread = poll ? static_cast<TThread*>(new Poller) : new THotkeyDetector(window.Handle());
  while (KeyStateReads() == 0) runFor(5);
  runFor(500);                    // let start-up settle
  std::vector<std::string> mine;  // the thread's task: the one that came with it
  const auto after = tasks();
  std::set_difference(after.begin(), after.end(), before.begin(), before.end(), std::back_inserter(mine));
  const std::string task = mine.size() == 1 ? "self/task/" + mine[0] : "self";

  const long reads0 = KeyStateReads();
  const std::string xproc = std::to_string(xpid);
  const double self0 = cpuSeconds("self"), thread0 = cpuSeconds(task), x0 = cpuSeconds(xproc);
  QElapsedTimer wall;
  wall.start();
  runFor(seconds * 1000);
  const double span = wall.nsecsElapsed() / 1e9;
  const double self = (cpuSeconds("self") - self0) / span * 100, x = (cpuSeconds(xproc) - x0) / span * 100;
  const double own = (cpuSeconds(task) - thread0) / span * 100;
  std::printf(
      "%s idle %.1f s: program %.3f %% (the thread %.3f %%), X server %.3f %%, together %.3f %% of one core; "
      "%ld key state reads\n",
      poll ? "1 ms poll" : "hotkey thread", span, self, own, x, self + x, KeyStateReads() - reads0);
  std::fflush(stdout);

  if (!poll && presses > 0) {
    Display* dpy = XOpenDisplay(nullptr);
    const KeyCode ctrl = XKeysymToKeycode(dpy, XK_Control_L), r = XKeysymToKeycode(dpy, XK_r);
    std::vector<double> ms;
    for (int i = 0; i < presses; ++i) {
      const int counted = window.count;
      QEventLoop loop;
      window.waiting = &loop;
      QTimer::singleShot(2000, &loop, &QEventLoop::quit);
      const auto t0 = Clock::now();
      XTestFakeKeyEvent(dpy, ctrl, True, CurrentTime);
      XTestFakeKeyEvent(dpy, r, True, CurrentTime);
      XFlush(dpy);
      if (window.count == counted) loop.exec();
      window.waiting = nullptr;
      if (window.count > counted) ms.push_back(std::chrono::duration<double, std::milli>(window.arrived - t0).count());
      XTestFakeKeyEvent(dpy, r, False, CurrentTime);
      XTestFakeKeyEvent(dpy, ctrl, False, CurrentTime);
      XSync(dpy, False);
      runFor(20);
    }
    XCloseDisplay(dpy);
    std::sort(ms.begin(), ms.end());
    if (ms.empty()) {
      std::printf("no press was seen\n");
    } else {
      std::printf("press to message, %zu of %d presses: median %.3f ms, 90th %.3f ms, max %.3f ms\n", ms.size(),
                  presses, ms[ms.size() / 2], ms[ms.size() * 9 / 10], ms.back());
    }
  }

  thread->Terminate();
  thread->WaitFor();
  runFor(50);  // both threads free themselves in their end handlers
  GlobeVarFinalize();
  return 0;
}
