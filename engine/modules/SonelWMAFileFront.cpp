// The WMA file control, with its codec work loaded on first use (LazyControl.h).
#include "controls/WMAFile.h"
#include "engine/modules/LazyControl.h"
#include "engine/modules/ModuleExport.h"

namespace {

class WMAFileFront final : public LazyControl<TWMAFile> {
 public:
  int OpenForRead(const QString& FileName) override { return Impl().OpenForRead(FileName); }
  // Nothing is open before the first use.
  void CloseFile() override {
    if (Loaded()) Impl().CloseFile();
  }
  int DurationMs() const override { return Impl().DurationMs(); }
};

const ModuleClass kClasses[] = {
    {TWMAFile::CLSID, [](QWidget*) -> void* { return static_cast<TWMAFile*>(new WMAFileFront); }},
};

}  // namespace

CANTORA_DEFINE_MODULE(kClasses)
