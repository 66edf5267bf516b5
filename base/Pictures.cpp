#include "base/Pictures.h"

#include <QFile>

#include "platform/skin/Skin.h"

void InitWindowResources() { Q_INIT_RESOURCE(Main); }

std::optional<QPixmap> BackgroundPicture() {
  QFile background(QStringLiteral(":/cantora/background.jpg"));
  if (!background.open(QIODevice::ReadOnly)) return std::nullopt;
  return QPixmap::fromImage(DecodeJpeg(background.readAll()));
}
