#pragma once
// INI text files edited in place. The file is read once, at the first read or
// write, and kept as its lines; writes change those lines and UpdateFile()
// replaces the file with them in one atomic write. Every byte that no write
// touches stays as it was: comments, lines without "=", blank lines, line
// ends, a byte-order mark, NULs and bytes that are not UTF-8.
//
// Reading as the Windows profile functions do: section and key names match
// without letter case, a key's first line wins, values are trimmed of blanks
// and come back at most 2047 characters long. Text is UTF-8; a name or value
// that is not UTF-8 reads as Latin-1, byte for byte. Keys of sections that
// share a name are read as one section. A missing or unreadable file reads as
// empty. A failed write raises Exception("Unable to write to <path>").
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <utility>
#include <vector>

class TIniFile {
 public:
  using Values = std::vector<std::pair<QString, QString>>;
  static constexpr int MaxValueLength = 2047;

  explicit TIniFile(const QString& FileName);
  ~TIniFile();
  TIniFile(TIniFile&&) noexcept;
  TIniFile& operator=(TIniFile&&) noexcept;
  const QString& FileName() const { return fileName_; }

  QString ReadString(const QString& Section, const QString& Ident, const QString& Default) const;
  // Decimal, or hexadecimal after "0x"/"0X"; Default when missing or not a number.
  int ReadInteger(const QString& Section, const QString& Ident, int Default) const;
  // Any integer but 0 is true.
  bool ReadBool(const QString& Section, const QString& Ident, bool Default) const;
  bool SectionExists(const QString& Section) const;
  bool ValueExists(const QString& Section, const QString& Ident) const;
  // Key names of the section in file order, every line of a repeated key.
  QStringList ReadSection(const QString& Section) const;
  // Keys and values of the section in file order.
  Values ReadSectionValues(const QString& Section) const;

  // The value is stored exactly as given. An existing key keeps its line and
  // place; a new one goes after the last key of its section, a new section at
  // the end of the file.
  void WriteString(const QString& Section, const QString& Ident, const QString& Value);
  void WriteInteger(const QString& Section, const QString& Ident, int Value);
  // Written as "1" or "0".
  void WriteBool(const QString& Section, const QString& Ident, bool Value);
  void DeleteKey(const QString& Section, const QString& Ident);
  void EraseSection(const QString& Section);
  // The section's keys become exactly Entries; the section keeps its place in
  // the file and its other lines (a new one goes at the end).
  void ReplaceSection(const QString& Section, const Values& Entries);
  // Writes the changes, when there are any, in one atomic replace of the file
  // (temporary file beside it, flushed to disk, then renamed over it).
  // Changes not written by the time the object goes are dropped.
  void UpdateFile();

  // The text the profile functions would make of an integer value.
  static bool ParseInteger(const QString& Text, int& Value);

 private:
  struct Document;
  Document& doc() const;

  QString fileName_;
  mutable std::unique_ptr<Document> doc_;
};
