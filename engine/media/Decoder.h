#pragma once
// Reads any file FFmpeg can decode as 16-bit interleaved values at the file's
// own rate: mono and stereo as they are, more channels mixed down to stereo.
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/media/MediaError.h"

namespace media {

class Decoder {
 public:
  Decoder();
  ~Decoder();
  Decoder(const Decoder&) = delete;
  Decoder& operator=(const Decoder&) = delete;

  FileError Open(const QString& path);
  void Close();
  bool isOpen() const;

  int rate() const { return rate_; }
  int channels() const { return channels_; }  // 1 or 2
  // Length in frames, encoder padding left out.
  std::int64_t length() const { return length_; }
  std::int64_t position() const { return position_; }
  const QString& formatText() const { return formatText_; }

  // Copies at most maxFrames frames to out; returns the frames copied, 0 at the end.
  std::size_t Read(std::int16_t* out, std::size_t maxFrames);
  // Moves to frame (exactly: decodes and drops up to it); returns the frame reached.
  std::int64_t Seek(std::int64_t frame);

 private:
  struct State;
  FileError OpenStream();
  bool DecodeMore();
  std::int64_t CountFrames();
  void Skip(std::int64_t frames);

  std::unique_ptr<State> s_;
  QString path_;
  int rate_ = 0;
  int channels_ = 0;
  bool pcm_ = false;
  std::int64_t length_ = 0;
  std::int64_t position_ = 0;
  std::int64_t dataStart_ = 0;    // byte offset of the first sample
  std::int64_t soundEnd_ = -1;    // where the sound ends in the file (SoundEnd)
  std::int64_t headersEnd_ = -1;  // where it begins (HeadersEnd)
  QString formatText_;
  std::vector<std::int16_t> pending_;
  std::size_t pendingPos_ = 0;  // in values
  // The values handed out last, so that a short step back (a resume after a
  // pause) needs no decoding from the start.
  std::vector<std::int16_t> history_;
  std::int64_t historyStart_ = 0;  // frame of history_[0]
  void Remember(const std::int16_t* values, std::size_t frames);
  // MP3: where each frame starts in the file and in the stream, so that an
  // exact seek decodes from a little before the frame, not from the start
  // (Ogg Vorbis does the same through the times of its pages).
  struct IndexEntry {
    std::int64_t pos;
    std::int64_t sample;
  };
  std::vector<IndexEntry> index_;
  std::int64_t startSkip_ = 0;  // frames the decoder drops at the start
  std::int64_t seekTo_ = -1;    // stream sample to drop up to after a jump
  bool vorbisTimes_ = false;    // Ogg Vorbis: packet times are exact after a seek
  bool Jump(std::int64_t frame);
  // The stream sample where the frame at byte pos starts, -1 when not known.
  std::int64_t IndexedSample(std::int64_t pos) const;
};

}  // namespace media
