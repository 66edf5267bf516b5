#pragma once
// INI text files edited in place. The file is read once, at the first read or
// write, and kept as its bytes; each write makes the new bytes in one pass over
// them, and UpdateFile() replaces the file with them in one atomic write. Every
// byte that no write touches stays as it was: comments, lines without "=",
// blank lines, line ends, a byte-order mark, NULs and bytes that are not UTF-8.
// A read or a write goes once over the file; a load or a save of many keys
// asks for them in one call (ReadValues, WriteStrings), so its time and memory
// follow the file's size, whatever its lines are.
//
// Reading as the Windows profile functions do: section and key names match
// without letter case, a key's first line wins, values are trimmed of blanks
// and read whole. Text is UTF-8; a name or value that is not UTF-8 reads as
// Latin-1, byte for byte. Keys of sections that share a name are read as one
// section. A missing file reads as empty. Only a regular file is read, and
// opening it never waits: a file that exists but cannot be read (a fifo, a
// device, a folder, no permission) reads as empty too, ReadError() says why,
// and it is never written over. A failed write raises
// Exception("Unable to write to <path>"), also when the file's own permissions
// forbid writing it.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class TIniFile {
 public:
  using Values = std::vector<std::pair<QString, QString>>;
  // A section and a key in it.
  using Key = std::pair<QString, QString>;
  struct Write {
    QString Section, Ident, Value;
  };

  explicit TIniFile(const QString& FileName);
  ~TIniFile();
  TIniFile(TIniFile&&) noexcept;
  TIniFile& operator=(TIniFile&&) noexcept;
  const QString& FileName() const { return fileName_; }

  // Why the file, which exists, could not be read; empty when it was read or
  // does not exist.
  QString ReadError() const;
  // Raises Exception("Unable to read <path>: <why>") when ReadError() says something.
  void RaiseReadError() const;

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
  // The bytes of each key's value as the file holds them, trimmed, in one
  // pass; none for a missing key.
  std::vector<std::optional<QByteArray>> ReadValues(const std::vector<Key>& Keys) const;
  // Every key line of the section in file order: its name and its value as
  // the file holds them, trimmed.
  void ForEachKey(const QString& Section, const std::function<void(QByteArrayView, QByteArrayView)>& Visit) const;

  // The value is stored exactly as given. An existing key keeps its line and
  // place; a new one goes after the last key of its section, a new section at
  // the end of the file.
  void WriteString(const QString& Section, const QString& Ident, const QString& Value);
  void WriteInteger(const QString& Section, const QString& Ident, int Value);
  // Written as "1" or "0".
  void WriteBool(const QString& Section, const QString& Ident, bool Value);
  // Each write as WriteString makes it, in their order, in one pass.
  void WriteStrings(const std::vector<Write>& Writes);
  void DeleteKey(const QString& Section, const QString& Ident);
  void EraseSection(const QString& Section);
  // The section's keys become exactly Entries; the section keeps its place in
  // the file and its other lines (a new one goes at the end).
  void ReplaceSection(const QString& Section, const Values& Entries);
  // The same with the entries as their lines, "name=value" each ending with
  // "\n" (written with the file's own line ends): a section of a million
  // keys costs no more than its text.
  void ReplaceSectionLines(const QString& Section, QByteArray Lines);
  // Writes the changes, when there are any, in one atomic replace of the file
  // (temporary file beside it, flushed to disk, then renamed over it).
  // Changes not written by the time the object goes are dropped.
  void UpdateFile();

  // The text of a value's bytes: UTF-8 when they are UTF-8, otherwise Latin-1.
  static QString Text(QByteArrayView Bytes);
  // The number the profile functions would make of an integer value.
  static bool ParseInteger(QByteArrayView Text, int& Value);
  static bool ParseInteger(const QByteArray& Text, int& Value) { return ParseInteger(QByteArrayView(Text), Value); }
  static bool ParseInteger(const QString& Text, int& Value);

 private:
  struct Document;
  Document& doc() const;

  QString fileName_;
  mutable std::unique_ptr<Document> doc_;
};
