// The WMA file control: the duration a WMA file's header gives.
#include "controls/WMAFile.h"
#include "engine/media/Analysis.h"
#include "engine/media/MediaError.h"
#include "engine/modules/ModuleExport.h"
#include "platform/FileName.h"

namespace {

class WMAFile final : public TWMAFile {
 public:
  int OpenForRead(const QString& FileName) override {
    durationMs_ = media::HeaderDurationMs(FileName);
    if (durationMs_ > 0) return media::feNone;
    return FileExists(FileName) ? media::feNotAudioFile : media::feNotFound;
  }
  void CloseFile() override { durationMs_ = 0; }
  int DurationMs() const override { return durationMs_; }

 private:
  int durationMs_ = 0;
};

const ModuleClass kClasses[] = {
    {TWMAFile::CLSID, [](QWidget*) -> void* { return static_cast<TWMAFile*>(new WMAFile); }},
};

}  // namespace

CANTORA_DEFINE_MODULE(kClasses)
