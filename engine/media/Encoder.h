#pragma once
// Writes WAV (8-bit unsigned or 16-bit PCM), OGG Vorbis (libvorbis) and WMA
// (wmav2 in ASF) from blocks of 16-bit interleaved values in a source format,
// converted with swresample and fed to the encoder in its own frame size.
#include <QString>
#include <cstdint>
#include <memory>

#include "engine/media/MediaError.h"

namespace media {

enum class OutputKind { None, Wav, Ogg, Wma };

struct OutputFormat {
  OutputKind kind = OutputKind::None;
  int rate = 0;
  int channels = 0;
  int bits = 0;  // WAV
  int kbps = 0;  // OGG, WMA: what the encoder is given
};

// Each returns a format of kind None when the values are outside what the writer takes.
OutputFormat WavFormat(int hz, int channels, int bits);
// The bit rate becomes the nearest one libvorbis takes at that rate and channel count.
OutputFormat OggFormat(int hz, int channels, int kbps);
// One of the fifteen WMA profile codes.
OutputFormat WmaFormat(int code);
QString DescribeOutput(const OutputFormat& format);

// The nearest bit rate in kbps that libvorbis takes for rate and channels; 0 when none.
int NearestVorbisKbps(int rate, int channels, int kbps);

class Encoder {
 public:
  Encoder();
  ~Encoder();
  Encoder(const Encoder&) = delete;
  Encoder& operator=(const Encoder&) = delete;

  FileError Create(const QString& path, const OutputFormat& format);
  bool isOpen() const { return s_ != nullptr; }
  const OutputFormat& format() const { return format_; }
  // The format of the values handed to Write from now on.
  void SetSource(int rate, int channels);
  // Appends count values; returns the code of a failure seen by this call,
  // feNone otherwise (also after an earlier failure: later writes are dropped).
  FileError Write(const std::int16_t* values, std::size_t count);
  bool failed() const { return failed_; }
  // Finishes the file (encoder tail, trailer, header sizes) and closes it;
  // returns the code of a write failure seen on the way.
  FileError Finish();

 private:
  struct State;
  FileError CheckIo();
  bool EncodeFromFifo(int frames);
  bool Drain();
  void WriteWavSizes(bool atEnd = false);

  std::unique_ptr<State> s_;
  OutputFormat format_;
  int srcRate_ = 0;
  int srcChannels_ = 0;
  bool failed_ = false;
};

}  // namespace media
