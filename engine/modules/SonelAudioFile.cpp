// The file control on the FFmpeg codec layer.
#include <QObject>
#include <algorithm>
#include <climits>
#include <memory>

#include "controls/AudioFile.h"
#include "engine/media/Decoder.h"
#include "engine/media/Encoder.h"
#include "engine/modules/ModuleExport.h"
#include "platform/System.h"

namespace {

int ClampInt(std::int64_t v) { return int(std::clamp<std::int64_t>(v, 0, INT_MAX)); }

class AudioFile final : public TAudioFile {
 public:
  // Errors are delivered through the event loop of the thread that made the
  // control (the GUI thread), also when the failing write ran elsewhere.
  AudioFile() : context_(std::make_unique<QObject>()) {}
  ~AudioFile() override { CloseFile(); }

  void OpenForRead(const QString& FileName, int, int) override {
    CloseFile();
    lastError_ = reader_.Open(FileName);
    if (lastError_ == media::feNone) formatText_ = reader_.formatText();
  }

  void CloseFile() override {
    if (const media::FileError e = writer_.Finish(); e != media::feNone) Failed(e);
    reader_.Close();
  }

  void CreateForWrite(const QString& FileName, int) override {
    CloseFile();
    lastError_ = writer_.Create(FileName, output_);
    if (lastError_ != media::feNone) {
      // A recording that can never be written is told like any other write
      // failure, not left to look as if it ran.
      RaiseError(media::feCannotCreate);
      return;
    }
    formatText_ = media::DescribeOutput(output_);
    if (sourcePending_) writer_.SetSource(sourceRate_, sourceChannels_);
    sourcePending_ = false;
  }

  void WriteBlock(const TSampleBlock& Block) override {
    if (!writer_.isOpen() || Block.isNull()) return;
    const media::FileError e = writer_.Write(Block.data(), Block.size());
    if (e != media::feNone) Failed(e);
  }

  TSampleBlock ReadBlock(int Count) override {
    const int channels = reader_.channels();
    if (!reader_.isOpen() || channels <= 0 || Count < channels) return TSampleBlock::Empty();
    std::vector<std::int16_t> values(std::size_t(Count / channels) * std::size_t(channels));
    const std::size_t frames = reader_.Read(values.data(), values.size() / std::size_t(channels));
    values.resize(frames * std::size_t(channels));
    return TSampleBlock(std::move(values));
  }

  int SeekSample(int Position, int) override {
    return reader_.isOpen() ? ClampInt(reader_.Seek(std::max(Position, 0))) : 0;
  }

  int SetWavFormat(int Hz, int Channels, int Bits) override {
    output_ = media::WavFormat(Hz, Channels, Bits);
    return output_.kind == media::OutputKind::None ? -1 : 0;
  }

  void SetSourceFormat(int A, int B) override {
    if (A <= 0 || B <= 0) return;
    sourceRate_ = A;
    sourceChannels_ = B;
    if (writer_.isOpen())
      writer_.SetSource(A, B);
    else
      sourcePending_ = true;
  }

  int SetOggFormat(int Hz, int Channels, int Kbps, int, int, int16_t) override {
    output_ = media::OggFormat(Hz, Channels, Kbps);
    return output_.kind == media::OutputKind::None ? -1 : 0;
  }

  int SetWmaFormat(int Code) override {
    output_ = media::WmaFormat(Code);
    return output_.kind == media::OutputKind::None ? -1 : 0;
  }

  int SampleLength() const override { return reader_.isOpen() ? ClampInt(reader_.length()) : 0; }
  TOleEnum SamplesPerFrame() const override { return TOleEnum(StreamFormat().second); }
  QString FormatText() const override { return formatText_; }
  TOleEnum LastFileError() const override { return lastError_; }
  TStreamFormat StreamFormat() const override {
    if (reader_.isOpen()) return {reader_.rate(), reader_.channels()};
    if (writer_.isOpen()) return {writer_.format().rate, writer_.format().channels};
    return {};
  }
  bool WmaFormatEnabled() const override { return wmaEnabled_; }
  void setWmaFormatEnabled(bool value) override { wmaEnabled_ = value; }

 private:
  // A write or close that failed: a writer on another thread sees it at once
  // in LastFileError, the GUI thread through the error event.
  void Failed(media::FileError code) {
    lastError_ = code;
    RaiseError(code);
  }
  void RaiseError(TOleEnum code) {
    RunOnThreadOf(context_.get(), [this, code] {
      if (OnError) OnError(this, code);
    });
  }

  std::unique_ptr<QObject> context_;
  media::Decoder reader_;
  media::Encoder writer_;
  media::OutputFormat output_;
  int sourceRate_ = 0;
  int sourceChannels_ = 0;
  bool sourcePending_ = false;
  TOleEnum lastError_ = media::feNone;
  QString formatText_;
  bool wmaEnabled_ = false;
};

const ModuleClass kClasses[] = {
    {TAudioFile::CLSID, [](QWidget*) -> void* { return static_cast<TAudioFile*>(new AudioFile); }},
};

}  // namespace

CANTORA_DEFINE_MODULE(kClasses)
