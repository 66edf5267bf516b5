#include "IniFile.h"

#include <SimpleIni.h>
#include <QFile>
#include <QSaveFile>

#include <list>

#include "platform/Exception.h"

namespace {

std::string u8(const QString& s) { return s.toStdString(); }
QString qs(const char* s) { return QString::fromUtf8(s); }

void configure(CSimpleIniA& ini) {
  ini.SetUnicode(false);  // bytes pass through as they are, no byte-order mark
  ini.SetMultiKey(false);
  ini.SetMultiLine(false);
  ini.SetSpaces(false);  // key=value
  ini.SetQuotes(false);
}

// Reads the file as it is now; a missing or unreadable file reads as empty.
void load(CSimpleIniA& ini, const QString& path) {
  configure(ini);
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return;
  const QByteArray data = f.readAll();
  ini.LoadData(data.constData(), size_t(data.size()));
}

[[noreturn]] void writeFailed(const QString& path) {
  throw Exception(QStringLiteral("Unable to write to %1").arg(path));
}

void store(CSimpleIniA& ini, const QString& path) {
  std::string text;
  if (ini.Save(text) < 0) writeFailed(path);
  // One blank line between sections, not the library's two.
  for (std::size_t at; (at = text.find("\n\n\n")) != std::string::npos;) text.erase(at, 1);
  // Temporary file beside it, then rename: a failing write leaves the old file whole.
  QSaveFile out(path);
  if (!out.open(QIODevice::WriteOnly)) writeFailed(path);
  if (out.write(text.data(), qint64(text.size())) != qint64(text.size())) {
    out.cancelWriting();
    writeFailed(path);
  }
  if (!out.commit()) writeFailed(path);
}

std::list<CSimpleIniA::Entry> orderedKeys(const CSimpleIniA& ini, const char* section) {
  std::list<CSimpleIniA::Entry> keys;
  ini.GetAllKeys(section, keys);
  keys.sort(CSimpleIniA::Entry::LoadOrder());
  return keys;
}

}  // namespace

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
  CSimpleIniA ini;
  load(ini, fileName_);
  const char* v = ini.GetValue(u8(Section).c_str(), u8(Ident).c_str(), nullptr);
  return v ? qs(v) : Default;
}

int TIniFile::ReadInteger(const QString& Section, const QString& Ident, int Default) const {
  int v = Default;
  if (!ParseInteger(ReadString(Section, Ident, QString()), v)) return Default;
  return v;
}

bool TIniFile::ReadBool(const QString& Section, const QString& Ident, bool Default) const {
  return ReadInteger(Section, Ident, Default ? 1 : 0) != 0;
}

bool TIniFile::SectionExists(const QString& Section) const {
  CSimpleIniA ini;
  load(ini, fileName_);
  return ini.GetSectionSize(u8(Section).c_str()) >= 0;
}

bool TIniFile::ValueExists(const QString& Section, const QString& Ident) const {
  CSimpleIniA ini;
  load(ini, fileName_);
  return ini.GetValue(u8(Section).c_str(), u8(Ident).c_str(), nullptr) != nullptr;
}

QStringList TIniFile::ReadSection(const QString& Section) const {
  QStringList names;
  for (const auto& kv : ReadSectionValues(Section)) names << kv.first;
  return names;
}

TIniFile::Values TIniFile::ReadSectionValues(const QString& Section) const {
  CSimpleIniA ini;
  load(ini, fileName_);
  Values values;
  const std::string section = u8(Section);
  for (const auto& key : orderedKeys(ini, section.c_str()))
    values.emplace_back(qs(key.pItem), qs(ini.GetValue(section.c_str(), key.pItem, "")));
  return values;
}

void TIniFile::WriteString(const QString& Section, const QString& Ident, const QString& Value) {
  CSimpleIniA ini;
  load(ini, fileName_);
  if (ini.SetValue(u8(Section).c_str(), u8(Ident).c_str(), u8(Value).c_str()) < 0) writeFailed(fileName_);
  store(ini, fileName_);
}

void TIniFile::WriteInteger(const QString& Section, const QString& Ident, int Value) {
  WriteString(Section, Ident, QString::number(Value));
}

void TIniFile::WriteBool(const QString& Section, const QString& Ident, bool Value) {
  WriteString(Section, Ident, Value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TIniFile::DeleteKey(const QString& Section, const QString& Ident) {
  CSimpleIniA ini;
  load(ini, fileName_);
  if (ini.Delete(u8(Section).c_str(), u8(Ident).c_str(), false)) store(ini, fileName_);
}

void TIniFile::EraseSection(const QString& Section) {
  CSimpleIniA ini;
  load(ini, fileName_);
  if (ini.Delete(u8(Section).c_str(), nullptr)) store(ini, fileName_);
}

void TIniFile::ReplaceSection(const QString& Section, const Values& Entries) {
  CSimpleIniA ini;
  load(ini, fileName_);
  const std::string section = u8(Section);
  // Keys are removed one by one so the section itself keeps its place.
  std::list<std::string> old;
  for (const auto& key : orderedKeys(ini, section.c_str())) old.emplace_back(key.pItem);
  for (const std::string& key : old) ini.Delete(section.c_str(), key.c_str(), false);
  if (ini.GetSectionSize(section.c_str()) < 0) ini.SetValue(section.c_str(), nullptr, nullptr);
  for (const auto& kv : Entries)
    if (ini.SetValue(section.c_str(), u8(kv.first).c_str(), u8(kv.second).c_str()) < 0) writeFailed(fileName_);
  store(ini, fileName_);
}
