#include "IniFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QRandomGenerator>
#include <QStringDecoder>
#include <cerrno>
#include <cstdint>
#include <cstdlib>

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

// UTF-8 when the bytes are UTF-8, otherwise Latin-1, so that every byte reads
// as a character of its own and none is lost.
QString decode(QByteArrayView b) {
  bool ascii = true;
  for (char c : b)
    if (uchar(c) >= 0x80) {
      ascii = false;
      break;
    }
  if (ascii) return QString::fromLatin1(b);
  QStringDecoder utf8(QStringDecoder::Utf8,
                      QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
  QString text = utf8(b);
  return utf8.hasError() ? QString::fromLatin1(b) : text;
}

QString folded(const QString& name) { return name.toCaseFolded(); }

// "[name]" with blanks allowed around it; anything after the "]" is ignored.
bool sectionName(QByteArrayView content, QByteArrayView& name) {
  const QByteArrayView t = trimmed(content);
  if (!t.startsWith('[')) return false;
  const qsizetype close = t.indexOf(']');
  if (close < 0) return false;
  name = trimmed(t.sliced(1, close - 1));
  return true;
}

// "name=value"; comment lines (";" or "#" first) and lines without a name are no keys.
bool keyLine(QByteArrayView content, QByteArrayView& name, qsizetype& equals) {
  const QByteArrayView t = trimmed(content);
  if (t.isEmpty() || t[0] == ';' || t[0] == '#' || t[0] == '[') return false;
  equals = content.indexOf('=');
  if (equals < 0) return false;
  name = trimmed(content.first(equals));
  return !name.isEmpty();
}

const QByteArray kBom("\xEF\xBB\xBF");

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

}  // namespace

// The file as its lines, each a slice of `bytes` with its own line end. Lines
// that writes make are appended to `bytes` and the slices point there.
struct TIniFile::Document {
  struct Line {
    qsizetype at = 0;
    qsizetype size = 0;  // with the line end
    qsizetype end = 0;   // bytes of the line end
  };
  struct Section {
    bool named = false;  // the lines before the first section have no header
    Line header;
    QString name;  // folded
    std::vector<Line> lines;
    // Built at first use: the line of each key's first occurrence, and the last key line.
    bool indexed = false;
    QHash<QString, int> keys;
    int lastKey = -1;
  };

  QByteArray bytes;
  std::vector<Section> sections;
  QHash<QString, std::vector<int>> byName;
  QByteArray eol = "\n";
  bool dirty = false;
  bool unreadable = false;  // exists but could not be read: never overwrite it

  QByteArrayView content(const Line& l) const {
    QByteArrayView c(bytes.constData() + l.at, l.size - l.end);
    if (l.at == 0 && c.startsWith(kBom)) c = c.sliced(kBom.size());
    return c;
  }

  void parse() {
    sections.emplace_back();
    bool eolFound = false;
    for (qsizetype pos = 0; pos < bytes.size();) {
      const qsizetype nl = bytes.indexOf('\n', pos);
      const qsizetype next = nl < 0 ? bytes.size() : nl + 1;
      const qsizetype contentEnd = nl < 0 ? next : (nl > pos && bytes[nl - 1] == '\r' ? nl - 1 : nl);
      const Line line{pos, next - pos, next - contentEnd};
      if (!eolFound && nl >= 0) {
        eol = bytes.sliced(contentEnd, next - contentEnd);  // new lines end as the file's first does
        eolFound = true;
      }
      QByteArrayView name;
      if (sectionName(content(line), name)) {
        Section s;
        s.named = true;
        s.header = line;
        s.name = folded(decode(name));
        byName[s.name].push_back(int(sections.size()));
        sections.push_back(std::move(s));
      } else {
        sections.back().lines.push_back(line);
      }
      pos = next;
    }
  }

  void rebuildNames() {
    byName.clear();
    for (int i = 0; i < int(sections.size()); ++i)
      if (sections[std::size_t(i)].named) byName[sections[std::size_t(i)].name].push_back(i);
  }

  Section& index(Section& s) {
    if (s.indexed) return s;
    s.keys.clear();
    s.lastKey = -1;
    for (int i = 0; i < int(s.lines.size()); ++i) {
      QByteArrayView name;
      qsizetype equals;
      if (!keyLine(content(s.lines[std::size_t(i)]), name, equals)) continue;
      const QString key = folded(decode(name));
      if (!s.keys.contains(key)) s.keys.insert(key, i);
      s.lastKey = i;
    }
    s.indexed = true;
    return s;
  }

  const std::vector<int>* sectionsNamed(const QString& Name) const {
    const auto it = byName.constFind(folded(Name));
    return it == byName.cend() ? nullptr : &it.value();
  }

  // The first line of the key in the sections of that name.
  bool find(const QString& Name, const QString& Ident, int& section, int& line) {
    const std::vector<int>* all = sectionsNamed(Name);
    if (!all) return false;
    const QString key = folded(Ident);
    for (int s : *all) {
      const auto& keys = index(sections[std::size_t(s)]).keys;
      const auto it = keys.constFind(key);
      if (it == keys.cend()) continue;
      section = s;
      line = it.value();
      return true;
    }
    return false;
  }

