// The mail request both windows send.
#include <gtest/gtest.h>

#include "base/GlobeVar.h"

namespace {

TEST(MailRequest, SubjectBodyAndOneAttachmentWithoutTheEmptyOnes) {
  struct Case {
    const char* name;
    const char* subject;
    const char* body;
    const char* attachment;
    QStringList expected;
  };
  const Case cases[] = {
      {"all three",
       "Share with you",
       "Hi\r\nthere",
       "/rec/a b.wav",
       {"subject=Share with you", "body=Hi\r\nthere", "attachment0=/rec/a b.wav"}},
      {"no subject", "", "Hi", "/rec/a.wav", {"body=Hi", "attachment0=/rec/a.wav"}},
      {"no body", "S", "", "/rec/a.wav", {"subject=S", "attachment0=/rec/a.wav"}},
      {"only the file", "", "", "/rec/a.wav", {"attachment0=/rec/a.wav"}},
      {"no file", "S", "B", "", {"subject=S", "body=B"}},
      {"blanks are values", " ", " ", "/a.wav", {"subject= ", "body= ", "attachment0=/a.wav"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MailRequest(QString::fromUtf8(c.subject), QString::fromUtf8(c.body), QString::fromUtf8(c.attachment)),
              c.expected)
        << c.name;
}

}  // namespace
