// The main window on the real control modules and the private sound server:
// record lines and volumes as pactl sees them, recordings of a tone in each
// format decoded by the ffmpeg program, a recorded row played to its end, the
// failures a user must be told of (a file that cannot be made, the disk filling,
// the folder moved, the sound server going away, a damaged settings file),
// folders named in the settings file in bytes that are not UTF-8, the
// window without a sound server, and a picture of the window while it records.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QTimer>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

#include "base/Confirm.h"
#include "base/OutputNames.h"
#include "platform/Com.h"
#include "platform/System.h"
#include "player/PlayList.h"
#include "settings/Option.h"
#include "settings/PathSelect.h"
#include "settings/SetTime.h"
#include "tests/fakes/FakeControls.h"
#include "tests/unit/recorder/MainFixture.h"

using testing_support::ArtifactsFolder;
using testing_support::FileSizeLimit;
using testing_support::MessageBoxAnswerer;
using testing_support::Pump;
using testing_support::RunCommand;
using testing_support::SoundServerAvailable;
using testing_support::WaitUntil;

namespace {

// Which run this is: the ordinary one, the one without a sound server, or the picture.
QString RunKind() { return qEnvironmentVariable("CANTORA_RECORDER_RUN"); }

// The daemon's volume of a sink or source, the first channel's raw value.
int PactlVolume(const char* kind, const char* name) {
  const QString out = RunCommand(QStringLiteral("pactl"), {QStringLiteral("get-%1-volume").arg(kind), name});
  const auto m = QRegularExpression(QStringLiteral(":\\s*(\\d+)\\s*/")).match(out);
  return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// A tone into the sink that the fake microphone hears.
class ToneFeed {
 public:
  explicit ToneFeed(double hz, const QString& server = QString()) {
    QStringList args{QStringLiteral("--playback"),   QStringLiteral("-d"),           QStringLiteral("micfeed"),
                     QStringLiteral("--rate=44100"), QStringLiteral("--channels=2"), QStringLiteral("--format=s16le")};
    if (!server.isEmpty()) args << QStringLiteral("--server=") + server;
    feed_.start(QStringLiteral("pacat"), args);
    feed_.waitForStarted();
    QByteArray data;
    const int frames = 44100 * 30;
    data.resize(frames * 4);
    auto* v = reinterpret_cast<qint16*>(data.data());
    for (int i = 0; i < frames; ++i) v[2 * i] = v[2 * i + 1] = qint16(12000 * std::sin(2 * M_PI * hz * i / 44100.0));
    feed_.write(data);
  }
  ~ToneFeed() {
    feed_.kill();
    feed_.waitForFinished(2000);
  }

 private:
  QProcess feed_;
};

// Mono 44.1 kHz samples of a file, decoded by the ffmpeg program.
std::vector<qint16> Decode(const QString& path) {
  QProcess p;
  p.start(QStringLiteral("ffmpeg"),
          {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), path, QStringLiteral("-f"),
           QStringLiteral("s16le"), QStringLiteral("-ac"), QStringLiteral("1"), QStringLiteral("-ar"),
           QStringLiteral("44100"), QStringLiteral("-")});
  p.waitForFinished(30000);
  const QByteArray raw = p.readAllStandardOutput();
  if (raw.isEmpty())
    ADD_FAILURE() << "ffmpeg: " << int(p.error()) << " exit " << p.exitCode() << " "
                  << p.readAllStandardError().toStdString();
  std::vector<qint16> out(std::size_t(raw.size() / 2));
  memcpy(out.data(), raw.constData(), out.size() * 2);
  return out;
}

// Frequency from the upward zero crossings of a stretch that carries sound.
double ToneFrequency(const std::vector<qint16>& s, std::size_t from, std::size_t to) {
  int crossings = 0;
  std::size_t first = 0, last = 0;
  for (std::size_t i = from + 1; i < to; ++i) {
    if (s[i - 1] < 0 && s[i] >= 0) {
      if (crossings == 0) first = i;
      last = i;
      ++crossings;
    }
  }
  if (crossings < 2) return 0;
  return (crossings - 1) * 44100.0 / double(last - first);
}

// Counts the blocks the main window's recorder hands over from now on.
std::shared_ptr<int> CountBlocks() {
  auto blocks = std::make_shared<int>(0);
  auto inner = frmMain->Recorder()->OnEndBlockRecord;
  frmMain->Recorder()->OnEndBlockRecord = [blocks, inner](TAudioRecord* s, int n) {
    ++*blocks;
    inner(s, n);
  };
  return blocks;
}

class LiveMainTest : public MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    if (!RunKind().isEmpty()) GTEST_SKIP() << "run only in the ordinary run";
    PickSoundServer();
    if (IsSkipped() || HasFatalFailure()) return;
    fakes::Last() = fakes::Created{};
    // The views and information modules may be missing; scripted ones stand in.
    for (const char* m : kControlModules)
      RegisterComServer(GetSystemFolder() + QLatin1Char('/') + QLatin1String(m), true);
    fakes::InstallMissing();
    CreateWindows();
    ShowMain();
  }
  void TearDown() override {
    MainWindowFixture::TearDown();
    fakes::Uninstall();
  }
  // The shared test server, as PULSE_SERVER names it.
  virtual void PickSoundServer() { CANTORA_REQUIRE_SOUND_SERVER(); }
};

