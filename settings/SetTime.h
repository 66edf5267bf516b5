#pragma once
// The editor of one schedule entry.
#include "platform/Forms.h"

class TfrmSchedule : public TForm {
 public:
  explicit TfrmSchedule(QWidget* parent = nullptr);
};

extern TfrmSchedule* frmSchedule;
