#include "tests/fakes/FakeControls.h"

#include <QPainter>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "platform/Com.h"

namespace fakes {

Created& Last() {
  static Created c;
  return c;
}

namespace {
void freed(const char* name) { Last().freed.push_back(QString::fromLatin1(name)); }
}  // namespace

FakeAudioRecord::~FakeAudioRecord() {
  if (Last().recorder == this) Last().recorder = nullptr;
  freed("TAudioRecord");
}

void FakeAudioRecord::StopCapture() {
  capturing = false;
  ++stops;
  Last().calls << QStringLiteral("R.StopCapture");
}

void FakeAudioRecord::SetCaptureFormat(int A, int B) {
  if (refuseFormat) throw EOleException("The capture format was refused");
  rate = A;
  channels = B;
}

void FakeAudioRecord::DeliverBlock(int16_t value) {
  pending_.assign(std::size_t(std::max(bufferSize, 1)), value);
  if (OnEndBlockRecord) OnEndBlockRecord(this, 0);
}

TSampleBlock FakeAudioRecord::GetRecordedBlock() { return TSampleBlock(std::move(pending_)); }

TSampleBlock FakeAudioRecord::GetDisplayData(int Count) {
  std::vector<int16_t> v(std::size_t(std::max(Count, 0)));
  for (std::size_t i = 0; i < v.size(); ++i)
    v[i] = int16_t(level * 250 * std::sin(double(i / 2) * (i % 2 ? 0.11 : 0.07)) *
                   std::sin(double(i) / v.size() * 3.14159));
  return TSampleBlock(std::move(v));
}

void FakeAudioFile::OpenForRead(const QString& FileName, int, int) {
  opened << FileName;
  readPosition = 0;
  Last().calls << tag + QStringLiteral(".OpenForRead");
}

TSampleBlock FakeAudioFile::ReadBlock(int Count) {
  Last().calls << tag + QStringLiteral(".ReadBlock(%1)").arg(Count);
  const int channels = std::max(format.second, 1);
  const int values = std::clamp((sampleLength - readPosition) * channels, 0, std::max(Count, 0));
  readPosition += values / channels;
  return TSampleBlock(std::vector<int16_t>(std::size_t(values), 500));
}

int FakeAudioFile::SeekSample(int Position, int Mode) {
  Last().calls << tag + QStringLiteral(".SeekSample(%1,%2)").arg(Position).arg(Mode);
  readPosition = Position;
  return Position;
}

FakeAudioFile::~FakeAudioFile() {
  auto& files = Last().files;
  files.erase(std::remove(files.begin(), files.end(), this), files.end());
  freed("TAudioFile");
}

void FakeAudioFile::CloseFile() {
  ++closes;
  if (!tag.isEmpty()) Last().calls << tag + QStringLiteral(".CloseFile");
  if (file.isOpen()) file.close();
}

void FakeAudioFile::CreateForWrite(const QString& FileName, int) {
  if (file.isOpen()) file.close();
  file.setFileName(FileName);
  lastFileError = 0;
  // As the real control: a failed create sets the code and raises OnError
  // (5) through the event loop; it never throws.
  if (failCreate || !file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    lastFileError = 5;
    QTimer::singleShot(0, &errorContext, [this] { Error(5); });
    return;
  }
  // A header, so a freshly made file already has a size, as a real one does.
  file.write(QByteArray(44, '\0'));
  file.flush();
  created << FileName;
}

void FakeAudioFile::WriteBlock(const TSampleBlock& Block) {
  if (!file.isOpen() || Block.isNull()) return;
  file.write(reinterpret_cast<const char*>(Block.data()), qint64(Block.size() * sizeof(int16_t)));
  file.flush();
  valuesWritten += qint64(Block.size());
}

int FakeAudioFile::SetWavFormat(int Hz, int Channels, int Bits) {
  format = {Hz, Channels};
  formatText = QStringLiteral("WAV %1 Hz %2 bit %3").arg(Hz).arg(Bits).arg(Channels == 1 ? "Mono" : "Stereo");
  return 0;
}

int FakeAudioFile::SetOggFormat(int Hz, int Channels, int Kbps, int, int, int16_t) {
  format = {Hz, Channels};
  formatText = QStringLiteral("OGG %1 Hz %2 kbps %3").arg(Hz).arg(Kbps).arg(Channels == 1 ? "Mono" : "Stereo");
  return 0;
}

int FakeAudioFile::SetWmaFormat(int Code) {
  format = {44100, 2};
  formatText = QStringLiteral("WMA profile %1").arg(Code);
  return 0;
}

void FakeAudioPlayer::StartPlay() {
  ++starts;
  lastPlayError = startError;
  playing = startError == 0;
  Last().calls << QStringLiteral("P.StartPlay");
}

void FakeAudioPlayer::StopPlay() {
  ++stops;
  playing = false;
  Last().calls << QStringLiteral("P.StopPlay");
}

void FakeAudioPlayer::QueueBlock(const TSampleBlock& Block) {
  queued.push_back(Block.isNull() ? -1 : int(Block.size()));
  Last().calls << QStringLiteral("P.QueueBlock(%1)").arg(queued.back());
}

void FakeAudioPlayer::SetPlayFormat(int A, int B) {
  Last().calls << QStringLiteral("P.SetPlayFormat(%1,%2)").arg(A).arg(B);
}

FakeAudioPlayer::~FakeAudioPlayer() {
  if (Last().player == this) Last().player = nullptr;
  freed("TAudioPlayer");
}

FakeAudioInformation::~FakeAudioInformation() {
  if (Last().information == this) Last().information = nullptr;
  freed("TAudioInformation");
}

FakeWMAFile::~FakeWMAFile() { freed("TWMAFile"); }

FakeVisualization::~FakeVisualization() { freed("TAudioVisualization"); }

void FakeVisualization::SetDisplayData(const TSampleBlock& Samples) {
  if (Samples.isNull()) {
    ++clears;
    shown_.clear();
  } else {
    ++frames;
    lastSize = Samples.size();
    shown_ = Samples.values();
  }
  update();
}

// A plain trace of both channels, so pictures of the window show something.
void FakeVisualization::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), QColor(0x30, 0x3C, 0x3A));
  if (shown_.size() < 4) return;
  const int points = int(shown_.size() / 2);
  for (int ch = 0; ch < 2; ++ch) {
    p.setPen(ch == 0 ? QColor(0, 255, 0) : QColor(255, 255, 0));
    QPolygonF line;
    for (int i = 0; i < points; ++i)
      line << QPointF(i * (width() - 1.0) / (points - 1),
                      height() / 2.0 - shown_[2 * i + ch] * (height() / 2.0) / 32768.0);
    p.drawPolyline(line);
  }
}

