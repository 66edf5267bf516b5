#include "TestSupport.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <vector>

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QThread>
#include <QTimer>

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
    : texts_(std::make_shared<QStringList>()), onShown_(std::make_shared<std::function<void()>>()), timer_(new QTimer) {
  auto texts = texts_;
  auto onShown = onShown_;
  QObject::connect(timer_, &QTimer::timeout, [texts, onShown, answer] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* box = qobject_cast<QMessageBox*>(w);
      if (!box || !box->isVisible()) continue;
      texts->append(box->text());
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
  f.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" >> '%1/uris'\n").arg(dir_.path()).toUtf8());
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

QString ArtifactsFolder() {
  QString dir = qEnvironmentVariable("CANTORA_ARTIFACTS");
  if (dir.isEmpty()) dir = QDir::tempPath() + QStringLiteral("/cantora-artifacts");
  QDir().mkpath(dir);
  return dir;
}

ChildRun RunTestProgramAgain(const std::string& filter, const std::string& variable, const std::string& value,
                             int timeoutMs) {
  ChildRun run;
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) return run;
  // Everything the child needs is made before the fork: after it only exec is safe.
  const std::string job = variable + "=" + value, only = "--gtest_filter=" + filter;
  std::vector<char*> env;
  for (char** e = environ; *e; ++e) env.push_back(*e);
  env.push_back(const_cast<char*>(job.c_str()));
  env.push_back(nullptr);
  char name[] = "test-job";
  char* const argv[] = {name, const_cast<char*>(only.c_str()), nullptr};
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], STDOUT_FILENO);
    execve("/proc/self/exe", argv, env.data());
    _exit(127);
  }
  ::close(out[1]);
  QElapsedTimer t;
  t.start();
  for (bool open = pid > 0; open;) {
    pollfd p{out[0], POLLIN, 0};
    const int left = int(std::max<qint64>(0, timeoutMs - t.elapsed()));
    if (poll(&p, 1, left) <= 0) break;
    char buffer[4096];
    const ssize_t n = ::read(out[0], buffer, sizeof buffer);
    if (n > 0) run.output.append(buffer, n);
    open = n > 0 || (n < 0 && errno == EINTR);
  }
  ::close(out[0]);
  if (pid <= 0) return run;
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (t.elapsed() >= timeoutMs) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return run;
    }
    QThread::msleep(5);
  }
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

long PeakResidentKb() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').first().toLong();
  return -1;
}

AsUnprivilegedUser::AsUnprivilegedUser() {
  if (geteuid() != 0) return;
  constexpr uid_t kNobody = 65534;
  // Group first: once the user is dropped, the group can no longer be changed.
  if (setresgid(gid_t(-1), kNobody, gid_t(-1)) != 0 || setresuid(uid_t(-1), kNobody, uid_t(-1)) != 0) std::abort();
  dropped_ = true;
}

AsUnprivilegedUser::~AsUnprivilegedUser() {
  if (!dropped_) return;
  if (setresuid(uid_t(-1), 0, uid_t(-1)) != 0 || setresgid(gid_t(-1), 0, gid_t(-1)) != 0) std::abort();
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

}  // namespace testing_support
