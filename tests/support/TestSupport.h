#pragma once
// Helpers shared by the tests.
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>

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

 private:
  std::shared_ptr<QStringList> texts_;
  QTimer* timer_;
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

// A file written by the test runner's shell script helpers, or a command's output.
QString RunCommand(const QString& program, const QStringList& args, int* exitCode = nullptr);

// Whether the private sound server of scripts/test answers.
bool SoundServerAvailable();

// Folder where tests save pictures for a person to look at.
QString ArtifactsFolder();

}  // namespace testing_support
