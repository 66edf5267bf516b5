#include "base/OutputNames.h"

QString UniqueFileName(const QString& Folder, const QString& Base, const QString& Extension, bool Overwrite,
                       const TFileExists& Exists) {
  QString name = Base;
  if (!Overwrite)
    while (Exists(Folder + name + Extension)) name += QStringLiteral(" New");
  return Folder + name + Extension;
}

QString RecordingFileName(const TGlobeVarState& Settings, const QDateTime& Start, const QString& Extension,
                          const TFileExists& Exists) {
  const QDate d = Start.date();
  const QTime t = Start.time();
  QString name = Trim(Settings.FPreName) + QLatin1Char(' ');
  if (Settings.FUseDate)
    name += ZeroPad(d.year(), 4) + QLatin1Char('-') + ZeroPad(d.month(), 2) + QLatin1Char('-') + ZeroPad(d.day(), 2) +
            QLatin1Char(' ');
  name += ZeroPad(t.hour(), 2) + QLatin1Char('-') + ZeroPad(t.minute(), 2) + QLatin1Char('-') + ZeroPad(t.second(), 2) +
          QLatin1Char(' ') + Trim(Settings.FPosName);
  return UniqueFileName(Settings.FOutputPath, Trim(name), Extension, Settings.FOverwrite, Exists);
}

QString ConvertedFileName(const TGlobeVarState& Settings, const QString& Source, const QString& Target,
                          const TFileExists& Exists) {
  const int slash = int(Source.lastIndexOf(QLatin1Char('/')));
  const int dot = int(Source.lastIndexOf(QLatin1Char('.')));
  const QString withoutExt = dot > slash ? Source.left(dot) : Source;
  const QString extension = QLatin1Char('.') + Target.toLower();
  if (Settings.FConvertSaveToOriginal)
    return UniqueFileName(QString(), withoutExt, extension, Settings.FConvertOverwrite, Exists);
  return UniqueFileName(Settings.FConvertOutputPath, withoutExt.mid(slash + 1), extension, Settings.FConvertOverwrite,
                        Exists);
}