TEST_F(LiveMainTest, RecordFromListsTheServersUsableLines) {
  QStringList expected{QStringLiteral("Default")};
  const QString sources = RunCommand(QStringLiteral("pactl"), {QStringLiteral("list"), QStringLiteral("sources")});
  for (const auto& m : QRegularExpression(QStringLiteral("Description: ([^\\n]*)")).globalMatch(sources))
    expected << m.captured(1).trimmed();
  QStringList shown;
  for (int i = 0; i < frmMain->comboxSource->count(); ++i) shown << frmMain->comboxSource->itemText(i);
  EXPECT_EQ(shown, expected);
  EXPECT_EQ(frmMain->comboxSource->currentIndex(), 0);
}

TEST_F(LiveMainTest, ChosenLineAndSlidersSetTheServersVolumes) {
  const int mic = frmMain->comboxSource->findText(QStringLiteral("TestMic"));
  ASSERT_GE(mic, 0);
  RunCommand(QStringLiteral("pactl"),
             {QStringLiteral("set-source-volume"), QStringLiteral("mic"), QStringLiteral("30000")});
  frmMain->comboxSource->setCurrentIndex(mic);
  emit frmMain->comboxSource->activated(mic);
  EXPECT_NEAR(frmMain->tbRecordVolume->Position(), 30000, 2);
  frmMain->tbRecordVolume->setPosition(45000);
  EXPECT_TRUE(WaitUntil([] { return std::abs(PactlVolume("source", "mic") - 45000) <= 2; }, 3000))
      << PactlVolume("source", "mic");

  frmMain->tbPlayBackVolume->setPosition(20000);
  EXPECT_TRUE(WaitUntil([] { return std::abs(PactlVolume("sink", "speaker") - 20000) <= 2; }, 3000))
      << PactlVolume("sink", "speaker");
  auto muted = [] {
    return RunCommand(QStringLiteral("pactl"), {QStringLiteral("get-sink-mute"), QStringLiteral("speaker")})
        .contains("yes");
  };
  frmMain->cboxMute->setChecked(true);
  EXPECT_TRUE(WaitUntil(muted, 3000));
  frmMain->cboxMute->setChecked(false);
  EXPECT_TRUE(WaitUntil([&] { return !muted(); }, 3000));
  RunCommand(QStringLiteral("pactl"),
             {QStringLiteral("set-sink-volume"), QStringLiteral("speaker"), QStringLiteral("65536")});
  RunCommand(QStringLiteral("pactl"),
             {QStringLiteral("set-source-volume"), QStringLiteral("mic"), QStringLiteral("65536")});
}

// An output format as its item of the window's format choice.
struct FormatCase {
  const char* caption;
  const char* ext;
  int item;
};
void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.caption; }

class LiveRecordTest : public LiveMainTest, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(LiveRecordTest, ToneIsRecordedNamedAndBookedAsDone) {
  const FormatCase& format = GetParam();
  ToneFeed tone(1000);
  // Count the blocks the window is handed.
  auto blocks = CountBlocks();
  frmMain->rgOutputFormat->setItemIndex(format.item);
  TGlobeVar.FPreName = QStringLiteral("Tone");
  const std::int64_t start = GetTickCount();
  frmMain->btnRecordClick();
  ASSERT_TRUE(frmMain->Recording());
  const QDateTime started = QDateTime::currentDateTime();
  const QString name = frmMain->RecordFileName();
  EXPECT_TRUE(QFileInfo::exists(name)) << name.toStdString();
  EXPECT_TRUE(name.startsWith(outputFolder + QStringLiteral("Tone ") + started.date().toString("yyyy-MM-dd")));
  EXPECT_TRUE(name.endsWith(QLatin1String(format.ext)));
  EXPECT_EQ(Cell(0, 0), format.caption);
  EXPECT_EQ(Cell(0, 2), "Recording...");
  // A null sink's monitor gives a new capture its first sound only after a
  // second or two; from then on a block comes every 200 ms.
  ASSERT_TRUE(WaitUntil([&] { return *blocks >= 1; }, 10000)) << "no sound came through";
  ASSERT_TRUE(WaitUntil([&] { return *blocks >= 11; }, 10000)) << *blocks << " blocks";
  ASSERT_TRUE(WaitUntil([&] { return !Cell(0, 4).isEmpty(); }, 3000));
  EXPECT_GT(frmMain->LevelLeft()->Value() + frmMain->LevelRight()->Value(), 0);
  frmMain->btnStopClick();
  const std::int64_t elapsed = GetTickCount() - start;
  const int delivered = *blocks;
  EXPECT_EQ(Cell(0, 2), "Done");
  EXPECT_EQ(Cell(0, 4), FormatFileSize(QFileInfo(name).size()));
  EXPECT_EQ(Panel(0), "Idle");
  EXPECT_EQ(Panel(1), ShownPath(name));

