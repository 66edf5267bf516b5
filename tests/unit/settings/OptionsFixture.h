#pragma once
// The options dialog with its chooser and entry editor, its program folder a
// fresh temporary folder.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>
#include <ostream>

#include "base/GlobeVar.h"
#include "settings/Option.h"
#include "settings/PathSelect.h"
#include "settings/SetTime.h"

// Readable texts in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

class OptionsFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    GlobeVarInitialize();
    folder_ = dir_.path() + QLatin1Char('/');
    TGlobeVar.FProgramFolder = folder_;
    TGlobeVar.FOutputPath = folder_;
    TGlobeVar.FConvertOutputPath = folder_;
  }

  void TearDown() override {
    CloseDialog();
    GlobeVarFinalize();
  }

  // Creates the three windows the way start-up does.
  TfrmOptions& OpenDialog() {
    dlg_ = std::make_unique<TfrmOptions>();
    frmOptions = dlg_.get();
    path_ = std::make_unique<TfrmPathSelect>();
    frmPathSelect = path_.get();
    editor_ = std::make_unique<TfrmSchedule>();
    frmSchedule = editor_.get();
    return *dlg_;
  }

  // Destroys them in the reverse order; the dialog saves on its way out.
  void CloseDialog() {
    editor_.reset();
    frmSchedule = nullptr;
    path_.reset();
    frmPathSelect = nullptr;
    dlg_.reset();
    frmOptions = nullptr;
  }

  QString SettingsFile() const { return folder_ + QStringLiteral("MarbinCfg.ini"); }
  QString ScheduleFile() const { return folder_ + QStringLiteral("Current.cqs"); }

  static QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  static void WriteAll(const QString& path, const QByteArray& data) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(data);
  }

  // Runs `inside` once the next modal window's loop runs.
  static void WhenModal(std::function<void()> inside) { QTimer::singleShot(0, std::move(inside)); }

  QTemporaryDir dir_;
  QString folder_;
  std::unique_ptr<TfrmOptions> dlg_;
  std::unique_ptr<TfrmPathSelect> path_;
  std::unique_ptr<TfrmSchedule> editor_;
};
