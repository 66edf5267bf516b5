#include "Mapi.h"

#include <QEventLoop>
#include <QProcess>
#include <QStandardPaths>

namespace {
QString xdgEmail() { return QStandardPaths::findExecutable(QStringLiteral("xdg-email")); }
}  // namespace

bool SimpleMapiInstalled() { return !xdgEmail().isEmpty(); }

std::uint32_t MAPISendMail(std::uintptr_t, HWND, const TMapiMessage& msg, std::uint32_t, std::uint32_t) {
  const QString program = xdgEmail();
  if (program.isEmpty()) return MAPI_USER_ABORT;

  // An argument list, never a shell: subject, body and paths go through as they are.
  QStringList args{QStringLiteral("--utf8")};
  if (!msg.lpszSubject.isEmpty()) args << QStringLiteral("--subject") << msg.lpszSubject;
  if (!msg.lpszNoteText.isEmpty()) args << QStringLiteral("--body") << msg.lpszNoteText;
  for (const TMapiFileDesc& f : msg.lpFiles) args << QStringLiteral("--attach") << f.lpszPathName;
  for (const TMapiRecipDesc& r : msg.lpRecips) {
    QString address = r.lpszAddress;
    if (address.startsWith(QStringLiteral("SMTP:"), Qt::CaseInsensitive)) address = address.mid(5);
    if (!address.isEmpty()) args << address;
  }

  QProcess process;
  process.setProcessChannelMode(QProcess::ForwardedChannels);
  QEventLoop loop;
  QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
  QObject::connect(&process, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError e) {
    if (e == QProcess::FailedToStart) loop.quit();
  });
  process.start(program, args);
  if (process.state() != QProcess::NotRunning) loop.exec();
  if (process.exitStatus() != QProcess::NormalExit || process.error() == QProcess::FailedToStart) return MAPI_E_FAILURE;
  return process.exitCode() == 0 ? SUCCESS_SUCCESS : MAPI_E_FAILURE;
}
