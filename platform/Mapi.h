#pragma once
// Simple MAPI in the shape the mail routine uses it, handed to the desktop's
// mail program through xdg-email. "Installed" means xdg-email is on the PATH.
#include <QString>
#include <cstdint>
#include <vector>

#include "platform/Types.h"

constexpr std::uint32_t MAPI_ORIG = 0;
constexpr std::uint32_t MAPI_TO = 1;
constexpr std::uint32_t MAPI_LOGON_UI = 0x1;
constexpr std::uint32_t MAPI_NEW_SESSION = 0x2;
constexpr std::uint32_t MAPI_DIALOG = 0x8;

constexpr std::uint32_t SUCCESS_SUCCESS = 0;
constexpr std::uint32_t MAPI_USER_ABORT = 1;
constexpr std::uint32_t MAPI_E_FAILURE = 2;

struct TMapiRecipDesc {
  std::uint32_t ulRecipClass = MAPI_TO;
  QString lpszName;
  QString lpszAddress;  // "SMTP:" followed by the address
};

struct TMapiFileDesc {
  std::uint32_t flFlags = 0;
  std::int32_t nPosition = -1;
  QString lpszPathName;
  QString lpszFileName;
};

struct TMapiMessage {
  QString lpszSubject;  // empty = none
  QString lpszNoteText;
  std::vector<TMapiRecipDesc> lpRecips;
  std::vector<TMapiFileDesc> lpFiles;
  std::uint32_t flFlags = 0;
};

bool SimpleMapiInstalled();

// The message as one mailto: URI: the recipients without "SMTP:", subject and
// body percent-encoded from their UTF-8 bytes, each file an "attach" field.
QString MailtoUri(const TMapiMessage& message);

// Hands the message to the mail program and waits for it in a local event
// loop, so timers and posted messages go on running meanwhile. 0 when the mail
// program took the request; MAPI_E_FAILURE when none is installed or it failed.
// xdg-email never reports a user's cancel (MAPI_USER_ABORT).
std::uint32_t MAPISendMail(std::uintptr_t lhSession, HWND ulUIParam, const TMapiMessage& lpMessage,
                           std::uint32_t flFlags, std::uint32_t ulReserved);
