#pragma once
// Helpers shared by the tests.
#include <sys/resource.h>

#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

class QProcess;
class QRect;
class QSlider;
class QTimer;

namespace testing_support {

// Runs the event loop until pred() holds or timeoutMs passes; returns pred().
bool WaitUntil(const std::function<bool()>& pred, int timeoutMs);
// Runs the event loop for ms milliseconds.
void Pump(int ms);

// Answers every modal message box that opens while it lives (OK, or the button
// given by answer) and records the texts it saw.
class MessageBoxAnswerer {
 public:
  explicit MessageBoxAnswerer(int answer = 0 /* default button */);
  ~MessageBoxAnswerer();
  QStringList Texts() const { return *texts_; }
  // The icon kind of each box, in the order of Texts().
  QList<QMessageBox::Icon> Kinds() const { return *kinds_; }
  void Clear() {
    texts_->clear();
    kinds_->clear();
  }
  // Runs while each box is still open, before it is answered.
  void OnShown(std::function<void()> f) { *onShown_ = std::move(f); }

 private:
  std::shared_ptr<QStringList> texts_;
  std::shared_ptr<QList<QMessageBox::Icon>> kinds_;
  std::shared_ptr<std::function<void()>> onShown_;
  QTimer* timer_;
};

// Stands in for the user's mail program (MAILER, which xdg-email starts with
// the mailto: URI) while it lives, noting each URI it is handed; failing (an
// exit code not 0) once Fail() is called.
class FakeMailer {
 public:
  FakeMailer();
  ~FakeMailer();
  void Fail();
  QStringList Uris() const;

 private:
  QTemporaryDir dir_;
  QByteArray oldMailer_;
};

// Stand-ins for the desktop's xdg-mime (naming no viewer for anything) and
// xdg-open (noting each path it is asked to open; failing once Fail() is called),
// first on the PATH while it lives.
class FakeDesktopOpener {
 public:
  FakeDesktopOpener();
  ~FakeDesktopOpener();
  void Fail();
  QStringList Opened() const;

 private:
  QTemporaryDir dir_;
  QByteArray oldPath_;
};

// A limit on the size of the files this process writes, a full disk for the
// file control; lifted again when it goes.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes);
  ~FileSizeLimit();
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit old_{};
};

// Runs fn with the rights of user nobody (permissions are not checked for
// root) and returns what it returns.
int RunAsNobody(const std::function<int()>& fn);

// The most memory the process has held resident, in kB (its own VmHWM, which
// an exec starts anew).
long PeakResidentKb();

// A file written by the test runner's shell script helpers, or a command's output.
QString RunCommand(const QString& program, const QStringList& args, int* exitCode = nullptr);

// Whether the private sound server of scripts/test answers.
bool SoundServerAvailable();
// Whether an X server answers on DISPLAY.
bool DisplayAvailable();
// Whether the test run started its sound server and display (CANTORA_SERVICES=1,
// exported by scripts/services): then their lack is a failure, not a skip.
bool ServicesPromised();

// The name of a table's case in a test's name, made of its words: "levels 3
// and 4 are quiet" gives "Levels3And4AreQuiet" (test names take letters,
// digits and "_" only).
std::string TestName(std::string_view words);

// Work a test hands to a process of its own: this test program started afresh
// (fork and exec of /proc/self/exe), never a bare copy of the running one: a
// copy keeps only the thread that made it, and whatever Qt's and the codecs'
// other threads held locked stays locked in it. Made at namespace scope, the
// work is known by its name in every start of the program; the test main runs
// it in the process started for it, instead of the tests, and exits with what
// it returns.
class ChildWork {
 public:
  ChildWork(const char* name, std::function<int(const QStringList& args)> work);
  // Starts the work with args: its standard output comes to process, its
  // standard error goes where this program's goes.
  void Start(QProcess& process, const QStringList& args = {}) const;

 private:
  const char* name_;
};
// In a process started for a ChildWork: runs it and returns true, its result in *result.
bool RunChildWork(int* result);

// A slider's handle or groove (QStyle::SC_SliderHandle, SC_SliderGroove) as
// its style draws it at its position, in the slider's own coordinates.
QRect SliderPart(const QSlider& slider, int part);
// Where a left click at x puts a horizontal slider: its handle centred under
// the point, as far as the groove lets it go.
int SliderPositionUnder(const QSlider& slider, int x);

// Folder where tests save pictures for a person to look at.
QString ArtifactsFolder();

// Removes the folder and all in it by the bytes of their names, which a
// QTemporaryDir cannot do for a name that is not UTF-8.
void RemoveFolder(const QByteArray& path);

// What happens to the files of a folder while it lives, counted by file name
// through the kernel's file events: opens, renames onto the name, and writes
// into the file itself.
class FolderEvents {
 public:
  struct Counts {
    int opens = 0, replaces = 0, writes = 0;
  };
  explicit FolderEvents(const QString& folder);
  ~FolderEvents();
  // The counts for that name since the last call for it.
  Counts Take(const QString& name);

 private:
  int fd_ = -1;
  std::map<QString, Counts> counts_;
};

}  // namespace testing_support

// Skips the test when the sound server or display it needs is not there, or
// fails it when the test run said its services are up. Put where GTEST_SKIP goes.
#define CANTORA_REQUIRE_SERVICE(available, what)                                          \
  if (available) {                                                                        \
  } else if (testing_support::ServicesPromised())                                         \
    GTEST_FAIL() << "no " what ", though CANTORA_SERVICES says the test services are up"; \
  else                                                                                    \
    GTEST_SKIP() << "no " what ": start the test services (scripts/services)"
#define CANTORA_REQUIRE_SOUND_SERVER() CANTORA_REQUIRE_SERVICE(testing_support::SoundServerAvailable(), "sound server")
#define CANTORA_REQUIRE_DISPLAY() CANTORA_REQUIRE_SERVICE(testing_support::DisplayAvailable(), "X display")
