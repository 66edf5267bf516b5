#include "TestSupport.h"

#include <ftw.h>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace testing_support {

bool WaitUntil(const std::function<bool()>& pred, int timeoutMs) {
  QElapsedTimer t;
  t.start();
  while (!pred()) {
    if (t.elapsed() > timeoutMs) return pred();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(2);
  }
  return true;
}

void Pump(int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(2);
  }
}

MessageBoxAnswerer::MessageBoxAnswerer(int answer)
    : texts_(std::make_shared<QStringList>()),
      kinds_(std::make_shared<QList<QMessageBox::Icon>>()),
      onShown_(std::make_shared<std::function<void()>>()),
      timer_(new QTimer) {
  auto texts = texts_;
  auto kinds = kinds_;
  auto onShown = onShown_;
  QObject::connect(timer_, &QTimer::timeout, [texts, kinds, onShown, answer] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* box = qobject_cast<QMessageBox*>(w);
      if (!box || !box->isVisible()) continue;
      texts->append(box->text());
      kinds->append(box->icon());
      if (*onShown) (*onShown)();
      QAbstractButton* b = answer ? box->button(QMessageBox::StandardButton(answer)) : nullptr;
      if (!b) b = box->defaultButton();
      if (!b && !box->buttons().isEmpty()) b = box->buttons().first();
      if (b)
        b->click();
      else
        box->done(0);
    }
  });
  timer_->start(10);
}

MessageBoxAnswerer::~MessageBoxAnswerer() { delete timer_; }

FileSizeLimit::FileSizeLimit(rlim_t bytes) {
  getrlimit(RLIMIT_FSIZE, &old_);
  rlimit small = old_;
  small.rlim_cur = bytes;
  EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
}

FileSizeLimit::~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &old_); }

FakeDesktopOpener::FakeDesktopOpener() : oldPath_(qgetenv("PATH")) {
  QFile open(dir_.filePath(QStringLiteral("xdg-open")));
  open.open(QIODevice::WriteOnly);
  open.write(QStringLiteral("#!/bin/sh\necho \"$1\" >> '%1/opened'\n[ -e '%1/fails' ] && exit 3\nexit 0\n")
                 .arg(dir_.path())
                 .toUtf8());
  open.close();
  open.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  QFile::link(QStringLiteral("/bin/true"), dir_.filePath(QStringLiteral("xdg-mime")));
  qputenv("PATH", dir_.path().toLocal8Bit() + ':' + oldPath_);
}

FakeDesktopOpener::~FakeDesktopOpener() { qputenv("PATH", oldPath_); }

void FakeDesktopOpener::Fail() { QFile(dir_.filePath(QStringLiteral("fails"))).open(QIODevice::WriteOnly); }

QStringList FakeDesktopOpener::Opened() const {
  QFile f(dir_.filePath(QStringLiteral("opened")));
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
}

FakeMailer::FakeMailer() : oldMailer_(qgetenv("MAILER")) {
  const QString script = dir_.filePath(QStringLiteral("mailer"));
  QFile f(script);
  f.open(QIODevice::WriteOnly);
  f.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" >> '%1/uris'\n[ -e '%1/fails' ] && exit 1\nexit 0\n")
              .arg(dir_.path())
              .toUtf8());
  f.close();
  f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  qputenv("MAILER", script.toLocal8Bit());
}

FakeMailer::~FakeMailer() {
  if (oldMailer_.isNull())
    qunsetenv("MAILER");
  else
    qputenv("MAILER", oldMailer_);
}

void FakeMailer::Fail() { QFile(dir_.filePath(QStringLiteral("fails"))).open(QIODevice::WriteOnly); }

QStringList FakeMailer::Uris() const {
  QFile f(dir_.filePath(QStringLiteral("uris")));
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
}

QString RunCommand(const QString& program, const QStringList& args, int* exitCode) {
  QProcess p;
  p.start(program, args);
  p.waitForFinished(30000);
  if (exitCode) *exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  return QString::fromUtf8(p.readAllStandardOutput());
}

bool SoundServerAvailable() {
  int rc = -1;
  RunCommand(QStringLiteral("pactl"), {QStringLiteral("info")}, &rc);
  return rc == 0;
}

bool DisplayAvailable() {
  if (qEnvironmentVariableIsEmpty("DISPLAY")) return false;
  int rc = -1;
  RunCommand(QStringLiteral("xdotool"), {QStringLiteral("getdisplaygeometry")}, &rc);
  return rc == 0;
}

bool ServicesPromised() { return qEnvironmentVariable("CANTORA_SERVICES") == QLatin1String("1"); }

