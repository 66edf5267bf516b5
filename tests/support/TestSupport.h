#pragma once
// Helpers shared by the tests.
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <map>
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

// A file written by the test runner's shell script helpers, or a command's output.
QString RunCommand(const QString& program, const QStringList& args, int* exitCode = nullptr);

// Whether the private sound server of scripts/test answers.
bool SoundServerAvailable();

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
