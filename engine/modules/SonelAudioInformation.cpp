// The information control: lengths from file headers (engine/media/Analysis).
#include <algorithm>

#include "controls/AudioInformation.h"
#include "engine/media/Analysis.h"
#include "engine/modules/ModuleExport.h"

namespace {

class AudioInformation final : public TAudioInformation {
 public:
  void AnalyzeFile(const QString& FileName) override { info_ = media::AnalyzeAudioFile(FileName, fast_); }
  int DurationMs() const override { return info_.DurationMs(); }
  int SampleLength() const override { return int(std::clamp<std::int64_t>(info_.frames, 0, 0x7fffffff)); }
  bool mp3FastAnalysis() const override { return fast_; }
  void setMp3FastAnalysis(bool value) override { fast_ = value; }

 private:
  media::AudioLength info_;
  bool fast_ = false;
};

const ModuleClass kClasses[] = {
    {TAudioInformation::CLSID, [](QWidget*) -> void* { return static_cast<TAudioInformation*>(new AudioInformation); }},
};

}  // namespace

CANTORA_DEFINE_MODULE(kClasses)