  // Kept for a person to listen to.
  const QString kept = ArtifactsFolder() + QStringLiteral("/recorded-tone") + QLatin1String(format.ext);
  QFile::remove(kept);
  QFile::copy(name, kept);
  const std::vector<qint16> samples = Decode(name);
  const double ms = samples.size() * 1000.0 / 44100.0;
  // The file holds every block it was handed, one block either way.
  EXPECT_NEAR(ms, delivered * 200.0, 200.0) << name.toStdString();
  // The row's duration counts from the start, waiting for the sound included.
  const QStringList hms = Cell(0, 3).split(QStringLiteral(" : "));
  ASSERT_EQ(hms.size(), 3) << Cell(0, 3).toStdString();
  const int shownMs = ((hms[0].toInt() * 60 + hms[1].toInt()) * 60 + hms[2].toInt()) * 1000;
  EXPECT_LE(shownMs, elapsed);
  EXPECT_GE(shownMs + 1000 + 200, ms) << Cell(0, 3).toStdString();
  ASSERT_GT(samples.size(), 44100u);
  EXPECT_NEAR(ToneFrequency(samples, samples.size() / 2, samples.size() - 4410), 1000.0, 20.0);

  // The player lists the recording with the duration the main window shows.
  frmPlayer->Show();
  ASSERT_TRUE(WaitUntil([] { return !frmPlayer->Listing() && frmPlayer->lvPlayList->topLevelItemCount() > 0; }, 10000));
  const QList<QTreeWidgetItem*> rows = frmPlayer->lvPlayList->findItems(QFileInfo(name).fileName(), Qt::MatchExactly);
  ASSERT_EQ(rows.size(), 1);
  EXPECT_EQ(rows.first()->text(kDuration).trimmed().toStdString(), Cell(0, 3).toStdString());
  frmPlayer->Close();
}

INSTANTIATE_TEST_SUITE_P(Formats, LiveRecordTest,
                         ::testing::Values(FormatCase{"WAV", ".wav", 0}, FormatCase{"OGG", ".ogg", 1},
                                           FormatCase{"WMA", ".wma", 2}),
                         [](const auto& tested) { return std::string(tested.param.caption); });

// A recorded tone played back from its row into the speaker sink, to the end.
TEST_F(LiveMainTest, RecordedRowPlaysToTheEnd) {
  {
    ToneFeed tone(660);
    auto blocks = CountBlocks();
    frmMain->btnRecordClick();
    ASSERT_TRUE(WaitUntil([&] { return *blocks >= 1; }, 10000)) << "no sound came through";
    ASSERT_TRUE(WaitUntil([&] { return *blocks >= 8; }, 10000)) << *blocks << " blocks";
    frmMain->btnStopClick();
  }
  ASSERT_EQ(Cell(0, 2), "Done");

  frmMain->lvRecordList->setCurrentItem(Row(0));
  frmMain->lvRecordListClick();
  ASSERT_TRUE(frmMain->Playing());
  EXPECT_EQ(Panel(0), "Playing...");
  EXPECT_TRUE(Panel(2).startsWith(QLatin1String("WAV"))) << Panel(2).toStdString();
  int furthest = 0, loudest = 0;
  bool streamSeen = false;
  auto watch = [&] {
    furthest = std::max(furthest, frmMain->tbPlaybackProgress->Position());
    loudest = std::max({loudest, frmMain->LevelLeft()->Value(), frmMain->LevelRight()->Value()});
    return Cell(0, 2).startsWith(QLatin1String("Playing: "));
  };
  ASSERT_TRUE(WaitUntil(watch, 5000)) << Cell(0, 2).toStdString();
  // The output runs on the speaker sink.
  auto shortList = [](const char* what) {
    QList<QStringList> rows;
    const QString out = RunCommand(QStringLiteral("pactl"), {QStringLiteral("list"), QStringLiteral("short"), what});
    for (const QString& line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) rows << line.split(QLatin1Char('\t'));
    return rows;
  };
  QString speaker;
  for (const QStringList& sink : shortList("sinks"))
    if (sink.value(1) == QLatin1String("speaker")) speaker = sink.value(0);
  for (const QStringList& input : shortList("sink-inputs")) streamSeen |= input.value(1) == speaker;
  ASSERT_TRUE(WaitUntil([&] { return !watch() && Cell(0, 2) == QLatin1String("Done"); }, 15000))
      << Cell(0, 2).toStdString();
  EXPECT_EQ(Panel(0), "Idle");
  EXPECT_FALSE(frmMain->Playing());
  EXPECT_FALSE(frmMain->tbPlaybackProgress->isEnabled());
  EXPECT_EQ(frmMain->tbPlaybackProgress->Position(), 0);
  EXPECT_EQ(frmMain->LevelLeft()->Value() + frmMain->LevelRight()->Value(), 0);
  EXPECT_GT(furthest, 700);
  EXPECT_GT(loudest, 0);
  EXPECT_TRUE(streamSeen);
}

// The RIFF and data sizes a WAV header gives, from its bytes: ffmpeg forgives a wrong one.
// dataStart: where the sound begins, after the chunks before it.
std::pair<qint64, qint64> WavHeaderSizes(const QString& path, qint64* dataStart) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {-1, -1};
  const QByteArray head = f.read(4096);
  auto u32 = [&](qsizetype at) { return qint64(qFromLittleEndian<quint32>(head.constData() + at)); };
  if (head.size() < 12 || !head.startsWith("RIFF")) return {-1, -1};
  for (qsizetype at = 12; at + 8 <= head.size(); at += 8 + ((u32(at + 4) + 1) & ~qint64(1))) {
    if (head.mid(at, 4) == "data") {
      *dataStart = at + 8;
      return {u32(4), u32(at + 4)};
    }
  }
  return {-1, -1};
}

