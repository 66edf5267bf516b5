#pragma once
// The names of the files the program writes: a recording's and a conversion's,
// and the rule both follow unless told to overwrite: " New" is appended to the
// name while a file of that name exists.
#include <QDateTime>
#include <QString>
#include <functional>

#include "base/GlobeVar.h"
#include "platform/FileName.h"

// Whether a file of the path exists; FileExists (platform/FileName.h) asks the file system.
using TFileExists = std::function<bool(const QString& Path)>;

// Folder + Base + Extension; unless Overwrite, " New" goes after Base while a
// file of that name exists.
QString UniqueFileName(const QString& Folder, const QString& Base, const QString& Extension, bool Overwrite,
                       const TFileExists& Exists = FileExists);

// The file of a recording started at Start, in the output folder: the prefix,
// the date when chosen ("yyyy-mm-dd"), the time ("hh-mm-ss") and the suffix,
// blank-separated, without the blanks an empty prefix or suffix leaves over.
// Extension carries its dot.
QString RecordingFileName(const TGlobeVarState& Settings, const QDateTime& Start, const QString& Extension,
                          const TFileExists& Exists = FileExists);

// The file that converting Source to Target ("WAV", "OGG" or "WMA") writes:
// beside the source, or in the conversion folder; the extension is Target in
// lower case.
QString ConvertedFileName(const TGlobeVarState& Settings, const QString& Source, const QString& Target,
                          const TFileExists& Exists = FileExists);
