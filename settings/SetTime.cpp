#include "settings/SetTime.h"

TfrmSchedule* frmSchedule = nullptr;

TfrmSchedule::TfrmSchedule(QWidget* parent) : TForm(parent) { setWindowTitle(QStringLiteral("Schedule")); }