// A file that cannot be made: the control's error event, once; the window
// stays idle with no row, and nothing is handed to the player. A fifo where
// the recording goes (overwriting on) is neither waited for nor written.
TEST_F(LiveMainTest, FailedCreateGivesOneMessageAndNoRow) {
  struct Case {
    const char* what;
    std::function<void(const QString& folder, const QString& recording)> spoil;
    bool fullDisk;
  };
  int fifoReader = -1;
  const Case cases[] = {
      {"folder removed", [](const QString& f, const QString&) { QDir(f).removeRecursively(); }, false},
      {"folder replaced by a file",
       [](const QString& f, const QString&) {
         QDir(f).removeRecursively();
         QFile plain(f.chopped(1));
         EXPECT_TRUE(plain.open(QIODevice::WriteOnly));
       },
       false},
      {"disk already full", [](const QString&, const QString&) {}, true},
      {"fifo where the recording goes",
       [&](const QString&, const QString& recording) {
         TGlobeVar.FOverwrite = true;
         const QByteArray native = QFile::encodeName(recording);
         EXPECT_EQ(mkfifo(native.constData(), 0644), 0);
         fifoReader = open(native.constData(), O_RDONLY | O_NONBLOCK);
         EXPECT_GE(fifoReader, 0);
       },
       false},
  };
  ASSERT_EQ(frmMain->rgOutputFormat->ItemIndex(), 0);  // WAV
  const int listed = frmPlayer->lvPlayList->topLevelItemCount();
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QFile::remove(outputFolder.chopped(1));
    QDir().mkpath(outputFolder);
    TGlobeVar.FOverwrite = false;
    // A name of its own: a failed create may leave an empty file of its name.
    const QDateTime start = QDateTime::currentDateTime().addSecs(100 * ++n);
    c.spoil(outputFolder, RecordingFileName(TGlobeVar, start, QStringLiteral(".wav")));
    frmMain->NowClock = [start] { return start; };
    MessageBoxAnswerer answer;
    {
      std::unique_ptr<FileSizeLimit> full;
      if (c.fullDisk) full = std::make_unique<FileSizeLimit>(0);
      frmMain->btnRecordClick();
    }
    EXPECT_TRUE(WaitUntil([&] { return !answer.Texts().isEmpty(); }, 5000));
    Pump(300);
    EXPECT_EQ(answer.Texts(), QStringList{"AudioFile Error: 5"});
    EXPECT_FALSE(frmMain->Recording());
    EXPECT_TRUE(frmMain->btnRecord->isEnabled());
    frmMain->btnStopClick();
    EXPECT_EQ(RowCount(), 0);
    EXPECT_EQ(frmPlayer->lvPlayList->topLevelItemCount(), listed);
    if (fifoReader >= 0) {
      char byte = 0;
      EXPECT_LE(read(fifoReader, &byte, 1), 0) << "the fifo was written";
      close(fifoReader);
      fifoReader = -1;
    }
  }
  TGlobeVar.FOverwrite = false;
  QFile::remove(outputFolder.chopped(1));
}

// The disk filling up or the folder going away while recording: one message,
// capture stops, and the file plays what reached it.
TEST_F(LiveMainTest, DiskFillingOrFolderMovingEndsInOneMessageAndAPlayableFile) {
  struct Case {
    const char* what;
    bool fillDisk;  // otherwise the folder is moved away
    const char* message;
  };
  const Case cases[] = {{"disk filling", true, "AudioFile Error: 8"}, {"folder moved", false, "AudioFile Error: 9"}};
  ToneFeed tone(1000);
  auto blocks = CountBlocks();
  int row = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QDir().mkpath(outputFolder);
    frmMain->NowClock = [row] { return QDateTime::currentDateTime().addSecs(100 * (row + 1)); };
    frmMain->btnRecordClick();
    ASSERT_TRUE(frmMain->Recording());
    QString path = frmMain->RecordFileName();
    const int first = *blocks;
    ASSERT_TRUE(WaitUntil([&] { return *blocks >= first + 5; }, 15000)) << "no sound came through";
    MessageBoxAnswerer answer;
    std::unique_ptr<FileSizeLimit> full;
    if (c.fillDisk) {
      full = std::make_unique<FileSizeLimit>(QFileInfo(path).size() + 100000);
    } else {
      const QString moved = programFolder.path() + QStringLiteral("/moved%1/").arg(row);
      ASSERT_TRUE(QDir().rename(outputFolder, moved));
      path = moved + QFileInfo(path).fileName();
    }
    EXPECT_TRUE(WaitUntil([&] { return !answer.Texts().isEmpty(); }, 10000));
    full.reset();
    const int atError = *blocks;
    Pump(600);
    EXPECT_EQ(answer.Texts(), QStringList{c.message});
    EXPECT_EQ(*blocks, atError);  // capture stopped
    EXPECT_TRUE(frmMain->Recording());
    frmMain->btnStopClick();
    EXPECT_EQ(Cell(row, 2), "Done");

    const qint64 size = QFileInfo(path).size();
    qint64 dataStart = 0;
    const auto sizes = WavHeaderSizes(path, &dataStart);
    EXPECT_EQ(sizes, std::make_pair(size - 8, size - dataStart));
    const std::vector<qint16> samples = Decode(path);
    EXPECT_EQ(qint64(samples.size()), (size - dataStart) / 4);
    EXPECT_GE(samples.size() * 1000.0 / 44100.0, 4 * 200.0);
    if (samples.size() > 44100 / 2) {
      EXPECT_NEAR(ToneFrequency(samples, samples.size() / 4, samples.size() - 1000), 1000.0, 20.0);
    }
    ++row;
  }
}

