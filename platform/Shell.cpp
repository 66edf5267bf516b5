#include "Shell.h"

#include "platform/FileName.h"
#include "platform/Process.h"

namespace {
bool xdgOpen(const QString& path) {
  const QString program = FindProgram(QStringLiteral("xdg-open"));
  return !program.isEmpty() && RunAndWait(program, {path}) == 0;
}

// Asked first, because xdg-open hands a file nothing claims to the web browser.
bool chmViewerPresent() {
  const QString program = FindProgram(QStringLiteral("xdg-mime"));
  QByteArray handler;
  return !program.isEmpty() &&
         RunAndWait(program,
                    {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("application/vnd.ms-htmlhelp")},
                    &handler) == 0 &&
         !handler.trimmed().isEmpty();
}
}  // namespace

// xdg-open's exit code tells whether the desktop could open it. A file or
// folder goes as a file: URL of the bytes that name it, so that a name that is
// not UTF-8 opens itself and not the folder its text would spell.
bool ShellOpen(HWND, const QString& target) {
  if (target.contains(QStringLiteral("://"))) return xdgOpen(target);
  return xdgOpen(QStringLiteral("file://") + QString::fromLatin1(FileNameBytes(target).toPercentEncoding("/")));
}

bool OpenHelpFile(const QString& compiledFile, const QString& pagesIndex) {
  if (chmViewerPresent() && xdgOpen(compiledFile)) return true;
  return xdgOpen(pagesIndex);
}
