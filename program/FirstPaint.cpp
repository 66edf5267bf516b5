#include "program/FirstPaint.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <cstdio>
#include <ctime>

namespace {
class FirstPaintWatch : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      watched->removeEventFilter(this);
      // Queued, so the time is taken once the frame is painted and flushed.
      QMetaObject::invokeMethod(
          this,
          [this] {
            timespec now{};
            clock_gettime(CLOCK_MONOTONIC, &now);
            std::fprintf(stderr, "first-paint %lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
            std::fflush(stderr);
            QCoreApplication::quit();
            deleteLater();
          },
          Qt::QueuedConnection);
    }
    return false;
  }
};
}  // namespace

void ExitAtFirstPaintWhenAsked(QWidget* window) {
  if (qEnvironmentVariableIntValue("CANTORA_EXIT_AT_FIRST_PAINT") != 1) return;
  window->installEventFilter(new FirstPaintWatch(window));
}
