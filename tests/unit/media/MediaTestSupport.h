#pragma once
// Shared pieces of the media tests: the real control modules, tones, reading
// and writing through the file control, an independent decoder (the ffmpeg
// command-line tool) and simple signal measures.
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/AudioFile.h"
#include "controls/AudioInformation.h"
#include "controls/WMAFile.h"
#include "tests/support/TestSupport.h"

class QProcess;

namespace media_test {

using Values = std::vector<std::int16_t>;

// Registers the three modules from the program folder and makes controls.
std::unique_ptr<TAudioFile> MakeFile();
std::unique_ptr<TAudioInformation> MakeInformation();
std::unique_ptr<TWMAFile> MakeWmaFile();

// A file name as a test name: letters and digits, the rest "_".
std::string TestName(const char* file);

// The folder the fixture script filled (foreign/, bad/), made once per run.
QString FixtureFolder();

// A 440 Hz tone of amplitude amp whose first 50 ms have half the amplitude,
// so a lost start shows in the level of the first 50 ms.
Values Tone(int rate, int channels, double seconds, double amp = 12000.0);

// Writes values in blocks of blockMs as the recorder does; returns false when the create failed.
bool WriteValues(TAudioFile& file, const QString& path, const Values& values, int rate, int channels, int blockMs = 200,
                 bool setSource = false);
// Reads the whole file in blocks of blockValues.
Values ReadAll(TAudioFile& file, int blockValues = 8820);

// Decodes with the ffmpeg command-line tool at the file's own rate into
// channels (1 or 2); sets rate. Empty on failure.
Values DecodeWithFfmpeg(const QString& path, int channels, int* rate = nullptr);

struct ToneMeasure {
  double frequency = 0;     // Hz, from zero crossings of the first channel
  double rms = 0;           // first channel, over the steady part
  double leadRms = 0;       // first channel, 5..45 ms
  std::int64_t onset = -1;  // first frame whose value passes a tenth of the peak
};
ToneMeasure Measure(const Values& values, int channels, int rate);

// The RIFF and data chunk sizes a WAV header gives, read from the bytes
// themselves (-1 when there is no such header); of an RF64 file those of its
// ds64 chunk.
struct WavSizes {
  std::int64_t riff = -1;
  std::int64_t data = -1;
  std::int64_t dataStart = -1;  // offset of the first sound byte
  bool rf64 = false;
  bool sizesAllOnes = false;  // RF64: the 32-bit RIFF and data sizes are 0xFFFFFFFF, as they must be
  std::int64_t frames = -1;   // RF64: the sample count of ds64
};
WavSizes ReadWavSizes(const QString& path);

// Sets the checksum of the Ogg page at page in bytes, so that a changed page is still a valid one.
void MendOggCrc(std::string& bytes, std::size_t page);

// The reads this process has made so far (/proc/self/io).
struct IoCount {
  std::int64_t bytes = 0;  // rchar: bytes read by read and pread
  std::int64_t calls = 0;  // syscr: read calls
};
IoCount ProcessReads();

// A writer in a process of its own (a testing_support::ChildWork) reports each
// block it wrote as an int on its standard output: once it has reported
// killAfter, it is killed with SIGKILL. Returns the last count it reported
// before it died.
int KillWhenReported(QProcess& writer, int killAfter);

using testing_support::RunAsNobody;

}  // namespace media_test
