#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>
#include <QTimer>

#include "base/Confirm.h"

namespace {

const char* kRecording = "Recording, play will jam the recording, do you want to go on ?";

TEST(Confirm, WidensToTheQuestionWithTheButtonsUnderItsRightPart) {
  TfrmConfirm dlg;
  dlg.SetMessage(QString::fromLatin1(kRecording));
  QTimer::singleShot(0, [&] {
    EXPECT_EQ(dlg.Label1->text(), QString::fromLatin1(kRecording));
    EXPECT_EQ(dlg.width(), dlg.Label1->width() + 40);
    EXPECT_EQ(dlg.Label1->x(), 20);
    EXPECT_EQ(dlg.Label1->y(), 48);
    EXPECT_EQ(dlg.suiButton1->x(), dlg.width() - 220);
    EXPECT_EQ(dlg.suiButton2->x(), dlg.width() - 120);
    EXPECT_EQ(dlg.suiButton1->y(), 80);
    EXPECT_EQ(dlg.height(), 128);
    QTest::mouseClick(dlg.suiButton1, Qt::LeftButton);
  });
  EXPECT_EQ(dlg.ShowModal(), mrYes);
  EXPECT_FALSE(dlg.isVisible());
}

TEST(Confirm, NoAndTheTitleBarCloseAreNotYes) {
  TfrmConfirm dlg;
  dlg.SetMessage(QStringLiteral("Convertion in progress, do you want to cancel ?"));
  QTimer::singleShot(0, [&] { QTest::mouseClick(dlg.suiButton2, Qt::LeftButton); });
  EXPECT_EQ(dlg.ShowModal(), mrNo);
  QTimer::singleShot(0, [&] { dlg.close(); });
  EXPECT_EQ(dlg.ShowModal(), mrCancel);
}

TEST(Confirm, AShortQuestionKeepsTheSmallestWidth) {
  TfrmConfirm dlg;
  dlg.SetMessage(QStringLiteral("Go?"));
  QTimer::singleShot(0, [&] {
    EXPECT_EQ(dlg.width(), 200);
    dlg.setModalResult(mrNo);
  });
  EXPECT_EQ(dlg.ShowModal(), mrNo);  // the check above ran while the dialog was up
}

}  // namespace
