#pragma once
// FFmpeg I/O over a plain file descriptor of our own, so that paths are never
// taken for protocol URLs, open errors keep their errno, and a write failure
// is seen at the write that failed.
#include <QString>
#include <chrono>
#include <cstdint>
#include <string>

struct AVIOContext;
struct AVFormatContext;

namespace media {

// The bytes the system names the file by (FileNameBytes).
std::string NativePath(const QString& path);

// What reading a file may cost before it gives what it should: finding its
// streams, beyond the headers it says it has, and the next packet of sound
// while it is read. Junk (zeros, a mark repeated, a chunk size past the end)
// then costs a bounded amount, real sound of any length nothing.
constexpr std::int64_t kOpenBytes = 4 << 20;
constexpr std::int64_t kPacketBytes = 4 << 20;
constexpr std::chrono::milliseconds kOpenTime{1000};
constexpr std::chrono::milliseconds kPacketTime{1000};
// Headers are believed up to this size, and FFmpeg is given a second for each
// megabyte of them besides kOpenTime (it takes its time over some tags).
constexpr std::int64_t kMaxHeaderBytes = 64 << 20;
constexpr std::chrono::milliseconds kHeaderTimePerMegabyte{1000};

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
  // Reading: from now on at most bytes more are read, and nothing once time
  // has passed; beyond either FFmpeg sees the end of the file. Whoever reads
  // renews this as the file gives what it should (a packet of sound), so only
  // reading that finds nothing is cut short. Unlimited until first called.
  void Allow(std::int64_t bytes, std::chrono::milliseconds time);
  // The allowance for finding the streams of a file whose headers end at headersEnd.
  void AllowOpening(std::int64_t headersEnd);
  // Reads through io(), and FFmpeg's own loops stop at the same time limit.
  void AttachTo(AVFormatContext* fmt);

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
  static int Interrupted(void* opaque);
  bool Spent() const;

  int fd_ = -1;
  std::string path_;  // as created, for writing
  int writeError_ = 0;
  std::string head_;
  bool keepHead_ = false;
  std::int64_t size_ = -1;              // reading: the file's size
  std::int64_t end_ = -1;               // reading: where FFmpeg sees the end
  std::int64_t pos_ = 0;                // reading: the read position
  std::int64_t read_ = 0;               // reading: bytes read in all
  std::int64_t allowedTo_ = INT64_MAX;  // reading: read_ may grow up to this
  std::chrono::steady_clock::time_point deadline_ = std::chrono::steady_clock::time_point::max();
  AVIOContext* io_ = nullptr;
};

}  // namespace media