// A sound server of the test's own, with the same sink and microphone as the
// shared one, to be killed while a recording runs.
class PrivateSoundServer {
 public:
  PrivateSoundServer() {
    const QString run = dir_.path() + QStringLiteral("/run");
    QDir().mkpath(run);
    QDir().mkpath(dir_.path() + QStringLiteral("/home"));
    QFile::setPermissions(run, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    server_ = QStringLiteral("unix:") + run + QStringLiteral("/native");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), run);
    env.insert(QStringLiteral("HOME"), dir_.path() + QStringLiteral("/home"));
    env.remove(QStringLiteral("PULSE_SERVER"));
    daemon_.setProcessEnvironment(env);
    daemon_.start(
        QStringLiteral("pulseaudio"),
        {QStringLiteral("--daemonize=no"), QStringLiteral("-n"), QStringLiteral("--exit-idle-time=-1"),
         QStringLiteral("--use-pid-file=no"), QStringLiteral("-L"),
         QStringLiteral("module-native-protocol-unix auth-anonymous=1 socket=") + run + QStringLiteral("/native"),
         QStringLiteral("-L"), QStringLiteral("module-null-sink sink_name=micfeed"), QStringLiteral("-L"),
         QStringLiteral("module-remap-source master=micfeed.monitor source_name=mic")});
    ready_ = daemon_.waitForStarted() &&
             WaitUntil(
                 [&] {
                   int code = -1;
                   RunCommand(QStringLiteral("pactl"), {QStringLiteral("-s"), server_, QStringLiteral("info")}, &code);
                   return code == 0;
                 },
                 10000);
    if (ready_)
      RunCommand(QStringLiteral("pactl"),
                 {QStringLiteral("-s"), server_, QStringLiteral("set-default-source"), QStringLiteral("mic")});
  }
  ~PrivateSoundServer() { Kill(); }
  bool ready() const { return ready_; }
  const QString& server() const { return server_; }
  void Kill() {
    daemon_.kill();
    daemon_.waitForFinished(5000);
  }

 private:
  QTemporaryDir dir_;
  QProcess daemon_;
  QString server_;
  bool ready_ = false;
};

class PrivateServerTest : public LiveMainTest {
 protected:
  void PickSoundServer() override {
    pulse = std::make_unique<PrivateSoundServer>();
    ASSERT_TRUE(pulse->ready()) << "pulseaudio did not start";
    qputenv("PULSE_SERVER", pulse->server().toLocal8Bit());
  }
  void TearDown() override {
    LiveMainTest::TearDown();  // the windows go while their server is still the one named
    qputenv("PULSE_SERVER", shared);
  }
  const QByteArray shared = qgetenv("PULSE_SERVER");
  std::unique_ptr<PrivateSoundServer> pulse;
};

// The sound server going away while recording: one message, and the file
// plays what was captured up to then.
TEST_F(PrivateServerTest, SoundServerGoingAwayEndsInOneMessageAndAPlayableFile) {
  {
    ToneFeed tone(1000, pulse->server());
    auto blocks = CountBlocks();
    frmMain->btnRecordClick();
    ASSERT_TRUE(frmMain->Recording());
    ASSERT_TRUE(WaitUntil([&] { return *blocks >= 5; }, 15000)) << "no sound came through";
    MessageBoxAnswerer answer;
    pulse->Kill();
    EXPECT_TRUE(WaitUntil([&] { return !answer.Texts().isEmpty(); }, 10000));
    Pump(1000);
    ASSERT_EQ(answer.Texts().size(), 1) << answer.Texts().join("; ").toStdString();
    EXPECT_TRUE(answer.Texts()[0].startsWith(QLatin1String("AudioRecord Error: "))) << answer.Texts()[0].toStdString();
    const int captured = *blocks;
    frmMain->btnStopClick();
    EXPECT_EQ(Cell(0, 2), "Done");
    const QString path = frmMain->RecordFileName();
    const qint64 size = QFileInfo(path).size();
    qint64 dataStart = 0;
    const auto sizes = WavHeaderSizes(path, &dataStart);
    EXPECT_EQ(sizes, std::make_pair(size - 8, size - dataStart));
    const std::vector<qint16> samples = Decode(path);
    EXPECT_NEAR(samples.size() * 1000.0 / 44100.0, captured * 200.0, 200.0);
    if (samples.size() > 44100 / 2) {
      EXPECT_NEAR(ToneFrequency(samples, samples.size() / 4, samples.size() - 1000), 1000.0, 20.0);
    }
  }
}

