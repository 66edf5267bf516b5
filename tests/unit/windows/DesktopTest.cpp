// What the windows say when the desktop's programs cannot do what a command
// hands them: Mail, Folder and Home, in the main window and in the player, say
// so in one message each when the mail program or xdg-open fails or is not
// there at all, and nothing when the programs do their work.
#include <QTemporaryDir>
#include <functional>
#include <optional>

#include "tests/unit/windows/WindowsFixture.h"

using testing_support::MessageBoxAnswerer;

namespace {

const char kNoMail[] = "No mail program could be started.";
const char kNoFolder[] = "The output folder could not be opened.";
const char kNoPage[] = "The web page could not be opened.";

// A desktop without xdg-email and xdg-open on the PATH, while it lives.
class NoDesktopPrograms {
 public:
  NoDesktopPrograms() : oldPath_(qgetenv("PATH")) { qputenv("PATH", empty_.path().toLocal8Bit()); }
  ~NoDesktopPrograms() { qputenv("PATH", oldPath_); }

 private:
  QTemporaryDir empty_;
  QByteArray oldPath_;
};

class DesktopTest : public WindowsFixture {};

TEST_F(DesktopTest, MailFolderAndHomeSayOnceWhenTheDesktopCannot) {
  testing_support::FakeDesktopOpener desktop;
  testing_support::FakeMailer mailer;
  ASSERT_NO_FATAL_FAILURE(ShowWithOneFileInThePlayer());  // a file for the player to mail

  const struct {
    const char* name;
    std::function<void()> run;
    const char* failure;
    bool mails;  // else it opens something
  } commands[] = {
      {"main window's Mail button",
       [] {
         frmMain->btnMail->click();
         fakes::Last().recorder->DeliverBlock();
         frmMain->btnStop->click();
       },
       kNoMail, true},
      {"main window's File menu Mail",
       [] {
         frmMain->muMail->trigger();
         fakes::Last().recorder->DeliverBlock();
         frmMain->muStop->trigger();
       },
       kNoMail, true},
      {"main window's Folder button", [] { frmMain->btnFolder->click(); }, kNoFolder, false},
      {"main window's File menu Open output folder", [] { frmMain->muFolder->trigger(); }, kNoFolder, false},
      {"main window's Help menu Home", [] { frmMain->muHome->trigger(); }, kNoPage, false},
      {"player's Mail button", [] { frmPlayer->btnMail->click(); }, kNoMail, true},
      {"player's list menu Mail", [] { frmPlayer->muMail->trigger(); }, kNoMail, true},
      {"player's Folder button", [] { frmPlayer->btnFolder->click(); }, kNoFolder, false},
      {"player's Home button", [] { frmPlayer->btnHome->click(); }, kNoPage, false},
  };
  enum class Desktop { Works, Fails, Missing };
  for (const Desktop state : {Desktop::Works, Desktop::Fails, Desktop::Missing}) {
    if (state == Desktop::Fails) {
      desktop.Fail();
      mailer.Fail();
    }
    std::optional<NoDesktopPrograms> none;
    if (state == Desktop::Missing) none.emplace();
    const char* const states[] = {"the desktop's programs work", "they fail", "there are none"};
    for (const auto& c : commands) {
      SCOPED_TRACE(std::string(c.name) + ", " + states[int(state)]);
      const qsizetype opened = desktop.Opened().size(), mailed = mailer.Uris().size();
      MessageBoxAnswerer answer;
      c.run();
      QCoreApplication::processEvents();
      EXPECT_EQ(answer.Texts().join('\n').toStdString(), state == Desktop::Works ? "" : c.failure);
      const bool reached = state != Desktop::Missing;
      EXPECT_EQ(mailer.Uris().size() - mailed, c.mails && reached ? 1 : 0);
      EXPECT_EQ(desktop.Opened().size() - opened, !c.mails && reached ? 1 : 0);
    }
  }
}

}  // namespace
