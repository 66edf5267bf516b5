#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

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

TEST_F(MailFixture, RequestsBecomeTheMailProgramsArguments) {
  fakeXdgEmail();
  struct Case {
    QStringList fields;
    HWND parent;
    QStringList args;
  };
  const Case cases[] = {
      // The way both windows send: no recipient, subject, body, one attachment.
      {{"to=", "subject=Share with you", "body=Hi\r\nthere", "attachment0=/rec/a b.wav"},
       1,
       {"--utf8", "--subject", "Share with you", "--body", "Hi\r\nthere", "--attach", "/rec/a b.wav"}},
      // Empty subject and body: neither; the attachment is still there.
      {{"subject=", "body=", "attachment0=/rec/x.ogg"}, 1, {"--utf8", "--attach", "/rec/x.ogg"}},
      // Attachment numbers 0 and 2 without 1: one attachment.
      {{"attachment0=/a.wav", "attachment2=/c.wav"}, 1, {"--utf8", "--attach", "/a.wav"}},
      {{"attachment0=/a.wav", "attachment1=/b.wav"}, 1, {"--utf8", "--attach", "/a.wav", "--attach", "/b.wav"}},
      // No attachment0: none at all.
      {{"subject=S", "attachment1=/b.wav"}, 0, {"--utf8", "--subject", "S"}},
      // A recipient goes on without "SMTP:".
      {{"to=friend@example.org", "subject=S"}, 1, {"--utf8", "--subject", "S", "friend@example.org"}},
      // Names without letter case; the first entry of a name counts.
      {{"SUBJECT=First", "subject=Second", "Attachment0=/a.wav"},
       1,
       {"--utf8", "--subject", "First", "--attach", "/a.wav"}},
      // Text that a shell would take apart goes through untouched.
      {{"subject=$(rm -rf /); `x` 'q' \"d\"", "attachment0=/tmp/;ls *.wav"},
       1,
       {"--utf8", "--subject", "$(rm -rf /); `x` 'q' \"d\"", "--attach", "/tmp/;ls *.wav"}},
  };
  for (const Case& c : cases) {
    QFile::remove(log_);
    EXPECT_EQ(SendMail(c.parent, c.fields), 0u) << c.fields.join('|').toStdString();
    EXPECT_EQ(handedOn(), c.args) << c.fields.join('|').toStdString();
  }
}

TEST_F(MailFixture, FailuresAreResultCodes) {
  fakeXdgEmail(3);
  EXPECT_EQ(SendMail(1, {"attachment0=/a.wav"}), MAPI_E_FAILURE);

  qputenv("PATH", dir_.filePath(QStringLiteral("nothing-here")).toLocal8Bit());
  EXPECT_FALSE(SimpleMapiInstalled());
  EXPECT_EQ(SendMail(1, {"subject=S", "attachment0=/a.wav"}), 1u);
}

TEST_F(MailFixture, RealXdgEmailHandsTheAttachmentToTheMailer) {
  if (!QFile::exists(QStringLiteral("/usr/bin/xdg-email"))) GTEST_SKIP() << "xdg-email is not installed";
  writeScript(QStringLiteral("mailer"), 0);
  qputenv("MAILER", dir_.filePath(QStringLiteral("mailer")).toLocal8Bit());
  const QString wav = dir_.filePath(QStringLiteral("take one.wav"));
  QFile(wav).open(QIODevice::WriteOnly);
  EXPECT_EQ(SendMail(1, {"to=", "subject=Share with you", "body=Hi", "attachment0=" + wav}), 0u);
  const QStringList args = handedOn();
  ASSERT_EQ(args.size(), 1);
  const QString mailto = args.first();
  EXPECT_TRUE(mailto.startsWith(QStringLiteral("mailto:"))) << mailto.toStdString();
  EXPECT_TRUE(mailto.contains(QStringLiteral("subject=Share%20with%20you"))) << mailto.toStdString();
  EXPECT_TRUE(mailto.contains(QStringLiteral("attach="))) << mailto.toStdString();
  EXPECT_TRUE(mailto.contains(QStringLiteral("take%20one.wav"))) << mailto.toStdString();
}

}  // namespace
