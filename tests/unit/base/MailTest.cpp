#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "base/Desktop.h"
#include "base/GlobeVar.h"
#include "platform/Mapi.h"

namespace {

// Puts a stand-in for xdg-email (or for the user's mail program) first on the
// PATH; it writes its arguments, each ended by a NUL, to a file and exits with a code.
class MailFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    oldPath_ = qgetenv("PATH");
    oldMailer_ = qgetenv("MAILER");
    log_ = dir_.filePath(QStringLiteral("args.txt"));
  }
  void TearDown() override {
    qputenv("PATH", oldPath_);
    if (oldMailer_.isNull())
      qunsetenv("MAILER");
    else
      qputenv("MAILER", oldMailer_);
  }
  void writeScript(const QString& name, int exitCode) {
    const QString path = dir_.filePath(name);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\0' \"$a\"; done > '%1'\nexit %2\n")
                .arg(log_)
                .arg(exitCode)
                .toUtf8());
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
  void fakeXdgEmail(int exitCode = 0) {
    writeScript(QStringLiteral("xdg-email"), exitCode);
    qputenv("PATH", (dir_.path() + ':' + QString::fromLocal8Bit(oldPath_)).toLocal8Bit());
  }
  QStringList handedOn() const {
    QFile f(log_);
    if (!f.open(QIODevice::ReadOnly)) return {QStringLiteral("<not run>")};
    QStringList lines = QString::fromUtf8(f.readAll()).split(QChar(0));
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
  }

  QTemporaryDir dir_;
  QByteArray oldPath_, oldMailer_;
  QString log_;
};

TEST_F(MailFixture, RequestsBecomeOneMailtoUri) {
  fakeXdgEmail();
  struct Case {
    QStringList fields;
    HWND parent;
    QString uri;
  };
  const Case cases[] = {
      // The way both windows send: no recipient, subject, body, one attachment.
      {{"to=", "subject=Share with you", "body=Hi\r\nthere", "attachment0=/rec/a b.wav"},
       1,
       "mailto:?subject=Share%20with%20you&body=Hi%0D%0Athere&attach=%2Frec%2Fa%20b.wav"},
      // Empty subject and body: neither; the attachment is still there.
      {{"subject=", "body=", "attachment0=/rec/x.ogg"}, 1, "mailto:?attach=%2Frec%2Fx.ogg"},
      // Attachment numbers 0 and 2 without 1: one attachment.
      {{"attachment0=/a.wav", "attachment2=/c.wav"}, 1, "mailto:?attach=%2Fa.wav"},
      {{"attachment0=/a.wav", "attachment1=/b.wav"}, 1, "mailto:?attach=%2Fa.wav&attach=%2Fb.wav"},
      // No attachment0: none at all.
      {{"subject=S", "attachment1=/b.wav"}, 0, "mailto:?subject=S"},
      // A recipient goes on without "SMTP:".
      {{"to=friend@example.org", "subject=S"}, 1, "mailto:friend@example.org?subject=S"},
      {{"to=a b?c"}, 1, "mailto:a%20b%3Fc"},
      // Names without letter case; the first entry of a name counts.
      {{"SUBJECT=First", "subject=Second", "Attachment0=/a.wav"}, 1, "mailto:?subject=First&attach=%2Fa.wav"},
  };
  for (const Case& c : cases) {
    QFile::remove(log_);
    EXPECT_EQ(SendMail(c.parent, c.fields), 0u) << c.fields.join('|').toStdString();
    EXPECT_EQ(handedOn(), QStringList{c.uri}) << c.fields.join('|').toStdString();
  }
}

// No mail program, or one that fails, is a failure, not a user's cancel.
TEST_F(MailFixture, FailuresAreResultCodes) {
  fakeXdgEmail(3);
  EXPECT_EQ(SendMail(1, {"attachment0=/a.wav"}), MAPI_E_FAILURE);
  fakeXdgEmail(4);
  EXPECT_EQ(SendMail(1, {"attachment0=/a.wav"}), MAPI_E_FAILURE);

  qputenv("PATH", dir_.filePath(QStringLiteral("nothing-here")).toLocal8Bit());
  EXPECT_FALSE(SimpleMapiInstalled());
  EXPECT_EQ(SendMail(1, {"subject=S", "attachment0=/a.wav"}), MAPI_E_FAILURE);
}

