// The yardstick for start-up: a bare Qt window that shows itself and, at its
// first paint, reports the time as the program's benchmark hook does and ends.
#include <QApplication>
#include <QMetaObject>
#include <QWidget>
#include <cstdio>
#include <ctime>

namespace {
class HelloWindow : public QWidget {
 protected:
  void paintEvent(QPaintEvent*) override {
    if (reported_) return;
    reported_ = true;
    QMetaObject::invokeMethod(
        this,
        [] {
          timespec t{};
          clock_gettime(CLOCK_MONOTONIC, &t);
          std::fprintf(stderr, "first-paint %lld\n", static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec);
          QCoreApplication::quit();
        },
        Qt::QueuedConnection);
  }

 private:
  bool reported_ = false;
};
}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  HelloWindow w;
  w.resize(638, 463);
  w.setWindowTitle(QStringLiteral("Hello"));
  w.show();
  return app.exec();
}
