#pragma once
// Length and duration of audio files from their headers, without decoding:
// WAV chunks, MP3 Xing/VBRI/LAME tags (or the frame headers), the last Ogg
// granule, the ASF header's duration (or the times of its last packets);
// other formats through FFmpeg's header reading. A count that the file's bytes cannot hold is not believed, and the
// work on one file is bounded by its sound, not by its size.
#include <QString>
#include <cstdint>

namespace media {

struct AudioLength {
  std::int64_t frames = 0;
  int rate = 0;
  int channels = 0;  // 0 when the header does not say
  int DurationMs() const;
};

// The sample rates and channel counts the program plays and converts: from
// the lowest rate its encoders write to the highest the sound server plays,
// and as many channels as the sound server carries (they are mixed down to
// stereo). A file in any other format cannot be opened, so that no header
// sizes the work of playing or converting it.
constexpr int kMinRate = 1000;
constexpr int kMaxRate = 384000;
constexpr int kMaxChannels = 32;
constexpr bool PlayableFormat(std::int64_t rate, std::int64_t channels) {
  return rate >= kMinRate && rate <= kMaxRate && channels >= 1 && channels <= kMaxChannels;
}

// fastMp3: an MP3 without a length tag is estimated from its size and bit rate
// instead of counting its frames. A file it cannot read, or one in a format
// the program does not play, gives 0 and 0.
AudioLength AnalyzeAudioFile(const QString& path, bool fastMp3);
// The duration that a WMA (ASF) file's header gives, 0 when it has none (or
// names a format the program does not play); for a header without one the
// times of its last packets give it.
int HeaderDurationMs(const QString& path);
// Where the sound of the open file fd of size bytes ends for a WAV (its data
// chunk) or an MP3 (its last frame), so that what follows is never walked;
// size for anything else.
std::int64_t SoundEnd(int fd, std::int64_t size);
// Where the headers of the open file fd of size bytes end and its sound
// begins (a WAV's data chunk, an MP3's first frame after its tags, an Ogg's
// first timed page, an ASF's first packet), 0 when that is not known; -1 for
// an Ogg file whose header pages are broken (or junk that starts like one),
// which FFmpeg's Ogg reader would search through at seconds a megabyte.
std::int64_t HeadersEnd(int fd, std::int64_t size);
// An Ogg file whose headers name a stream but that holds no sound (a
// recording stopped before its first block): its format.
bool SoundlessOgg(const QString& path, int& rate, int& channels, int& kbps);
// An Ogg length of frames that a file of bytes can hold (a last granule may be anything).
bool PlausibleOggLength(std::int64_t frames, std::int64_t bytes);

}  // namespace media