// The windows tell the user of a mail that never reached a mail program, not
// of one the user cancelled.
TEST(MailResult, OnlyAMailThatNeverReachedTheMailProgramFailed) {
  EXPECT_FALSE(MailFailed(SUCCESS_SUCCESS));
  EXPECT_FALSE(MailFailed(MAPI_USER_ABORT));
  EXPECT_TRUE(MailFailed(MAPI_E_FAILURE));
}

// The fields of a mailto: URI, each value percent-decoded to its bytes; the
// recipients come first as "to".
QByteArrayList decodedFields(const QString& uri) {
  QByteArray text = uri.toLatin1();
  if (!text.startsWith("mailto:")) return {"<not a mailto: URI>"};
  text = text.mid(7);
  const qsizetype q = text.indexOf('?');
  QByteArrayList fields;
  const QByteArray to = text.left(q);
  if (!to.isEmpty()) fields << "to=" + QByteArray::fromPercentEncoding(to);
  if (q < 0) return fields;
  for (const QByteArray& field : text.mid(q + 1).split('&')) {
    const qsizetype eq = field.indexOf('=');
    fields << field.left(eq + 1) + QByteArray::fromPercentEncoding(field.mid(eq + 1));
  }
  return fields;
}

// What the user typed reaches the mail program byte for byte through the real
// xdg-email; line breaks arrive as CR LF, the mail form of a line break.
TEST_F(MailFixture, RealXdgEmailHandsEveryByteToTheMailer) {
  if (!QFile::exists(QStringLiteral("/usr/bin/xdg-email"))) GTEST_SKIP() << "xdg-email is not installed";
  writeScript(QStringLiteral("mailer"), 0);
  // A mailer named in MAILER is what xdg-email uses, whatever the desktop.
  qputenv("MAILER", dir_.filePath(QStringLiteral("mailer")).toLocal8Bit());
  const QString wav = dir_.filePath(QStringLiteral("take one.wav"));
  QFile(wav).open(QIODevice::WriteOnly);
  const QString missing = dir_.filePath(QStringLiteral("gone/not there.wav"));
  struct Case {
    QString to, subject, body, attachment;
    QString bodyArrives;  // when not the body as typed
  };
  const Case cases[] = {
      {"", "Share with you", "Hi\r\nthere", wav, {}},
      {"", "S", "one\ntwo\rthree\r\n\r\nend\n", wav, "one\r\ntwo\r\nthree\r\n\r\nend\r\n"},
      {"", "back\\n\\c\\\\slash", "a\\nb\\cc\\\\d", wav, {}},
      {"", "Caf\u00e9 \u65e5\u672c", "\u00e9\u65e5\u672c", wav, {}},
      {"", "$(rm -rf /) `x` 'q' \"d\"", "; ls *.wav | cat > x", wav, {}},
      {"", "100% & more", "a+b=c?d#e&f=%41", wav, {}},
      // Handed on unchanged: the mail program decides.
      {"", "S", "", missing, {}},
      {"friend", "S", "", wav, {}},
      {"", "", "", wav, {}},
  };
  for (const Case& c : cases) {
    QFile::remove(log_);
    const QStringList fields{"to=" + c.to, "subject=" + c.subject, "body=" + c.body, "attachment0=" + c.attachment};
    QByteArrayList arrives;
    if (!c.to.isEmpty()) arrives << "to=" + c.to.toUtf8();
    if (!c.subject.isEmpty()) arrives << "subject=" + c.subject.toUtf8();
    if (!c.body.isEmpty()) arrives << "body=" + (c.bodyArrives.isEmpty() ? c.body : c.bodyArrives).toUtf8();
    arrives << "attach=" + c.attachment.toUtf8();
    EXPECT_EQ(SendMail(1, fields), 0u) << fields.join('|').toStdString();
    const QStringList args = handedOn();
    ASSERT_EQ(args.size(), 1) << args.join('|').toStdString();
    EXPECT_EQ(decodedFields(args.first()).join('|').toStdString(), arrives.join('|').toStdString())
        << args.first().toStdString();
  }
}

}  // namespace