FakeAmpBar::~FakeAmpBar() { freed("TSonelAmpBar"); }

void FakeAmpBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), QColor(0x30, 0x3C, 0x3A));
  const int h = height() * std::clamp(value, 0, 100) / 100;
  p.fillRect(QRect(1, height() - h, width() - 2, h), QColor(0x3A, 0x84, 0xDB));
}

namespace {
void Register(bool onlyMissing) {
  auto reg = [onlyMissing](const char* clsid, com::Factory factory) {
    if (onlyMissing && com::IsClassRegistered(clsid)) return;
    com::RegisterClassFactory(clsid, std::move(factory));
  };
  reg(TAudioRecord::CLSID, [](QWidget*) -> void* {
    auto* r = new FakeAudioRecord;
    r->lines = Last().recordLines;
    r->devices = Last().inputDevices;
    r->device = Last().inputDevice;
    Last().recorder = r;
    return static_cast<TAudioRecord*>(r);
  });
  reg(TAudioFile::CLSID, [](QWidget*) -> void* {
    auto* f = new FakeAudioFile;
    f->tag = QStringLiteral("F%1").arg(Last().files.size());
    Last().files.push_back(f);
    return static_cast<TAudioFile*>(f);
  });
  reg(TAudioPlayer::CLSID, [](QWidget*) -> void* {
    auto* p = new FakeAudioPlayer;
    p->lines = Last().outputLines;
    p->device = Last().outputDevice;
    p->deviceHigh = Last().outputDeviceHigh;
    Last().player = p;
    return static_cast<TAudioPlayer*>(p);
  });
  reg(TAudioInformation::CLSID, [](QWidget*) -> void* {
    auto* i = new FakeAudioInformation;
    Last().information = i;
    return static_cast<TAudioInformation*>(i);
  });
  reg(TWMAFile::CLSID, [](QWidget*) -> void* { return static_cast<TWMAFile*>(new FakeWMAFile); });
  reg(TAudioVisualization::CLSID,
      [](QWidget* parent) -> void* { return static_cast<TAudioVisualization*>(new FakeVisualization(parent)); });
  reg(TSonelAmpBar::CLSID, [](QWidget* parent) -> void* { return static_cast<TSonelAmpBar*>(new FakeAmpBar(parent)); });
}
}  // namespace

void Install() { Register(false); }

void InstallMissing() { Register(true); }

void Uninstall() {
  for (const char* clsid : {TAudioRecord::CLSID, TAudioFile::CLSID, TAudioPlayer::CLSID, TAudioInformation::CLSID,
                            TWMAFile::CLSID, TAudioVisualization::CLSID, TSonelAmpBar::CLSID})
    com::UnregisterClass(clsid);
}

}  // namespace fakes
