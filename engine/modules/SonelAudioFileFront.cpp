// The file control, with its codec work loaded on first use (LazyControl.h).
#include "controls/AudioFile.h"
#include "engine/modules/LazyControl.h"
#include "engine/modules/ModuleExport.h"

namespace {

class AudioFileFront final : public LazyControl<TAudioFile> {
 public:
  void OpenForRead(const QString& FileName, int A, int B) override { Impl().OpenForRead(FileName, A, B); }
  // Nothing is open before the first use.
  void CloseFile() override {
    if (Loaded()) Impl().CloseFile();
  }
  void CreateForWrite(const QString& FileName, int A) override { Impl().CreateForWrite(FileName, A); }
  void WriteBlock(const TSampleBlock& Block) override { Impl().WriteBlock(Block); }
  TSampleBlock ReadBlock(int Count) override { return Impl().ReadBlock(Count); }
  int SeekSample(int Position, int Mode) override { return Impl().SeekSample(Position, Mode); }
  int SetWavFormat(int Hz, int Channels, int Bits) override { return Impl().SetWavFormat(Hz, Channels, Bits); }
  void SetSourceFormat(int A, int B) override { Impl().SetSourceFormat(A, B); }
  int SetOggFormat(int Hz, int Channels, int Kbps, int R1, int R2, int16_t R3) override {
    return Impl().SetOggFormat(Hz, Channels, Kbps, R1, R2, R3);
  }
  int SetWmaFormat(int Code) override { return Impl().SetWmaFormat(Code); }
  int SampleLength() const override { return Impl().SampleLength(); }
  TOleEnum SamplesPerFrame() const override { return Impl().SamplesPerFrame(); }
  QString FormatText() const override { return Impl().FormatText(); }
  TOleEnum LastFileError() const override { return Impl().LastFileError(); }
  TStreamFormat StreamFormat() const override { return Impl().StreamFormat(); }
  bool WmaFormatEnabled() const override { return Impl().WmaFormatEnabled(); }
  void setWmaFormatEnabled(bool value) override { Impl().setWmaFormatEnabled(value); }

 private:
  // The program holds this control, so its errors name this one as sender.
  void Attach(TAudioFile& working) override {
    working.OnError = [this](TAudioFile*, TOleEnum code) {
      if (OnError) OnError(this, code);
    };
  }
};

const ModuleClass kClasses[] = {
    {TAudioFile::CLSID, [](QWidget*) -> void* { return static_cast<TAudioFile*>(new AudioFileFront); }},
};

}  // namespace

CANTORA_DEFINE_MODULE(kClasses)
