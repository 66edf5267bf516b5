#pragma once
// Helpers shared by the tests.
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <map>
#include <memory>
#include <string>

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
  void Clear() { texts_->clear(); }
  // Runs while each box is still open, before it is answered.
  void OnShown(std::function<void()> f) { *onShown_ = std::move(f); }

 private:
  std::shared_ptr<QStringList> texts_;
  std::shared_ptr<std::function<void()>> onShown_;
  QTimer* timer_;
};

// Stands in for the user's mail program (MAILER, which xdg-email starts with
// the mailto: URI) while it lives, noting each URI it is handed.
class FakeMailer {
 public:
  FakeMailer();
  ~FakeMailer();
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

// While it lives, a test run as root acts as the unprivileged user "nobody", so
// that file permissions bind it as they bind a user; run as a user, it changes
// nothing. What the test reaches meanwhile must be open to others.
class AsUnprivilegedUser {
 public:
  AsUnprivilegedUser();
  ~AsUnprivilegedUser();
  AsUnprivilegedUser(const AsUnprivilegedUser&) = delete;
  AsUnprivilegedUser& operator=(const AsUnprivilegedUser&) = delete;

 private:
  bool dropped_ = false;
};

// This test program started again, running only the tests that Filter names,
// with Variable=Value added to its environment: a job for a global test
// environment of its own to pick up. Gives what the job wrote to its standard
// output and its exit code; one that has not ended within timeoutMs is killed
// and gives -1.
struct ChildRun {
  int exitCode = -1;
  QByteArray output;
};
ChildRun RunTestProgramAgain(const std::string& filter, const std::string& variable, const std::string& value,
                             int timeoutMs);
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

// Folder where tests save pictures for a person to look at.
QString ArtifactsFolder();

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
