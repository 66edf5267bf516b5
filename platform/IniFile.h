#pragma once
// INI text files in the manner of the Windows profile functions: no copy is
// kept, every read reads the file, every write reads it, changes one key and
// replaces the file atomically, so other keys, sections and their order stay.
// Section and key names are matched without letter case. Text is UTF-8.
// A failed write raises Exception("Unable to write to <path>").
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

class TIniFile {
 public:
  using Values = std::vector<std::pair<QString, QString>>;

  explicit TIniFile(const QString& FileName) : fileName_(FileName) {}
  const QString& FileName() const { return fileName_; }

  QString ReadString(const QString& Section, const QString& Ident, const QString& Default) const;
  // Decimal, or hexadecimal after "0x"/"0X"; Default when missing or not a number.
  int ReadInteger(const QString& Section, const QString& Ident, int Default) const;
  // Any integer but 0 is true.
  bool ReadBool(const QString& Section, const QString& Ident, bool Default) const;
  bool SectionExists(const QString& Section) const;
  bool ValueExists(const QString& Section, const QString& Ident) const;
  // Key names of the section in file order.
  QStringList ReadSection(const QString& Section) const;
  // Keys and values of the section in file order, in one read.
  Values ReadSectionValues(const QString& Section) const;

  void WriteString(const QString& Section, const QString& Ident, const QString& Value);
  void WriteInteger(const QString& Section, const QString& Ident, int Value);
  // Written as "1" or "0".
  void WriteBool(const QString& Section, const QString& Ident, bool Value);
  void DeleteKey(const QString& Section, const QString& Ident);
  void EraseSection(const QString& Section);
  // The section's keys become exactly Entries, in one write; the section keeps
  // its place in the file (a new one goes at the end).
  void ReplaceSection(const QString& Section, const Values& Entries);

  // The text the profile functions would make of an integer value.
  static bool ParseInteger(const QString& Text, int& Value);

 private:
  QString fileName_;
};
