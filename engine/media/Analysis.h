#pragma once
// Length and duration of audio files from their headers, without decoding:
// WAV chunks, MP3 Xing/VBRI/LAME tags (or the frame headers), the last Ogg
// granule; other formats through FFmpeg's header reading.
#include <QString>
#include <cstdint>

namespace media {

struct AudioLength {
  std::int64_t frames = 0;
  int rate = 0;
  int DurationMs() const;
};

// fastMp3: an MP3 without a length tag is estimated from its size and bit rate
// instead of counting its frames. A file it cannot read gives 0 and 0.
AudioLength AnalyzeAudioFile(const QString& path, bool fastMp3);
// The duration that a WMA (ASF) file's header gives, 0 when it has none.
int HeaderDurationMs(const QString& path);

}  // namespace media
