#include "IniFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QRandomGenerator>
#include <QStringDecoder>
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/Exception.h"

namespace {

[[noreturn]] void writeFailed(const QString& path) {
  throw Exception(QStringLiteral("Unable to write to %1").arg(path));
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

QByteArrayView trimmed(QByteArrayView b) {
  qsizetype from = 0, to = b.size();
  while (from < to && isBlank(b[from])) ++from;
  while (to > from && isBlank(b[to - 1])) --to;
  return b.sliced(from, to - from);
}

bool isAscii(QByteArrayView b) {
  for (char c : b)
    if (uchar(c) >= 0x80) return false;
  return true;
}

// UTF-8 when the bytes are UTF-8, otherwise Latin-1, so that every byte reads
// as a character of its own and none is lost.
QString decode(QByteArrayView b) {
  if (isAscii(b)) return QString::fromLatin1(b);
  QStringDecoder utf8(QStringDecoder::Utf8,
                      QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
  QString text = utf8(b);
  return utf8.hasError() ? QString::fromLatin1(b) : text;
}

// A section or key name as the profile functions compare names: without
// letter case. Names of plain ASCII, which is what files hold, compare
// without making a text of them.
class FoldedName {
 public:
  explicit FoldedName(const QString& name) : folded_(name.toCaseFolded()) {
    if (std::all_of(folded_.cbegin(), folded_.cend(), [](QChar c) { return c.unicode() < 0x80; })) {
      ascii_ = folded_.toLatin1();
      asciiOnly_ = true;
    }
  }
  const QString& folded() const { return folded_; }
  bool matches(QByteArrayView name) const {
    if (!isAscii(name)) return decode(name).toCaseFolded() == folded_;
    if (!asciiOnly_ || name.size() != ascii_.size()) return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
      const char c = name[i];
      if ((c >= 'A' && c <= 'Z' ? char(c + 32) : c) != ascii_[i]) return false;
    }
    return true;
  }

 private:
  QString folded_;
  QByteArray ascii_;
  bool asciiOnly_ = false;
};

// The place of a name among names, added when it is not there yet.
std::size_t slot(std::vector<FoldedName>& names, const QString& name) {
  FoldedName n(name);
  for (std::size_t i = 0; i < names.size(); ++i)
    if (names[i].folded() == n.folded()) return i;
  names.push_back(std::move(n));
  return names.size() - 1;
}

const QByteArray kBom("\xEF\xBB\xBF");

// One line of the file: where it starts and where the next one does, and its
// text without the line end (nor the byte-order mark that may open the file).
struct Line {
  qsizetype at = 0, next = 0;
  QByteArrayView content;
};

// Visits the lines in order until Visit returns false.
template <class F>
void eachLine(const QByteArray& bytes, F&& Visit) {
  const char* const data = bytes.constData();
  const qsizetype size = bytes.size();
  for (qsizetype at = 0; at < size;) {
    if (data[at] == '\n') {  // a blank line, as a file may hold millions of
      if (!Visit(Line{at, at + 1, QByteArrayView(data + at, 0)})) return;
      ++at;
      continue;
    }
    const void* nl = std::memchr(data + at, '\n', std::size_t(size - at));
    const qsizetype next = nl ? static_cast<const char*>(nl) - data + 1 : size;
    qsizetype end = nl ? next - 1 : size;
    if (nl && end > at && data[end - 1] == '\r') --end;
    const qsizetype from = at == 0 && QByteArrayView(data, end).startsWith(kBom) ? kBom.size() : at;
    if (!Visit(Line{at, next, QByteArrayView(data + from, end - from)})) return;
    at = next;
  }
}

// "[name]" with blanks allowed around it; anything after the "]" is ignored.
bool sectionName(QByteArrayView content, QByteArrayView& name) {
  const QByteArrayView t = trimmed(content);
  if (!t.startsWith('[')) return false;
  const qsizetype close = t.indexOf(']');
  if (close < 0) return false;
  name = trimmed(t.sliced(1, close - 1));
  return true;
}

// "name=value", the value untrimmed; comment lines (";" or "#" first) and
// lines without a name are no keys.
bool keyLine(QByteArrayView content, QByteArrayView& name, QByteArrayView& value) {
  const QByteArrayView t = trimmed(content);
  if (t.isEmpty() || t[0] == ';' || t[0] == '#' || t[0] == '[') return false;
  const qsizetype equals = content.indexOf('=');
  if (equals < 0) return false;
  name = trimmed(content.first(equals));
  value = content.sliced(equals + 1);
  return !name.isEmpty();
}

// Visits the lines with the index of the section among Sections that each
// lies in (-1 for other sections and the lines before the first one), and
// whether it is that section's header.
template <class F>
void eachLineIn(const QByteArray& bytes, const std::vector<FoldedName>& Sections, F&& Visit) {
  int in = -1;
  eachLine(bytes, [&](const Line& line) {
    QByteArrayView name;
    const bool header = !line.content.isEmpty() && sectionName(line.content, name);
    if (header) {
      in = -1;
      for (std::size_t i = 0; in < 0 && i < Sections.size(); ++i)
        if (Sections[i].matches(name)) in = int(i);
    }
    return Visit(line, in, header);
  });
}

// New bytes made from the old ones in one pass: runs of old bytes copied
// whole, new text put between them.
class Rewrite {
 public:
  Rewrite(const QByteArray& from, const QByteArray& eol, qsizetype extra) : from_(from), eol_(eol) {
    out_.reserve(from.size() + extra);
  }
  void copyTo(qsizetype at) {
    out_.append(from_.constData() + done_, at - done_);
    done_ = at;
  }
  void skipTo(qsizetype at) { done_ = at; }
  void put(QByteArrayView text) { out_.append(text); }
  // Whole lines; the line before them gets the line end it may lack (only
  // the file's last line can).
  void putLines(QByteArrayView text) {
    if (!out_.isEmpty() && !out_.endsWith('\n')) out_.append(eol_);
    out_.append(text);
  }
  // A new section after everything else, with one blank line before it.
  void putSection(const QString& name, QByteArrayView lines) {
    copyTo(from_.size());
    if (!out_.isEmpty()) {
      putLines({});
      if (!lastLineBlank()) out_.append(eol_);
    }
    out_.append('[' + name.toUtf8() + ']');
    out_.append(eol_);
    out_.append(lines);
  }
  QByteArray finish() {
    copyTo(from_.size());
    return std::move(out_);
  }

 private:
  // Of the lines made so far, which end with a line end.
  bool lastLineBlank() const {
    const qsizetype end = out_.size() - 1;
    qsizetype start = end;
    while (start > 0 && out_[start - 1] != '\n') --start;
    QByteArrayView line(out_.constData() + start, end - start);
    if (start == 0 && line.startsWith(kBom)) line = line.sliced(kBom.size());
    return trimmed(line).isEmpty();
  }

  const QByteArray& from_;
  const QByteArray& eol_;
  QByteArray out_;
  qsizetype done_ = 0;
};

QString reasonOf(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

QString notRegular() { return QStringLiteral("not a regular file"); }

// Reads to the end, also when the file has grown since its size was taken.
QString readToEnd(int fd, qsizetype size, QByteArray& bytes) {
  bytes = QByteArray(size, Qt::Uninitialized);
  qsizetype done = 0;
  for (;;) {
    char more[65536];
    const bool full = done == bytes.size();
    const ssize_t n =
        ::read(fd, full ? more : bytes.data() + done, full ? sizeof more : std::size_t(bytes.size() - done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return reasonOf(errno);
    if (n == 0) break;
    if (full) bytes.append(more, n);
    done += n;
  }
  bytes.truncate(done);
  return {};
}

// The file's bytes; what kept them from being read, or nothing when they were
// read or the file does not exist.
QString readFile(const QString& name, QByteArray& bytes) {
  const QByteArray path = QFile::encodeName(name);
  struct stat st {};
  if (::stat(path.constData(), &st) != 0) return errno == ENOENT || errno == ENOTDIR ? QString() : reasonOf(errno);
  if (!S_ISREG(st.st_mode)) return notRegular();
  // Should a fifo take the file's place meanwhile, its open does not wait.
  const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT ? QString() : reasonOf(errno);
  QString error;
  if (::fstat(fd, &st) != 0)
    error = reasonOf(errno);
  else if (!S_ISREG(st.st_mode))
    error = notRegular();
  else
    error = readToEnd(fd, qsizetype(st.st_size), bytes);
  ::close(fd);
  if (!error.isEmpty()) bytes.clear();
  return error;
}

// Writes Data to a new file beside Path, flushes it to disk and renames it
// over Path, so that a reader sees the old file or the new one, never a part.
bool replaceAtomically(const QString& Path, const QByteArray& Data) {
  QByteArray target = QFile::encodeName(Path);
  // A symbolic link stays a link; the file it names is replaced.
  if (char* real = ::realpath(target.constData(), nullptr)) {
    target = real;
    std::free(real);
  }
  struct stat old {};
  const bool existed = ::stat(target.constData(), &old) == 0;
  // The rename would ignore the file's own permissions: only a regular file
  // that may be written where it is gets replaced.
  if (existed && (!S_ISREG(old.st_mode) || ::faccessat(AT_FDCWD, target.constData(), W_OK, AT_EACCESS) != 0))
    return false;
  QByteArray temp;
  int fd = -1;
  for (int attempt = 0; fd < 0 && attempt < 16; ++attempt) {
    temp = target + ".tmp" + QByteArray::number(QRandomGenerator::global()->generate(), 16);
    fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) return false;
  }
  if (fd < 0) return false;
  bool ok = true;
  for (qsizetype done = 0; ok && done < Data.size();) {
    const ssize_t n = ::write(fd, Data.constData() + done, std::size_t(Data.size() - done));
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    done += n;
  }
  if (ok && existed) (void)::fchmod(fd, old.st_mode & 07777);
  ok = ok && ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  ok = ok && ::rename(temp.constData(), target.constData()) == 0;
  if (!ok) {
    ::unlink(temp.constData());
    return false;
  }
  const qsizetype slash = target.lastIndexOf('/');
  const QByteArray folder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : target.first(slash);
  const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    (void)::fsync(dir);  // the rename itself reaches the disk
    ::close(dir);
  }
  return true;
}

// Decimal, or hexadecimal after "0x", with a sign; the text already trimmed.
bool parseNumber(QByteArrayView t, int& Value) {
  if (t.isEmpty()) return false;
  bool neg = false;
  if (t[0] == '-' || t[0] == '+') {
    neg = t[0] == '-';
    t = t.sliced(1);
  }
  qint64 v = 0;
  if (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) {
    quint64 h = 0;
    for (char c : t.sliced(2)) {
      const int digit = c >= '0' && c <= '9'   ? c - '0'
                        : c >= 'a' && c <= 'f' ? c - 'a' + 10
                        : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                               : -1;
      if (digit < 0) return false;
      h = h * 16 + quint64(digit);
      if (h > 0xFFFFFFFFull) return false;
    }
    v = qint64(qint32(quint32(h)));  // hexadecimal wraps as a 32-bit pattern
  } else {
    if (t.isEmpty()) return false;
    for (char c : t) {
      if (c < '0' || c > '9') return false;
      v = v * 10 + (c - '0');
      if (v > qint64(INT32_MAX) + 1) return false;
    }
  }
  if (neg) v = -v;
  if (v > INT32_MAX || v < INT32_MIN) return false;
  Value = int(v);
  return true;
}

}  // namespace

struct TIniFile::Document {
  QByteArray bytes;
  QByteArray eol = "\n";  // new lines end as the file's first line does
  QString readError;      // the file exists but could not be read: never write over it
  bool dirty = false;

  void take(QByteArray changed) {
    if (changed == bytes) return;
    bytes = std::move(changed);
    dirty = true;
  }
};

TIniFile::TIniFile(const QString& FileName) : fileName_(FileName) {}
TIniFile::~TIniFile() = default;
TIniFile::TIniFile(TIniFile&&) noexcept = default;
TIniFile& TIniFile::operator=(TIniFile&&) noexcept = default;

TIniFile::Document& TIniFile::doc() const {
  if (doc_) return *doc_;
  auto d = std::make_unique<Document>();
  d->readError = readFile(fileName_, d->bytes);
  const qsizetype nl = d->bytes.indexOf('\n');
  if (nl > 0 && d->bytes[nl - 1] == '\r') d->eol = "\r\n";
  doc_ = std::move(d);
  return *doc_;
}

QString TIniFile::ReadError() const { return doc().readError; }

void TIniFile::RaiseReadError() const {
  const QString why = ReadError();
  if (!why.isEmpty()) throw Exception(QStringLiteral("Unable to read %1: %2").arg(fileName_, why));
}

QString TIniFile::Text(QByteArrayView Bytes) { return decode(Bytes); }

bool TIniFile::ParseInteger(QByteArrayView Text, int& Value) {
  if (!isAscii(Text)) return ParseInteger(decode(Text), Value);
  qsizetype from = 0, to = Text.size();
  while (from < to && (isBlank(Text[from]) || Text[from] == '\n')) ++from;
  while (to > from && (isBlank(Text[to - 1]) || Text[to - 1] == '\n')) --to;
  return parseNumber(Text.sliced(from, to - from), Value);
}

bool TIniFile::ParseInteger(const QString& Text, int& Value) {
  const QString t = Text.trimmed();
  if (!std::all_of(t.cbegin(), t.cend(), [](QChar c) { return c.unicode() < 0x80; })) return false;
  return parseNumber(t.toLatin1(), Value);
}

std::vector<std::optional<QByteArray>> TIniFile::ReadValues(const std::vector<Key>& Keys) const {
  const Document& d = doc();
  std::vector<FoldedName> sections;
  std::vector<std::vector<std::pair<FoldedName, std::size_t>>> wanted;
  for (std::size_t i = 0; i < Keys.size(); ++i) {
    const std::size_t s = slot(sections, Keys[i].first);
    wanted.resize(sections.size());
    wanted[s].emplace_back(FoldedName(Keys[i].second), i);
  }
  std::vector<std::optional<QByteArray>> values(Keys.size());
  std::size_t left = Keys.size();
  if (!left) return values;
  eachLineIn(d.bytes, sections, [&](const Line& line, int s, bool header) {
    QByteArrayView name, value;
    if (s < 0 || header || !keyLine(line.content, name, value)) return true;
    for (auto& [key, i] : wanted[std::size_t(s)])
      if (!values[i] && key.matches(name)) {
        values[i] = trimmed(value).toByteArray();
        --left;
      }
    return left > 0;
  });
  return values;
}

void TIniFile::ForEachKey(const QString& Section,
                          const std::function<void(QByteArrayView, QByteArrayView)>& Visit) const {
  const std::vector<FoldedName> sections{FoldedName(Section)};
  eachLineIn(doc().bytes, sections, [&](const Line& line, int s, bool header) {
    QByteArrayView name, value;
    if (s == 0 && !header && keyLine(line.content, name, value)) Visit(name, trimmed(value));
    return true;
  });
}

QString TIniFile::ReadString(const QString& Section, const QString& Ident, const QString& Default) const {
  const auto value = ReadValues({{Section, Ident}}).front();
  return value ? decode(*value) : Default;
}

int TIniFile::ReadInteger(const QString& Section, const QString& Ident, int Default) const {
  const auto text = ReadValues({{Section, Ident}}).front();
  int v = Default;
  return text && ParseInteger(*text, v) ? v : Default;
}

bool TIniFile::ReadBool(const QString& Section, const QString& Ident, bool Default) const {
  return ReadInteger(Section, Ident, Default ? 1 : 0) != 0;
}

bool TIniFile::SectionExists(const QString& Section) const {
  bool found = false;
  const std::vector<FoldedName> sections{FoldedName(Section)};
  eachLineIn(doc().bytes, sections, [&](const Line&, int s, bool header) {
    found = s == 0 && header;
    return !found;
  });
  return found;
}

bool TIniFile::ValueExists(const QString& Section, const QString& Ident) const {
  return ReadValues({{Section, Ident}}).front().has_value();
}

QStringList TIniFile::ReadSection(const QString& Section) const {
  QStringList names;
  ForEachKey(Section, [&](QByteArrayView name, QByteArrayView) { names << decode(name); });
  return names;
}

TIniFile::Values TIniFile::ReadSectionValues(const QString& Section) const {
  Values values;
  ForEachKey(Section,
             [&](QByteArrayView name, QByteArrayView value) { values.emplace_back(decode(name), decode(value)); });
  return values;
}

void TIniFile::WriteString(const QString& Section, const QString& Ident, const QString& Value) {
  WriteStrings({{Section, Ident, Value}});
}

void TIniFile::WriteInteger(const QString& Section, const QString& Ident, int Value) {
  WriteString(Section, Ident, QString::number(Value));
}

void TIniFile::WriteBool(const QString& Section, const QString& Ident, bool Value) {
  WriteString(Section, Ident, Value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TIniFile::WriteStrings(const std::vector<Write>& Writes) {
  Document& d = doc();
  struct Pending {
    FoldedName name;
    QString ident, text;
    QByteArray value;
    bool found = false;
  };
  struct Section {
    QString name;
    std::vector<Pending> keys;
    int places = 0;          // headers of that name met so far
    qsizetype insertAt = 0;  // after the last key of its first place, or after its header
  };
  std::vector<FoldedName> names;
  std::vector<Section> sections;
  for (const Write& w : Writes) {
    QByteArray value = w.Value.toUtf8();
    // A line break would make a value of two lines.
    if (value.contains('\n') || value.contains('\r')) writeFailed(fileName_);
    const std::size_t s = slot(names, w.Section);
    if (s == sections.size()) sections.push_back({w.Section, {}});
    std::vector<Pending>& keys = sections[s].keys;
    FoldedName name(w.Ident);
    const auto same =
        std::find_if(keys.begin(), keys.end(), [&](const Pending& k) { return k.name.folded() == name.folded(); });
    if (same == keys.end()) {
      keys.push_back({std::move(name), w.Ident, w.Value, std::move(value)});
    } else {
      same->text = w.Value;
      same->value = std::move(value);
    }
  }

  struct Edit {
    qsizetype at, removed;
    QByteArray text;
    bool lines;
  };
  std::vector<Edit> edits;
  eachLineIn(d.bytes, names, [&](const Line& line, int s, bool header) {
    if (s < 0) return true;
    Section& sec = sections[std::size_t(s)];
    if (header) {
      if (++sec.places == 1) sec.insertAt = line.next;
      return true;
    }
    QByteArrayView name, value;
    if (!keyLine(line.content, name, value)) return true;
    if (sec.places == 1) sec.insertAt = line.next;
    for (Pending& k : sec.keys) {
      if (k.found || !k.name.matches(name)) continue;
      k.found = true;
      // A value that reads back as it is keeps its bytes, Latin-1 ones too.
      if (value != k.value && decode(trimmed(value)) != k.text)
        edits.push_back({value.data() - d.bytes.constData(), value.size(), k.value, false});
      break;
    }
    return true;
  });

  std::vector<std::pair<QString, QByteArray>> appended;
  qsizetype extra = 0;
  for (const Section& sec : sections) {
    QByteArray lines;
    for (const Pending& k : sec.keys)
      if (!k.found) lines += k.ident.toUtf8() + '=' + k.value + d.eol;
    if (lines.isEmpty()) continue;
    extra += lines.size() + sec.name.size() * 3 + 8;
    if (sec.places > 0)
      edits.push_back({sec.insertAt, 0, std::move(lines), true});
    else
      appended.emplace_back(sec.name, std::move(lines));
  }
  if (edits.empty() && appended.empty()) return;
  for (const Edit& e : edits) extra += e.text.size();
  std::stable_sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) { return a.at < b.at; });
  Rewrite out(d.bytes, d.eol, extra);
  for (const Edit& e : edits) {
    out.copyTo(e.at);
    if (e.lines)
      out.putLines(e.text);
    else
      out.put(e.text);
    out.skipTo(e.at + e.removed);
  }
  for (const auto& [name, lines] : appended) out.putSection(name, lines);
  d.take(out.finish());
}

void TIniFile::DeleteKey(const QString& Section, const QString& Ident) {
  Document& d = doc();
  const std::vector<FoldedName> sections{FoldedName(Section)};
  const FoldedName key(Ident);
  qsizetype at = -1, next = -1;
  eachLineIn(d.bytes, sections, [&](const Line& line, int s, bool header) {
    QByteArrayView name, value;
    if (s != 0 || header || !keyLine(line.content, name, value) || !key.matches(name)) return true;
    at = line.at;
    next = line.next;
    return false;
  });
  if (at < 0) return;
  Rewrite out(d.bytes, d.eol, 0);
  out.copyTo(at);
  out.skipTo(next);
  d.take(out.finish());
}

void TIniFile::EraseSection(const QString& Section) {
  Document& d = doc();
  if (!SectionExists(Section)) return;
  const std::vector<FoldedName> sections{FoldedName(Section)};
  Rewrite out(d.bytes, d.eol, 0);
  eachLineIn(d.bytes, sections, [&](const Line& line, int s, bool) {
    if (s == 0) {
      out.copyTo(line.at);
      out.skipTo(line.next);
    }
    return true;
  });
  d.take(out.finish());
}

void TIniFile::ReplaceSection(const QString& Section, const Values& Entries) {
  QByteArray lines;
  for (const auto& [key, value] : Entries) {
    const QByteArray text = key.toUtf8() + '=' + value.toUtf8();
    if (text.contains('\n')) writeFailed(fileName_);
    lines += text + '\n';
  }
  ReplaceSectionLines(Section, std::move(lines));
}

void TIniFile::ReplaceSectionLines(const QString& Section, QByteArray Lines) {
  Document& d = doc();
  // A line break of its own would end a value early.
  if (Lines.contains('\r') || (!Lines.isEmpty() && !Lines.endsWith('\n'))) writeFailed(fileName_);
  if (d.eol != "\n") Lines.replace('\n', d.eol);
  const QByteArray& lines = Lines;
  const std::vector<FoldedName> sections{FoldedName(Section)};
  // The keys go where the first key of the section's first place was, or
  // right after its header.
  qsizetype at = -1;
  int places = 0;
  eachLineIn(d.bytes, sections, [&](const Line& line, int s, bool header) {
    QByteArrayView name, value;
    if (s != 0) return true;
    if (header) {
      if (++places == 1) at = line.next;
      return true;
    }
    if (places > 1 || !keyLine(line.content, name, value)) return true;
    at = line.at;
    return false;
  });
  Rewrite out(d.bytes, d.eol, lines.size() + Section.size() * 3 + 8);
  if (!places) {
    out.putSection(Section, lines);
    d.take(out.finish());
    return;
  }
  bool put = false;
  eachLineIn(d.bytes, sections, [&](const Line& line, int s, bool header) {
    if (line.at == at) {
      out.copyTo(at);
      out.putLines(lines);
      put = true;
    }
    QByteArrayView name, value;
    if (s == 0 && !header && keyLine(line.content, name, value)) {
      out.copyTo(line.at);
      out.skipTo(line.next);
    }
    return true;
  });
  if (!put) {
    out.copyTo(d.bytes.size());
    out.putLines(lines);
  }
  d.take(out.finish());
}

void TIniFile::UpdateFile() {
  if (!doc_ || !doc_->dirty) return;
  if (!doc_->readError.isEmpty() || !replaceAtomically(fileName_, doc_->bytes)) writeFailed(fileName_);
  doc_->dirty = false;
}
