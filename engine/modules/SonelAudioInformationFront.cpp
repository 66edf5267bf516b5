// The information control, with its codec work loaded on first use (LazyControl.h).
#include "controls/AudioInformation.h"
#include "engine/modules/LazyControl.h"
#include "engine/modules/ModuleExport.h"

namespace {

class AudioInformationFront final : public LazyControl<TAudioInformation> {
 public:
  void AnalyzeFile(const QString& FileName) override { Impl().AnalyzeFile(FileName); }
  int DurationMs() const override { return Impl().DurationMs(); }
  int SampleLength() const override { return Impl().SampleLength(); }
  // The main window sets this when it is shown, before any file is analysed.
  bool mp3FastAnalysis() const override { return fast_; }
  void setMp3FastAnalysis(bool value) override {
    fast_ = value;
    if (Loaded()) Impl().setMp3FastAnalysis(value);
  }

 private:
  void Attach(TAudioInformation& working) override { working.setMp3FastAnalysis(fast_); }
  bool fast_ = false;
};

const ModuleClass kClasses[] = {
    {TAudioInformation::CLSID,
     [](QWidget*) -> void* { return static_cast<TAudioInformation*>(new AudioInformationFront); }},
};

}  // namespace

CANTORA_DEFINE_MODULE(kClasses)
