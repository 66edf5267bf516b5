#pragma once
// The plain files of one folder that a caller wants, in the order the file
// system gives them, hidden ones included, with their sizes. A thread of its
// own reads the folder and looks at each wanted file (one look, at the entry
// itself, not what a link points to) while the caller works on the ones given
// already: a listing of thousands of files waits for neither. Names are
// FileNameText of the folder's bytes, so each leads back to its own file.
#include <QString>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

class TFolderReader {
 public:
  struct Entry {
    QString name;
    std::int64_t size = 0;
  };

  // Wanted is asked on the reader's thread, about each name; links, folders
  // and special files are never given.
  TFolderReader(const QString& folder, std::function<bool(const QString& name)> wanted);
  ~TFolderReader();
  TFolderReader(const TFolderReader&) = delete;
  TFolderReader& operator=(const TFolderReader&) = delete;

  // The next file; false at the end (or when the folder cannot be read).
  bool Next(Entry& entry);
  // True when Next has no file left to give; waits until that is known.
  bool AtEnd();

 private:
  void Read(const QString& folder, const std::function<bool(const QString&)>& wanted);

  std::mutex mutex_;
  static constexpr std::size_t kAhead = 4096;  // files read ahead of the caller at most
  std::condition_variable changed_, room_;
  std::deque<Entry> ready_;
  bool done_ = false;
  bool stop_ = false;
  std::thread thread_;
};
