#include "Shell.h"

#include <QDesktopServices>
#include <QUrl>

bool ShellOpen(HWND, const QString& target) {
  const QUrl url = target.contains(QStringLiteral("://")) ? QUrl(target) : QUrl::fromLocalFile(target);
  return QDesktopServices::openUrl(url);
}
