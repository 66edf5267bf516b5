#include "System.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMetaObject>
#include <QObject>
#include <chrono>
#include <thread>

std::int64_t GetTickCount() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

int MulDiv(int a, int b, int c) {
  if (c == 0) return -1;
  std::int64_t num = std::int64_t(a) * std::int64_t(b);
  std::int64_t den = c;
  if (den < 0) {
    num = -num;
    den = -den;
  }
  // Round half away from zero.
  std::int64_t q = num >= 0 ? (num + den / 2) / den : -((-num + den / 2) / den);
  if (q > INT32_MAX || q < INT32_MIN) return -1;
  return int(q);
}

void Sleep(unsigned ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

QString ProgramFileFolder() {
  const QString over = qEnvironmentVariable("CANTORA_PROGRAM_FOLDER");
  if (!over.isEmpty()) {
    QString dir = over;
    while (dir.size() > 1 && dir.endsWith('/')) dir.chop(1);
    return dir;
  }
  return ExecutableFolder();
}

QString WithSlash(const QString& Folder) {
  if (Folder.trimmed().isEmpty() || Folder.endsWith(QLatin1Char('/'))) return Folder;
  return Folder + QLatin1Char('/');
}

QString ExecutableFolder() {
  QString dir = QCoreApplication::applicationDirPath();
  if (dir.isEmpty()) dir = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
  while (dir.size() > 1 && dir.endsWith('/')) dir.chop(1);
  return dir;
}

void RunOnThreadOf(QObject* context, std::function<void()> fn) {
  QMetaObject::invokeMethod(context, std::move(fn), Qt::QueuedConnection);
}