// The format chosen in the options dialog and confirmed with OK is the format
// of the next recording.
class LiveOptionsTest : public MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    if (!RunKind().isEmpty()) GTEST_SKIP() << "run only in the ordinary run";
    CANTORA_REQUIRE_SOUND_SERVER();
    for (const char* m : kControlModules)
      RegisterComServer(GetSystemFolder() + QLatin1Char('/') + QLatin1String(m), true);
    fakes::InstallMissing();
  }
  void TearDown() override {
    MainWindowFixture::TearDown();
    fakes::Uninstall();
  }
  // Shows the main window and records a tone for a second.
  void RecordATone() {
    frmMain->show();
    ASSERT_TRUE(frmMain->Shown());
    ToneFeed tone(1000);
    auto blocks = CountBlocks();
    frmMain->btnRecordClick();
    ASSERT_TRUE(frmMain->Recording());
    ASSERT_TRUE(WaitUntil([&] { return *blocks >= 5; }, 15000)) << *blocks << " blocks";
    frmMain->btnStopClick();
  }
};

TEST_F(LiveOptionsTest, RecordingAfterOkHasTheChosenOggFormat) {
  CreateForms();
  QuietHotkeysAndSchedule();
  outputFolder = programFolder.path() + QStringLiteral("/out/");
  QDir().mkpath(outputFolder);
  frmMain->show();
  ASSERT_TRUE(frmMain->Shown());
  ToneFeed tone(1000);

  // The user picks OGG 48000 Hz, Mono, 96 kbps and a folder, and presses OK.
  frmOptions->pcOptions->setActivePage(frmOptions->suiTabSheet1);
  frmOptions->pcFormats->setActivePage(frmOptions->suiTabSheet9);
  QTimer::singleShot(0, [&] {
    frmOptions->cboxOggFreq->setCurrentIndex(frmOptions->cboxOggFreq->findText(QStringLiteral("48000 Hz")));
    frmOptions->cboxOggChannels->setCurrentIndex(frmOptions->cboxOggChannels->findText(QStringLiteral("Mono")));
    frmOptions->cboxOggBitRate->setCurrentIndex(frmOptions->cboxOggBitRate->findText(QStringLiteral("96 kbps")));
    frmOptions->edOutputPath->setText(outputFolder);
    frmOptions->btnOptionOkClick();
  });
  frmOptions->ShowModal();
  ASSERT_EQ(TGlobeVar.FOggFreq, 48000);
  ASSERT_EQ(TGlobeVar.FOggChannels, 1);
  ASSERT_EQ(TGlobeVar.FOggBitRate, 96);
  ASSERT_EQ(TGlobeVar.FOutputPath, outputFolder);
  QuietHotkeysAndSchedule();  // the settings file may have switched them on

  frmMain->rgOutputFormat->setItemIndex(1);
  auto blocks = CountBlocks();
  frmMain->btnRecordClick();
  ASSERT_TRUE(frmMain->Recording());
  ASSERT_TRUE(WaitUntil([&] { return *blocks >= 10; }, 15000)) << *blocks << " blocks";
  frmMain->btnStopClick();
  const QString name = frmMain->RecordFileName();
  ASSERT_TRUE(name.startsWith(outputFolder) && name.endsWith(QLatin1String(".ogg"))) << name.toStdString();

  // What an independent reader says of the file.
  const QString probe = RunCommand(
      QStringLiteral("ffprobe"),
      {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"), QStringLiteral("a:0"),
       QStringLiteral("-show_entries"), QStringLiteral("stream=codec_name,sample_rate,channels,bit_rate"),
       QStringLiteral("-of"), QStringLiteral("default=noprint_wrappers=1"), name});
  EXPECT_TRUE(probe.contains(QStringLiteral("codec_name=vorbis"))) << probe.toStdString();
  EXPECT_TRUE(probe.contains(QStringLiteral("sample_rate=48000"))) << probe.toStdString();
  EXPECT_TRUE(probe.contains(QStringLiteral("channels=1"))) << probe.toStdString();
  // The stream's nominal bit rate: a pure tone takes far fewer bits than that.
  EXPECT_TRUE(probe.contains(QStringLiteral("bit_rate=96000"))) << probe.toStdString();
}

// A settings file with a rate index outside its list: the message at start,
// and recordings are made all the same, at the design rate.
TEST_F(LiveOptionsTest, SettingsFileWithAnIndexOutsideItsListStillRecords) {
  outputFolder = programFolder.path() + QStringLiteral("/out/");
  QDir().mkpath(outputFolder);
  QFile ini(programFolder.path() + QStringLiteral("/MarbinCfg.ini"));
  ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
  ini.write("[OutputFormat]\nWavFreq=99\n[OutputPath]\nOutputPath=" + outputFolder.toUtf8() + "\n");
  ini.close();
  {
    MessageBoxAnswerer answer;
    CreateForms();
    EXPECT_EQ(answer.Texts(), QStringList{"'' is not a valid integer value"});
  }
  QuietHotkeysAndSchedule();
  ASSERT_NO_FATAL_FAILURE(RecordATone());
  const QString name = frmMain->RecordFileName();
  EXPECT_TRUE(name.startsWith(outputFolder)) << name.toStdString();
  EXPECT_EQ(Cell(0, 2), "Done");
  const QString probe = RunCommand(QStringLiteral("ffprobe"),
                                   {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                                    QStringLiteral("stream=sample_rate,channels"), QStringLiteral("-of"),
                                    QStringLiteral("default=noprint_wrappers=1"), name});
  EXPECT_TRUE(probe.contains(QStringLiteral("sample_rate=44100"))) << probe.toStdString();
  EXPECT_GE(Decode(name).size(), std::size_t(44100 * 4 / 5));
}

