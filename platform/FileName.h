#pragma once
// File names as the system keeps them, bytes, held as text without loss: valid
// UTF-8 is decoded, and each byte that is not part of a valid UTF-8 sequence is
// kept as a lone surrogate, U+DC00 + the byte (U+DC80 to U+DCFF), so the text
// gives back the very bytes and a name is never taken for the one its replacement characters
// would spell. Every path the program hands to the system goes through
// FileNameBytes, and every name the system gives through FileNameText; Qt's
// own file classes encode such names lossily and are not used on them.
#include <QByteArray>
#include <QString>
#include <cstdint>

QString FileNameText(const QByteArray& Bytes);
QByteArray FileNameBytes(const QString& Name);
// The name for the eye: each byte that is not text shown as U+FFFD.
QString ShownFileName(const QString& Name);

// By path, through its bytes.
// A name in its folder, whatever it names (a link is not followed).
bool FileExists(const QString& Path);
bool DirectoryExists(const QString& Path);
bool DeleteFile(const QString& Path);
bool CreateDir(const QString& Path);
// 0, or the errno of the failure; a file of the new name is never replaced (EEXIST).
int RenameFile(const QString& OldPath, const QString& NewPath);
// The file's length in bytes, read by opening it; -1 when it cannot be opened.
std::int64_t OpenedFileSize(const QString& Path);
// The system's text of an errno value, without a final period.
QString SystemErrorText(int Error);
