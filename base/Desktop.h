#pragma once
// What both windows hand to the desktop's programs: a file to mail, the output
// folder and the product's web page to open. Each says so in one message when
// the desktop could not do it.
#include <QString>
#include <cstdint>

#include "platform/Types.h"

// Whether a mail result means the mail program never had the request: none is
// installed, it did not start or it ended with an error. A user who cancels
// the mail has not met a failure.
bool MailFailed(std::uint32_t Result);

// Mails the file with the subject and body of the settings and no recipient.
void MailFile(HWND ParentWnd, const QString& Path);
// Opens the recording output folder in the file browser.
void OpenOutputFolder(HWND Owner);
// Opens the product's web page in the browser.
void OpenHomePage(HWND Owner);