std::string TestName(std::string_view words) {
  std::string name;
  bool wordStart = true;
  for (const char c : words) {
    const auto ch = static_cast<unsigned char>(c);
    if (c == '\'') continue;  // "format's" is one word
    if (!std::isalnum(ch)) {
      wordStart = true;
      continue;
    }
    name += wordStart ? char(std::toupper(ch)) : c;
    wordStart = false;
  }
  return name;
}

namespace {

constexpr char kChildWorkVariable[] = "CANTORA_TEST_CHILD_WORK";

std::map<std::string, std::function<int(const QStringList&)>>& ChildWorks() {
  static std::map<std::string, std::function<int(const QStringList&)>> works;
  return works;
}

}  // namespace

ChildWork::ChildWork(const char* name, std::function<int(const QStringList& args)> work) : name_(name) {
  ChildWorks()[name] = std::move(work);
}

void ChildWork::Start(QProcess& process, const QStringList& args) const {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QLatin1String(kChildWorkVariable), QLatin1String(name_));
  process.setProcessEnvironment(environment);
  process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  process.start(QFile::symLinkTarget(QStringLiteral("/proc/self/exe")), args);
}

bool RunChildWork(int* result) {
  const QByteArray name = qgetenv(kChildWorkVariable);
  if (name.isEmpty()) return false;
  const auto work = ChildWorks().find(name.toStdString());
  *result = work == ChildWorks().end() ? 127 : work->second(QCoreApplication::arguments().mid(1));
  return true;
}

QString ArtifactsFolder() {
  QString dir = qEnvironmentVariable("CANTORA_ARTIFACTS");
  if (dir.isEmpty()) dir = QDir::tempPath() + QStringLiteral("/cantora-artifacts");
  QDir().mkpath(dir);
  return dir;
}

void RemoveFolder(const QByteArray& path) {
  // Depth first, not following links: each entry goes before its folder.
  const auto removeEntry = [](const char* entry, const struct stat*, int, FTW*) {
    ::remove(entry);
    return 0;
  };
  nftw(path.constData(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
}

long PeakResidentKb() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').first().toLong();
  return -1;
}

int RunAsNobody(const std::function<int()>& fn) {
  if (geteuid() != 0) return fn();
  // The effective ids, which the permission checks of every thread read; the
  // real and saved ids stay root's, so the run takes them back after.
  constexpr uid_t kNobody = 65534;
  if (setegid(kNobody) != 0) return 99;
  if (seteuid(kNobody) != 0) {
    if (setegid(0) != 0) std::abort();
    return 99;
  }
  const int code = fn();
  if (seteuid(0) != 0 || setegid(0) != 0) std::abort();
  return code;
}

FolderEvents::FolderEvents(const QString& folder) : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
  if (fd_ >= 0) inotify_add_watch(fd_, QFile::encodeName(folder).constData(), IN_OPEN | IN_MOVED_TO | IN_MODIFY);
}

FolderEvents::~FolderEvents() {
  if (fd_ >= 0) ::close(fd_);
}

FolderEvents::Counts FolderEvents::Take(const QString& name) {
  // The kernel queues the events before the call that caused them returns.
  alignas(inotify_event) char buffer[64 * 1024];
  for (ssize_t n; fd_ >= 0 && (n = ::read(fd_, buffer, sizeof buffer)) > 0;)
    for (ssize_t at = 0; at < n;) {
      const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
      at += ssize_t(sizeof(inotify_event) + e->len);
      if (!e->len) continue;
      Counts& c = counts_[QFile::decodeName(e->name)];
      c.opens += (e->mask & IN_OPEN) ? 1 : 0;
      c.replaces += (e->mask & IN_MOVED_TO) ? 1 : 0;
      c.writes += (e->mask & IN_MODIFY) ? 1 : 0;
    }
  const Counts c = counts_[name];
  counts_.erase(name);
  return c;
}

QRect SliderPart(const QSlider& slider, int part) {
  QStyleOptionSlider opt;
  opt.initFrom(&slider);
  opt.orientation = slider.orientation();
  opt.minimum = slider.minimum();
  opt.maximum = slider.maximum();
  opt.sliderPosition = opt.sliderValue = slider.value();
  return slider.style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SubControl(part), &slider);
}

int SliderPositionUnder(const QSlider& slider, int x) {
  const QRect groove = SliderPart(slider, QStyle::SC_SliderGroove);
  const QRect handle = SliderPart(slider, QStyle::SC_SliderHandle);
  const double fraction = (x - groove.left() - handle.width() / 2.0) / double(groove.width() - handle.width());
  return slider.minimum() + int(std::lround(std::clamp(fraction, 0.0, 1.0) * (slider.maximum() - slider.minimum())));
}

}  // namespace testing_support
