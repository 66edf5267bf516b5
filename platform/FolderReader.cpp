#include "platform/FolderReader.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cstring>
#include <utility>

#include "platform/FileName.h"

TFolderReader::TFolderReader(const QString& folder, std::function<bool(const QString& name)> wanted)
    : thread_([this, folder, wanted = std::move(wanted)] { Read(folder, wanted); }) {}

TFolderReader::~TFolderReader() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  room_.notify_one();
  thread_.join();
}

void TFolderReader::Read(const QString& folder, const std::function<bool(const QString&)>& wanted) {
  if (DIR* dir = opendir(FileNameBytes(folder).constData())) {
    while (const dirent* d = readdir(dir)) {
      if (std::strcmp(d->d_name, ".") == 0 || std::strcmp(d->d_name, "..") == 0) continue;
      if (d->d_type != DT_REG && d->d_type != DT_UNKNOWN) continue;
      Entry e;
      e.name = FileNameText(QByteArray(d->d_name));
      if (!wanted(e.name)) continue;
      struct stat st {};
      if (fstatat(dirfd(dir), d->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) continue;
      e.size = st.st_size;
      std::unique_lock<std::mutex> lock(mutex_);
      // Not far ahead of the caller: a folder of a million files is not held in memory at once.
      room_.wait(lock, [this] { return stop_ || ready_.size() < kAhead; });
      if (stop_) break;
      ready_.push_back(std::move(e));
      changed_.notify_one();
    }
    closedir(dir);
  }
  std::lock_guard<std::mutex> lock(mutex_);
  done_ = true;
  changed_.notify_one();
}

bool TFolderReader::Next(Entry& entry) {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return !ready_.empty() || done_; });
  if (ready_.empty()) return false;
  entry = std::move(ready_.front());
  ready_.pop_front();
  room_.notify_one();
  return true;
}

bool TFolderReader::AtEnd() {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return !ready_.empty() || done_; });
  return ready_.empty();
}
