#pragma once
// The folder chooser of the options dialog: a tree of the folders under "/".
#include "platform/Forms.h"
#include "platform/skin/Skin.h"
#include "ui_PathSelect.h"

class QFileSystemModel;

class TfrmPathSelect : public TForm, public Ui::TfrmPathSelect {
 public:
  explicit TfrmPathSelect(QWidget* parent = nullptr);

  // The chosen folder with one "/" at its end; empty after Cancel or a close
  // without a choice.
  QString SelectedPath;

  // The tree's selected folder ("/" while the root is selected).
  QString Path() const;
  void setPath(const QString& Folder);

  // The skin frame; the layout's controls lie in its client area.
  TsuiForm* suiForm1 = nullptr;

  void btnOkClick();
  void btnCancelClick();

 protected:
  void FormShow() override { chosen_ = false; }
  void FormClose() override;

 private:
  void SetSelectedPath(const QString& Value) { SelectedPath = Value; }
  QFileSystemModel* model_ = nullptr;
  bool chosen_ = false;
};

extern TfrmPathSelect* frmPathSelect;
