#pragma once
// FFmpeg I/O over a plain file descriptor of our own, so that paths are never
// taken for protocol URLs, open errors keep their errno, and a write failure
// is seen at the write that failed.
#include <QString>
#include <cstdint>
#include <string>

struct AVIOContext;

namespace media {

std::string NativePath(const QString& path);

class FdIo {
 public:
  FdIo() = default;
  ~FdIo();
  FdIo(const FdIo&) = delete;
  FdIo& operator=(const FdIo&) = delete;

  // Returns 0 or an errno value.
  int OpenRead(const std::string& path);
  int Create(const std::string& path);
  void Close();
  // Reading: FFmpeg sees the file end at end (at most the real end), so that
  // it never walks what lies after the sound.
  void SetEnd(std::int64_t end);
  std::int64_t size() const { return size_; }

  AVIOContext* io() const { return io_; }
  int fd() const { return fd_; }
  // errno of the first failed write, 0 when none failed.
  int writeError() const { return writeError_; }
  // Writing: the first bytes written (at most kHeadKept), up to the first
  // seek: the header FFmpeg wrote, for a writer that keeps it up to date.
  static constexpr std::size_t kHeadKept = 512;
  const std::string& head() const { return head_; }
  // The file has been unlinked, or its path no longer leads to it, since it was created.
  bool removed() const;

 private:
  int Attach(bool writable);
  static int ReadPacket(void* opaque, std::uint8_t* buf, int size);
  static int WritePacket(void* opaque, std::uint8_t* buf, int size);
  static std::int64_t Seek(void* opaque, std::int64_t offset, int whence);

  int fd_ = -1;
  std::string path_;  // as created, for writing
  int writeError_ = 0;
  std::string head_;
  bool keepHead_ = false;
  std::int64_t size_ = -1;  // reading: the file's size
  std::int64_t end_ = -1;   // reading: where FFmpeg sees the end
  std::int64_t pos_ = 0;    // reading: the read position
  AVIOContext* io_ = nullptr;
};

}  // namespace media
