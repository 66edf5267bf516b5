#include "Mapi.h"

#include <QUrl>

#include "platform/Process.h"

namespace {
QString xdgEmail() { return FindProgram(QStringLiteral("xdg-email")); }

// UTF-8 bytes with everything but the unreserved characters percent-encoded;
// every line break (CR LF, a lone LF or a lone CR) becomes one %0D%0A.
QByteArray encoded(QString text, const QByteArray& keep = {}) {
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace('\r', '\n').replace('\n', QStringLiteral("\r\n"));
  return QUrl::toPercentEncoding(text, keep);
}
}  // namespace

QString MailtoUri(const TMapiMessage& msg) {
  QByteArrayList to, fields;
  for (const TMapiRecipDesc& r : msg.lpRecips) {
    QString address = r.lpszAddress;
    if (address.startsWith(QStringLiteral("SMTP:"), Qt::CaseInsensitive)) address = address.mid(5);
    // "@" separates the address's parts and stays as it is; anything else goes as typed.
    if (!address.isEmpty()) to << encoded(address, "@");
  }
  if (!msg.lpszSubject.isEmpty()) fields << "subject=" + encoded(msg.lpszSubject);
  if (!msg.lpszNoteText.isEmpty()) fields << "body=" + encoded(msg.lpszNoteText);
  // The file's path as it is, the way xdg-email writes its own --attach option:
  // Thunderbird (through xdg-email), Evolution and KMail take a plain path.
  for (const TMapiFileDesc& f : msg.lpFiles) fields << "attach=" + encoded(f.lpszPathName);
  QByteArray uri = "mailto:" + to.join(',');
  if (!fields.isEmpty()) uri += '?' + fields.join('&');
  return QString::fromLatin1(uri);
}

bool SimpleMapiInstalled() { return !xdgEmail().isEmpty(); }

std::uint32_t MAPISendMail(std::uintptr_t, HWND, const TMapiMessage& msg, std::uint32_t, std::uint32_t) {
  const QString program = xdgEmail();
  if (program.isEmpty()) return MAPI_E_FAILURE;
  // One URI as one argument, never a shell: xdg-email passes a mailto: URI on
  // as it is, so subject, body and paths arrive byte for byte. It ends with 0
  // once the mail program has the mail, 3 when it finds none and 4 when the
  // mail program failed; whether the user then sends the mail is not told.
  return RunAndWait(program, {MailtoUri(msg)}) == 0 ? SUCCESS_SUCCESS : MAPI_E_FAILURE;
}