// The names of a folder's entries, as its bytes give them, sorted.
QByteArrayList FilesIn(const QByteArray& folder) {
  QByteArrayList names;
  if (DIR* d = ::opendir(folder.constData())) {
    while (const dirent* e = ::readdir(d))
      if (e->d_name[0] != '.') names << QByteArray(e->d_name);
    ::closedir(d);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Folders the settings file names in bytes that are not UTF-8 are those very
// folders, not the ones the same bytes spell read as Latin-1: recordings go
// into the one, Folder opens it and the player lists it, conversions go into
// the other, and the exit writes both back as the file held them.
TEST_F(LiveOptionsTest, FoldersNamedInBytesThatAreNotUtf8AreThoseFolders) {
  const QByteArray program = QFile::encodeName(programFolder.path());
  const QByteArray out = program + "/o\xe9/", converted = program + "/c\xe9/";
  const QByteArray outAsLatin1 = program + "/o\xc3\xa9/", convertedAsLatin1 = program + "/c\xc3\xa9/";
  struct RemovedAtEnd {
    QByteArrayList folders;
    ~RemovedAtEnd() {
      for (const QByteArray& f : folders) testing_support::RemoveFolder(f);
    }
  } removed{{out, converted}};
  for (const QByteArray& f : {out, converted, outAsLatin1, convertedAsLatin1})
    ASSERT_EQ(::mkdir(f.constData(), 0777), 0) << f.toStdString();
  const QString ini = programFolder.path() + QStringLiteral("/MarbinCfg.ini");
  {
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[OutputPath]\nOutputPath=" + out + "\nConvertOutputPath=" + converted + "\nConvertSaveToAppointed=1\n");
  }
  MessageBoxAnswerer answer;
  CreateForms();
  QuietHotkeysAndSchedule();
  ASSERT_NO_FATAL_FAILURE(RecordATone());
  const QByteArrayList recorded = FilesIn(out);
  ASSERT_EQ(recorded.size(), 1) << "recorded into " << FilesIn(outAsLatin1).join(' ').toStdString();
  EXPECT_EQ(FilesIn(outAsLatin1), QByteArrayList{});

  {
    testing_support::FakeDesktopOpener desktop;
    frmMain->btnFolderClick();
    frmPlayer->btnFolderClick();
    ASSERT_TRUE(WaitUntil([&] { return desktop.Opened().size() == 2; }, 10000)) << desktop.Opened().size();
    const QStringList opened = desktop.Opened();
    for (const QString& url : opened) {
      EXPECT_TRUE(url.startsWith(QLatin1String("file:///"))) << url.toStdString();
      EXPECT_EQ(QByteArray::fromPercentEncoding(url.mid(7).toLatin1()), out) << url.toStdString();
    }
  }

  frmPlayer->show();
  QTreeWidget* list = frmPlayer->lvPlayList;
  ASSERT_EQ(list->topLevelItemCount(), 1);
  list->setCurrentItem(list->topLevelItem(0));
  frmPlayer->popMenuConvertPopup();
  frmPlayer->muConvertClick(QStringLiteral("OGG"));
  ASSERT_TRUE(WaitUntil([&] { return !frmPlayer->ConversionRunning(); }, 30000));
  EXPECT_EQ(FilesIn(converted), QByteArrayList{recorded.first().chopped(4) + ".ogg"});
  EXPECT_EQ(FilesIn(convertedAsLatin1), QByteArrayList{});
  EXPECT_EQ(answer.Texts(), QStringList{});

  DestroyForms();
  QFile f(ini);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray after = f.readAll();
  EXPECT_TRUE(after.contains("\nOutputPath=" + out + "\n")) << after.toStdString();
  EXPECT_TRUE(after.contains("\nConvertOutputPath=" + converted + "\n")) << after.toStdString();
}

// Run with PULSE_SERVER naming no server.
TEST(NoSoundServer, WindowComesUpWithAnEmptyRecordFrom) {
  if (RunKind() != QLatin1String("noserver")) GTEST_SKIP() << "run only without a sound server";
  QTemporaryDir folder;
  qputenv("CANTORA_PROGRAM_FOLDER", folder.path().toLocal8Bit());
  GlobeVarInitialize();
  for (const char* m : kControlModules)
    RegisterComServer(GetSystemFolder() + QLatin1Char('/') + QLatin1String(m), true);
  fakes::InstallMissing();
  {
    testing_support::MessageBoxAnswerer answer;
    CreateForms();
    QuietHotkeysAndSchedule();
    frmMain->show();
    Pump(100);
    EXPECT_TRUE(answer.Texts().isEmpty()) << answer.Texts().join("; ").toStdString();
  }
  EXPECT_TRUE(frmMain->Shown());
  EXPECT_EQ(frmMain->comboxSource->count(), 0);
  EXPECT_EQ(frmMain->tbRecordVolume->Position(), 9999);
  DestroyForms();
  fakes::Uninstall();
  GlobeVarFinalize();
}

// Run on the X display: a picture of the window while it records.
TEST(MainWindowPicture, WhileRecording) {
  if (RunKind() != QLatin1String("picture")) GTEST_SKIP() << "run only for the picture";
  CANTORA_REQUIRE_DISPLAY();
  QTemporaryDir folder;
  qputenv("CANTORA_PROGRAM_FOLDER", folder.path().toLocal8Bit());
  QFile::copy(GetSystemFolder() + QStringLiteral("/vondr.sui"), folder.path() + QStringLiteral("/vondr.sui"));
  GlobeVarInitialize();
  fakes::Last() = fakes::Created{};
  fakes::Last().recordLines = {{QStringLiteral("Default"), true, 50000}, {QStringLiteral("TestMic"), true, 50000}};
  // Scripted capture stands in for a missing sound server, unless the run started one.
  const bool live = SoundServerAvailable();
  if (!live && testing_support::ServicesPromised()) ADD_FAILURE() << "no sound server, though CANTORA_SERVICES is set";
  for (const char* m : kControlModules)
    RegisterComServer(GetSystemFolder() + QLatin1Char('/') + QLatin1String(m), true);
  fakes::InstallMissing();
  std::unique_ptr<ToneFeed> tone;
  if (live) tone = std::make_unique<ToneFeed>(440);
  CreateForms();
  QuietHotkeysAndSchedule();
  UseRecordingSettings(folder.path() + QLatin1Char('/'));
  TGlobeVar.FPreName = QStringLiteral("Record sound");
  TGlobeVar.FUseDate = true;
  frmMain->Show();
  ASSERT_TRUE(WaitUntil([] { return frmMain->isVisible() && frmMain->Shown(); }, 5000));
  frmMain->btnRecordClick();
  // The level bars show the tone being recorded.
  if (live) {
    EXPECT_TRUE(WaitUntil([] { return frmMain->LevelLeft()->Value() > 0; }, 3000));
  }
  Pump(300);
  frmMain->tmSizeTimer();
  frmMain->btnStopClick();
  frmMain->NowClock = [] { return QDateTime::currentDateTime().addSecs(1); };
  frmMain->btnRecordClick();
  if (!live) {
    // Scripted capture: a wave for the view and levels for the bars.
    auto* rec = fakes::Last().recorder;
    for (int i = 0; i < 20; ++i) {
      rec->DeliverBlock(int16_t(800 * i));
      rec->Timer(55 + i, 70 - i);
      Pump(20);
    }
  } else {
    EXPECT_TRUE(WaitUntil([] { return frmMain->LevelLeft()->Value() > 0; }, 3000));
    Pump(1500);
  }
  frmMain->tmSizeTimer();
  Pump(200);
  const QPixmap shot = frmMain->screen()->grabWindow(frmMain->winId());
  const QString path = ArtifactsFolder() + QStringLiteral("/main-window-recording.png");
  EXPECT_TRUE(shot.save(path));
  EXPECT_EQ(shot.size(), QSize(638, 463));
  // And the File menu open over it.
  frmMain->muFile->popup(frmMain->mapToGlobal(QPoint(8, 48)));
  ASSERT_TRUE(WaitUntil([] { return frmMain->muFile->isVisible(); }, 3000));
  Pump(200);
  const QRect area = frmMain->frameGeometry().united(frmMain->muFile->geometry());
  const QPixmap menuShot = frmMain->screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height());
  EXPECT_TRUE(menuShot.save(ArtifactsFolder() + QStringLiteral("/main-window-menu.png")));
  frmMain->muFile->hide();
  frmMain->btnStopClick();
  // The hidden windows wait to be polished until shown, and the theme reaches them then.
  for (QWidget* hidden : std::initializer_list<QWidget*>{frmOptions, frmPathSelect, frmPlayer, frmConfirm, frmSchedule})
    EXPECT_FALSE(hidden->testAttribute(Qt::WA_WState_Polished)) << hidden->metaObject()->className();
  for (QComboBox* box : frmOptions->findChildren<QComboBox*>())
    EXPECT_EQ(box->findChild<QAbstractItemView*>(), nullptr) << box->objectName().toStdString();
  frmOptions->Show();
  ASSERT_TRUE(WaitUntil([] { return frmOptions->isVisible(); }, 3000));
  EXPECT_EQ(frmOptions->comboxStart1->font().pointSize(), 8);
  Pump(200);
  EXPECT_TRUE(frmOptions->screen()
                  ->grabWindow(frmOptions->winId())
                  .save(ArtifactsFolder() + QStringLiteral("/options-dialog.png")));
  frmOptions->hide();
  DestroyForms();
  fakes::Uninstall();
  GlobeVarFinalize();
}

}  // namespace
