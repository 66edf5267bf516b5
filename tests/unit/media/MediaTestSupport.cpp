#include "MediaTestSupport.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>
#include <cmath>
#include <cstdlib>
#include <fstream>

#include "platform/Com.h"
#include "platform/System.h"

namespace media_test {

namespace {

void RegisterModules() {
  static bool done = false;
  if (done) return;
  done = true;
  const std::string folder = ExecutableFolder().toStdString() + "/";
  com::RegisterClassModule(TAudioFile::CLSID, folder + "SonelAudioFile.so");
  com::RegisterClassModule(TAudioInformation::CLSID, folder + "SonelAudioInformation.so");
  com::RegisterClassModule(TWMAFile::CLSID, folder + "SonelWMAFile.so");
}

}  // namespace

std::unique_ptr<TAudioFile> MakeFile() {
  RegisterModules();
  return std::unique_ptr<TAudioFile>(CreateControl<TAudioFile>());
}
std::unique_ptr<TAudioInformation> MakeInformation() {
  RegisterModules();
  return std::unique_ptr<TAudioInformation>(CreateControl<TAudioInformation>());
}
std::unique_ptr<TWMAFile> MakeWmaFile() {
  RegisterModules();
  return std::unique_ptr<TWMAFile>(CreateControl<TWMAFile>());
}

std::string TestName(const char* file) {
  std::string name = file;
  for (char& ch : name)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return name;
}

QString FixtureFolder() {
  static QTemporaryDir dir;  // removed when the test program ends
  static bool made = false;
  if (!made) {
    made = true;
    const QString script = qEnvironmentVariable("CANTORA_SOURCE_DIR") + "/tests/fixtures/media/make-fixtures.sh";
    QProcess p;
    p.start("bash", {script, dir.path()});
    p.waitForFinished(120000);
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  }
  return dir.path();
}

Values Tone(int rate, int channels, double seconds, double amp) {
  const std::int64_t frames = std::int64_t(std::llround(seconds * rate));
  const std::int64_t lead = rate / 20;
  Values v(std::size_t(frames * channels));
  for (std::int64_t i = 0; i < frames; ++i) {
    const double a = i < lead ? amp / 2 : amp;
    const auto s = std::int16_t(std::lround(a * std::sin(2 * M_PI * 440.0 * double(i) / rate)));
    for (int c = 0; c < channels; ++c) v[std::size_t(i * channels + c)] = s;
  }
  return v;
}

bool WriteValues(TAudioFile& file, const QString& path, const Values& values, int rate, int channels, int blockMs,
                 bool setSource) {
  file.CreateForWrite(path, 0);
  if (file.LastFileError() != 0) return false;
  if (setSource) file.SetSourceFormat(rate, channels);
  const std::size_t block = std::size_t(rate) * std::size_t(channels) * std::size_t(blockMs) / 1000;
  for (std::size_t i = 0; i < values.size(); i += block) {
    TSampleBlock b(values.data() + i, std::min(block, values.size() - i));
    file.WriteBlock(b);
  }
  file.CloseFile();
  return true;
}

Values ReadAll(TAudioFile& file, int blockValues) {
  Values all;
  for (;;) {
    TSampleBlock b = file.ReadBlock(blockValues);
    if (b.isNull() || b.isEmpty()) break;
    all.insert(all.end(), b.values().begin(), b.values().end());
  }
  return all;
}

Values DecodeWithFfmpeg(const QString& path, int channels, int* rate) {
  QProcess p;
  p.start("ffmpeg", {"-nostdin", "-v", "error", "-i", path, "-ac", QString::number(channels), "-c:a", "pcm_s16le",
                     "-bitexact", "-f", "wav", "-"});
  p.waitForFinished(60000);
  const QByteArray bytes = p.readAllStandardOutput();
  if (p.exitCode() != 0 || bytes.size() < 44) return {};
  if (rate) *rate = qFromLittleEndian<qint32>(bytes.constData() + 24);
  const qsizetype data = bytes.indexOf("data");
  if (data < 0) return {};
  Values v(std::size_t(bytes.size() - data - 8) / 2);
  std::memcpy(v.data(), bytes.constData() + data + 8, v.size() * 2);
  return v;
}

ToneMeasure Measure(const Values& values, int channels, int rate) {
  ToneMeasure m;
  const std::int64_t frames = std::int64_t(values.size()) / channels;
  auto at = [&](std::int64_t i) { return double(values[std::size_t(i * channels)]); };
  double peak = 0;
  for (std::int64_t i = 0; i < frames; ++i) peak = std::max(peak, std::abs(at(i)));
  for (std::int64_t i = 0; i < frames && peak > 0; ++i)
    if (std::abs(at(i)) > peak / 10) {
      m.onset = i;
      break;
    }
  auto rms = [&](std::int64_t from, std::int64_t to) {
    to = std::min(to, frames);
    double sum = 0;
    for (std::int64_t i = from; i < to; ++i) sum += at(i) * at(i);
    return to > from ? std::sqrt(sum / double(to - from)) : 0.0;
  };
  m.leadRms = rms(rate * 5 / 1000, rate * 45 / 1000);
  const std::int64_t from = rate / 10, to = frames - rate / 10;
  m.rms = rms(from, to);
  int crossings = 0;
  std::int64_t first = -1, last = -1;
  for (std::int64_t i = from + 1; i < to; ++i)
    if (at(i - 1) < 0 && at(i) >= 0) {
      if (first < 0) first = i;
      last = i;
      ++crossings;
    }
  if (crossings > 1) m.frequency = double(crossings - 1) * rate / double(last - first);
  return m;
}

WavSizes ReadWavSizes(const QString& path) {
  QFile f(path);
  WavSizes out;
  if (!f.open(QIODevice::ReadOnly)) return out;
  const QByteArray head = f.read(4096);
  out.rf64 = head.startsWith("RF64");
  if (head.size() < 12 || !(head.startsWith("RIFF") || out.rf64) || head.mid(8, 4) != "WAVE") return out;
  auto u32 = [&](qsizetype at) { return std::int64_t(qFromLittleEndian<quint32>(head.constData() + at)); };
  auto u64 = [&](qsizetype at) { return std::int64_t(qFromLittleEndian<quint64>(head.constData() + at)); };
  if (out.rf64 && (head.size() < 48 || head.mid(12, 4) != "ds64")) return out;
  out.riff = out.rf64 ? u64(20) : u32(4);
  for (qsizetype at = 12; at + 8 <= head.size(); at += 8 + ((u32(at + 4) + 1) & ~std::int64_t(1))) {
    if (head.mid(at, 4) == "data") {
      out.data = out.rf64 ? u64(28) : u32(at + 4);
      out.dataStart = at + 8;
      out.sizesAllOnes = u32(4) == 0xFFFFFFFF && u32(at + 4) == 0xFFFFFFFF;
      break;
    }
  }
  if (out.rf64) out.frames = u64(36);
  return out;
}

void MendOggCrc(std::string& b, std::size_t page) {
  const std::size_t len = 27 + std::uint8_t(b[page + 26]);
  std::size_t body = 0;
  for (std::size_t i = 0; i < std::uint8_t(b[page + 26]); ++i) body += std::uint8_t(b[page + 27 + i]);
  std::memset(&b[page + 22], 0, 4);
  std::uint32_t crc = 0;
  for (std::size_t i = page; i < page + len + body; ++i) {
    crc ^= std::uint32_t(std::uint8_t(b[i])) << 24;
    for (int k = 0; k < 8; ++k) crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
  }
  for (int k = 0; k < 4; ++k) b[page + 22 + std::size_t(k)] = char(crc >> (8 * k));
}

IoCount ProcessReads() {
  std::ifstream in("/proc/self/io");
  IoCount c;
  std::string key;
  std::int64_t value = 0;
  while (in >> key >> value) {
    if (key == "rchar:") c.bytes = value;
    if (key == "syscr:") c.calls = value;
  }
  return c;
}

namespace {

// The next block count the writer reported; false once it has ended without one.
bool NextReport(QProcess& writer, int* n) {
  while (writer.bytesAvailable() < qint64(sizeof *n))
    if (!writer.waitForReadyRead(30000)) return false;
  return writer.read(reinterpret_cast<char*>(n), sizeof *n) == qint64(sizeof *n);
}

}  // namespace

int KillWhenReported(QProcess& writer, int killAfter) {
  int last = 0, n = 0;
  while (last < killAfter && NextReport(writer, &n)) last = n;
  writer.kill();
  writer.waitForFinished(-1);
  while (NextReport(writer, &n)) last = n;  // reported before it died
  EXPECT_EQ(writer.exitStatus(), QProcess::CrashExit) << "the writer ended by itself: " << writer.exitCode();
  return last;
}

}  // namespace media_test
