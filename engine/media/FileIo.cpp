#include "engine/media/FileIo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>

extern "C" {
#include <libavformat/avformat.h>
#include <libavformat/avio.h>
#include <libavutil/error.h>
#include <libavutil/mem.h>
}

#include "engine/media/MediaError.h"
#include "platform/FileName.h"

namespace media {

FileError ReadOpenError(int err) {
  switch (err) {
    case 0: return feNone;
    case ENOENT:
    case ENOTDIR: return feNotFound;
    case EACCES:
    case EPERM: return feNoPermission;
    case EISDIR:
    case EINVAL: return feNotAudioFile;
    default: return feNotFound;
  }
}

std::string NativePath(const QString& path) { return FileNameBytes(path).toStdString(); }

namespace {
constexpr int kIoBufferSize = 64 * 1024;
}

FdIo::~FdIo() { Close(); }

int FdIo::OpenRead(const std::string& path) {
  Close();
  // Without O_NONBLOCK a fifo would wait here for a writer.
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd_ < 0) return errno;
  struct stat st {};
  if (fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
    Close();
    return S_ISDIR(st.st_mode) ? EISDIR : EINVAL;  // fifos and devices never end
  }
  size_ = end_ = std::int64_t(st.st_size);
  pos_ = read_ = 0;
  allowedTo_ = INT64_MAX;
  deadline_ = std::chrono::steady_clock::time_point::max();
  return Attach(false);
}

void FdIo::SetEnd(std::int64_t end) { end_ = std::clamp<std::int64_t>(end, 0, size_); }

void FdIo::Allow(std::int64_t bytes, std::chrono::milliseconds time) {
  allowedTo_ = read_ + std::max<std::int64_t>(bytes, 0);
  deadline_ = std::chrono::steady_clock::now() + time;
}

void FdIo::AllowOpening(std::int64_t headersEnd) {
  const std::int64_t headers = std::clamp<std::int64_t>(headersEnd, 0, kMaxHeaderBytes);
  Allow(headers + kOpenBytes, kOpenTime + kHeaderTimePerMegabyte * headers / (1 << 20));
}

void FdIo::AttachTo(AVFormatContext* fmt) {
  fmt->pb = io_;
  fmt->flags |= AVFMT_FLAG_CUSTOM_IO;
  fmt->interrupt_callback = AVIOInterruptCB{&FdIo::Interrupted, this};
}

bool FdIo::Spent() const { return read_ >= allowedTo_ || std::chrono::steady_clock::now() > deadline_; }

int FdIo::Interrupted(void* opaque) { return static_cast<FdIo*>(opaque)->Spent() ? 1 : 0; }

int FdIo::Create(const std::string& path) {
  Close();
  size_ = end_ = -1;
  // Without O_NONBLOCK a fifo would wait here for a reader. Only a regular
  // file is emptied and written: a fifo, a socket or a device never is.
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0644);
  if (fd_ < 0) return errno;
  struct stat st {};
  int err = fstat(fd_, &st) != 0 ? errno : !S_ISREG(st.st_mode) ? EINVAL : 0;
  if (!err && ftruncate(fd_, 0) != 0) err = errno;
  const int flags = err ? 0 : fcntl(fd_, F_GETFL);
  if (!err && (flags < 0 || fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK) != 0)) err = errno;
  if (err) {
    Close();
    return err;
  }
  path_ = path;
  head_.clear();
  keepHead_ = true;
  return Attach(true);
}

int FdIo::Attach(bool writable) {
  writeError_ = 0;
  auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBufferSize));
  io_ = avio_alloc_context(buffer, kIoBufferSize, writable ? 1 : 0, this, writable ? nullptr : &ReadPacket,
                           writable ? &WritePacket : nullptr, &Seek);
  if (!io_) {
    av_free(buffer);
    ::close(fd_);
    fd_ = -1;
    return ENOMEM;
  }
  return 0;
}

void FdIo::Close() {
  if (io_) {
    av_freep(&io_->buffer);
    avio_context_free(&io_);
  }
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  path_.clear();
  head_.clear();
  keepHead_ = false;
}

bool FdIo::removed() const {
  struct stat st {};
  if (fd_ < 0 || fstat(fd_, &st) != 0) return false;
  if (st.st_nlink == 0 || path_.empty()) return st.st_nlink == 0;
  // Its folder moved or went away: the path names another file or none.
  struct stat at {};
  return ::stat(path_.c_str(), &at) != 0 || at.st_dev != st.st_dev || at.st_ino != st.st_ino;
}

int FdIo::ReadPacket(void* opaque, std::uint8_t* buf, int size) {
  auto* self = static_cast<FdIo*>(opaque);
  const std::int64_t left = std::min(self->end_ - self->pos_, self->allowedTo_ - self->read_);
  if (self->Spent() || left <= 0) return AVERROR_EOF;
  for (;;) {
    ssize_t n = ::pread(self->fd_, buf, size_t(std::min<std::int64_t>(size, left)), off_t(self->pos_));
    if (n > 0) {
      self->pos_ += n;
      self->read_ += n;
      return int(n);
    }
    if (n == 0) return AVERROR_EOF;
    if (errno != EINTR) return AVERROR(errno);
  }
}

int FdIo::WritePacket(void* opaque, std::uint8_t* buf, int size) {
  auto* self = static_cast<FdIo*>(opaque);
  if (self->writeError_) return AVERROR(self->writeError_);
  int done = 0;
  while (done < size) {
    ssize_t n = ::write(self->fd_, buf + done, size_t(size - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      self->writeError_ = n < 0 ? errno : ENOSPC;
      return AVERROR(self->writeError_);
    }
    if (self->keepHead_ && self->head_.size() < kHeadKept)
      self->head_.append(reinterpret_cast<const char*>(buf + done),
                         std::min<std::size_t>(std::size_t(n), kHeadKept - self->head_.size()));
    done += int(n);
  }
  return size;
}

std::int64_t FdIo::Seek(void* opaque, std::int64_t offset, int whence) {
  auto* self = static_cast<FdIo*>(opaque);
  if (self->end_ >= 0) {
    // Reading: the size is known, and FFmpeg asks for it at every chunk of a WAV.
    if (whence & AVSEEK_SIZE) return self->end_;
    whence &= ~AVSEEK_FORCE;
    const std::int64_t base = whence == SEEK_CUR ? self->pos_ : whence == SEEK_END ? self->end_ : 0;
    if (whence != SEEK_SET && whence != SEEK_CUR && whence != SEEK_END) return AVERROR(EINVAL);
    if (offset < -base) return AVERROR(EINVAL);
    self->pos_ = base + offset;
    return self->pos_;
  }
  if (whence & AVSEEK_SIZE) {
    struct stat st {};
    return fstat(self->fd_, &st) == 0 ? std::int64_t(st.st_size) : AVERROR(errno);
  }
  self->keepHead_ = false;
  off_t r = ::lseek(self->fd_, offset, whence & ~AVSEEK_FORCE);
  return r < 0 ? AVERROR(errno) : std::int64_t(r);
}

}  // namespace media