  // The untrimmed bytes after the "=".
  QByteArrayView rawValue(const Line& l) const {
    const QByteArrayView c = content(l);
    return c.sliced(c.indexOf('=') + 1);
  }

  Line newLine(const QByteArray& text, QByteArrayView end) {
    const Line l{bytes.size(), text.size() + end.size(), end.size()};
    bytes += text;
    bytes += end;
    return l;
  }

  // Only the file's last line can lack a line end; a line put after it needs one.
  void endLine(Line& l) {
    if (l.end) return;
    const QByteArray text = QByteArrayView(bytes.constData() + l.at, l.size).toByteArray();
    l = newLine(text, eol);
  }

  Line* lastLine() {
    for (auto s = sections.rbegin(); s != sections.rend(); ++s) {
      if (!s->lines.empty()) return &s->lines.back();
      if (s->named) return &s->header;
    }
    return nullptr;
  }

  int section(const QString& Name) {
    if (const std::vector<int>* all = sectionsNamed(Name)) return all->front();
    if (Line* last = lastLine()) {
      endLine(*last);
      // One blank line between the last section and the new one.
      if (!trimmed(content(*last)).isEmpty()) sections.back().lines.push_back(newLine(QByteArray(), eol));
    }
    Section s;
    s.named = true;
    s.header = newLine('[' + Name.toUtf8() + ']', eol);
    s.name = folded(Name);
    s.indexed = true;
    byName[s.name].push_back(int(sections.size()));
    sections.push_back(std::move(s));
    return int(sections.size()) - 1;
  }

  // New key lines after the last key of the section, or after its header;
  // only lines that are no keys follow there, so the key index stays right.
  void insert(Section& s, int at, std::vector<Line> lines) {
    if (lines.empty()) return;
    endLine(at == 0 ? s.header : s.lines[std::size_t(at - 1)]);
    s.lines.insert(s.lines.begin() + at, lines.begin(), lines.end());
  }
};

TIniFile::TIniFile(const QString& FileName) : fileName_(FileName) {}
TIniFile::~TIniFile() = default;
TIniFile::TIniFile(TIniFile&&) noexcept = default;
TIniFile& TIniFile::operator=(TIniFile&&) noexcept = default;

TIniFile::Document& TIniFile::doc() const {
  if (doc_) return *doc_;
  doc_ = std::make_unique<Document>();
  QFile f(fileName_);
  if (f.open(QIODevice::ReadOnly)) {
    doc_->bytes = f.readAll();
    doc_->unreadable = f.error() != QFileDevice::NoError;
  } else {
    doc_->unreadable = f.exists();
  }
  if (doc_->unreadable) doc_->bytes.clear();
  doc_->parse();
  return *doc_;
}

bool TIniFile::ParseInteger(const QString& Text, int& Value) {
  QString t = Text.trimmed();
  if (t.isEmpty()) return false;
  bool neg = false;
  if (t.startsWith('-') || t.startsWith('+')) {
    neg = t.startsWith('-');
    t = t.mid(1);
  }
  bool ok = false;
  qint64 v = 0;
  if (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) {
    const quint64 h = t.mid(2).toULongLong(&ok, 16);
    if (!ok || h > 0xFFFFFFFFull) return false;
    v = qint64(qint32(quint32(h)));  // hexadecimal wraps as a 32-bit pattern
  } else {
    for (QChar c : t)
      if (!c.isDigit()) return false;
    v = t.toLongLong(&ok, 10);
    if (!ok) return false;
  }
  if (neg) v = -v;
  if (v > INT32_MAX || v < INT32_MIN) return false;
  Value = int(v);
  return true;
}

QString TIniFile::ReadString(const QString& Section, const QString& Ident, const QString& Default) const {
  Document& d = doc();
  int s, l;
  if (!d.find(Section, Ident, s, l)) return Default;
  QString value = decode(trimmed(d.rawValue(d.sections[std::size_t(s)].lines[std::size_t(l)])));
  if (value.size() > MaxValueLength)
    value.truncate(value[MaxValueLength - 1].isHighSurrogate() ? MaxValueLength - 1 : MaxValueLength);
  return value;
}

int TIniFile::ReadInteger(const QString& Section, const QString& Ident, int Default) const {
  int v = Default;
  if (!ParseInteger(ReadString(Section, Ident, QString()), v)) return Default;
  return v;
}

bool TIniFile::ReadBool(const QString& Section, const QString& Ident, bool Default) const {
  return ReadInteger(Section, Ident, Default ? 1 : 0) != 0;
}

bool TIniFile::SectionExists(const QString& Section) const { return doc().sectionsNamed(Section) != nullptr; }

bool TIniFile::ValueExists(const QString& Section, const QString& Ident) const {
  int s, l;
  return doc().find(Section, Ident, s, l);
}

