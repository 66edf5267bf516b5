#include "platform/FileName.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

constexpr char16_t kKeptByte = 0xDC00;  // + the byte, 0x80 to 0xFF

// The unit at i stands for a byte: in U+DC80..U+DCFF and not the second half of a pair.
bool IsKeptByte(const QString& text, qsizetype i) {
  const char16_t c = text[i].unicode();
  return c >= 0xDC80 && c <= 0xDCFF && !(i > 0 && text[i - 1].isHighSurrogate());
}

// The code point of the valid UTF-8 sequence that starts at b, and its length; 0 when none does.
int ValidSequence(const unsigned char* b, qsizetype left, char32_t& cp) {
  const unsigned char c = b[0];
  int len = 0;
  char32_t least = 0;
  if ((c & 0xE0) == 0xC0) {
    len = 2, cp = c & 0x1F, least = 0x80;
  } else if ((c & 0xF0) == 0xE0) {
    len = 3, cp = c & 0x0F, least = 0x800;
  } else if ((c & 0xF8) == 0xF0) {
    len = 4, cp = c & 0x07, least = 0x10000;
  } else {
    return 0;
  }
  if (left < len) return 0;
  for (int k = 1; k < len; ++k) {
    if ((b[k] & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b[k] & 0x3F);
  }
  // Overlong forms, UTF-16 surrogates and code points past U+10FFFF are not UTF-8.
  if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return len;
}

}  // namespace

QString FileNameText(const QByteArray& Bytes) {
  QString text;
  text.reserve(Bytes.size());
  const auto* b = reinterpret_cast<const unsigned char*>(Bytes.constData());
  const qsizetype n = Bytes.size();
  for (qsizetype i = 0; i < n;) {
    if (b[i] < 0x80) {
      text += QChar(char16_t(b[i++]));
      continue;
    }
    char32_t cp = 0;
    if (const int len = ValidSequence(b + i, n - i, cp)) {
      text += QString::fromUcs4(&cp, 1);
      i += len;
    } else {
      text += QChar(char16_t(kKeptByte + b[i++]));
    }
  }
  return text;
}

QByteArray FileNameBytes(const QString& Name) {
  QByteArray bytes;
  bytes.reserve(Name.size());
  qsizetype run = 0;  // start of the text not written yet
  for (qsizetype i = 0; i < Name.size(); ++i) {
    if (!IsKeptByte(Name, i)) continue;
    bytes += QStringView(Name).mid(run, i - run).toUtf8();
    bytes += char(Name[i].unicode() - kKeptByte);
    run = i + 1;
  }
  bytes += QStringView(Name).mid(run).toUtf8();
  return bytes;
}

QString ShownFileName(const QString& Name) {
  QString shown = Name;
  for (qsizetype i = 0; i < Name.size(); ++i)
    if (IsKeptByte(Name, i)) shown[i] = QChar::ReplacementCharacter;
  return shown;
}

bool FileExists(const QString& Path) {
  struct stat st {};
  return ::lstat(FileNameBytes(Path).constData(), &st) == 0;
}

bool DirectoryExists(const QString& Path) {
  struct stat st {};
  return ::stat(FileNameBytes(Path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool DeleteFile(const QString& Path) { return ::unlink(FileNameBytes(Path).constData()) == 0; }

bool CreateDir(const QString& Path) { return ::mkdir(FileNameBytes(Path).constData(), 0777) == 0; }

int RenameFile(const QString& OldPath, const QString& NewPath) {
  const QByteArray from = FileNameBytes(OldPath), to = FileNameBytes(NewPath);
  if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return errno;
  // A file system that cannot rename without replacing: look first.
  struct stat st {};
  if (::lstat(to.constData(), &st) == 0) return EEXIST;
  return ::rename(from.constData(), to.constData()) == 0 ? 0 : errno;
}

std::int64_t OpenedFileSize(const QString& Path) {
  // Without O_NONBLOCK a fifo would wait here for a writer.
  const int fd = ::open(FileNameBytes(Path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return -1;
  struct stat st {};
  const std::int64_t size = ::fstat(fd, &st) == 0 ? std::int64_t(st.st_size) : -1;
  ::close(fd);
  return size;
}

QString SystemErrorText(int Error) {
  QString text = QString::fromLocal8Bit(std::strerror(Error));
  while (text.endsWith(QLatin1Char('.'))) text.chop(1);
  return text;
}
