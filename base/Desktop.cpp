#include "base/Desktop.h"

#include "base/GlobeVar.h"
#include "platform/Application.h"
#include "platform/Mapi.h"
#include "platform/Shell.h"

bool MailFailed(std::uint32_t Result) { return Result != SUCCESS_SUCCESS && Result != MAPI_USER_ABORT; }

void MailFile(HWND ParentWnd, const QString& Path) {
  const std::uint32_t result = SendMail(ParentWnd, MailRequest(TGlobeVar.FMailSubject, TGlobeVar.FMailBody, Path));
  if (MailFailed(result)) ShowMessage(QStringLiteral("No mail program could be started."));
}

void OpenOutputFolder(HWND Owner) {
  if (!ShellOpen(Owner, TGlobeVar.FOutputPath)) ShowMessage(QStringLiteral("The output folder could not be opened."));
}

void OpenHomePage(HWND Owner) {
  if (!ShellOpen(Owner, QStringLiteral(CANTORA_HOME_PAGE)))
    ShowMessage(QStringLiteral("The web page could not be opened."));
}