QStringList TIniFile::ReadSection(const QString& Section) const {
  QStringList names;
  for (const auto& kv : ReadSectionValues(Section)) names << kv.first;
  return names;
}

TIniFile::Values TIniFile::ReadSectionValues(const QString& Section) const {
  Document& d = doc();
  Values values;
  const std::vector<int>* all = d.sectionsNamed(Section);
  if (!all) return values;
  for (int s : *all)
    for (const Document::Line& l : d.sections[std::size_t(s)].lines) {
      QByteArrayView name;
      qsizetype equals;
      const QByteArrayView c = d.content(l);
      if (keyLine(c, name, equals)) values.emplace_back(decode(name), decode(trimmed(c.sliced(equals + 1))));
    }
  return values;
}

void TIniFile::WriteString(const QString& Section, const QString& Ident, const QString& Value) {
  Document& d = doc();
  const QByteArray value = Value.toUtf8();
  // A line break would make a value of two lines.
  if (value.contains('\n') || value.contains('\r')) writeFailed(fileName_);
  int s, l;
  if (d.find(Section, Ident, s, l)) {
    Document::Line& line = d.sections[std::size_t(s)].lines[std::size_t(l)];
    const QByteArrayView old = d.rawValue(line);
    // A value that reads back as it is keeps its bytes, Latin-1 ones too.
    if (old == value || decode(trimmed(old)) == Value) return;
    const QByteArrayView c = d.content(line);
    const QByteArray text = c.first(c.indexOf('=') + 1).toByteArray() + value;
    const QByteArray end = QByteArrayView(d.bytes.constData() + line.at + line.size - line.end, line.end).toByteArray();
    line = d.newLine(text, end);
  } else {
    Document::Section& sec = d.index(d.sections[std::size_t(d.section(Section))]);
    const int at = sec.lastKey + 1;
    d.insert(sec, at, {d.newLine(Ident.toUtf8() + '=' + value, d.eol)});
    sec.keys.insert(folded(Ident), at);
    sec.lastKey = at;
  }
  d.dirty = true;
}

void TIniFile::WriteInteger(const QString& Section, const QString& Ident, int Value) {
  WriteString(Section, Ident, QString::number(Value));
}

void TIniFile::WriteBool(const QString& Section, const QString& Ident, bool Value) {
  WriteString(Section, Ident, Value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TIniFile::DeleteKey(const QString& Section, const QString& Ident) {
  Document& d = doc();
  int s, l;
  if (!d.find(Section, Ident, s, l)) return;
  Document::Section& sec = d.sections[std::size_t(s)];
  sec.lines.erase(sec.lines.begin() + l);
  sec.indexed = false;
  d.dirty = true;
}

void TIniFile::EraseSection(const QString& Section) {
  Document& d = doc();
  const std::vector<int>* all = d.sectionsNamed(Section);
  if (!all) return;
  for (auto it = all->rbegin(); it != all->rend(); ++it) d.sections.erase(d.sections.begin() + *it);
  d.rebuildNames();
  d.dirty = true;
}

void TIniFile::ReplaceSection(const QString& Section, const Values& Entries) {
  Document& d = doc();
  const int first = d.section(Section);
  int at = -1;  // where the first key line was
  for (int s : *d.sectionsNamed(Section)) {
    Document::Section& sec = d.sections[std::size_t(s)];
    std::vector<Document::Line> kept;
    kept.reserve(sec.lines.size());
    for (const Document::Line& l : sec.lines) {
      QByteArrayView name;
      qsizetype equals;
      if (!keyLine(d.content(l), name, equals))
        kept.push_back(l);
      else if (s == first && at < 0)
        at = int(kept.size());
    }
    sec.lines = std::move(kept);
    sec.indexed = false;
  }
  std::vector<Document::Line> lines;
  lines.reserve(Entries.size());
  for (const auto& [key, value] : Entries) {
    const QByteArray text = key.toUtf8() + '=' + value.toUtf8();
    if (text.contains('\n') || text.contains('\r')) writeFailed(fileName_);
    lines.push_back(d.newLine(text, d.eol));
  }
  d.insert(d.sections[std::size_t(first)], std::max(at, 0), std::move(lines));
  d.dirty = true;
}

void TIniFile::UpdateFile() {
  if (!doc_ || !doc_->dirty) return;
  const Document& d = *doc_;
  if (d.unreadable) writeFailed(fileName_);
  QByteArray out;
  auto put = [&](const Document::Line& l) { out.append(d.bytes.constData() + l.at, l.size); };
  qsizetype size = 0;
  for (const Document::Section& s : d.sections) {
    size += s.header.size;
    for (const Document::Line& l : s.lines) size += l.size;
  }
  out.reserve(size);
  for (const Document::Section& s : d.sections) {
    if (s.named) put(s.header);
    for (const Document::Line& l : s.lines) put(l);
  }
  if (!replaceAtomically(fileName_, out)) writeFailed(fileName_);
  doc_->dirty = false;
}
