#include "Shell.h"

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

// xdg-open's exit code tells whether the desktop could open it.
bool ShellOpen(HWND, const QString& target) { return xdgOpen(target); }

bool OpenHelpFile(const QString& compiledFile, const QString& pagesIndex) {
  if (chmViewerPresent() && xdgOpen(compiledFile)) return true;
  return xdgOpen(pagesIndex);
}
