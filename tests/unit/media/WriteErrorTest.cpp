// Writes that cannot start or that fail on the way: a code in LastFileError,
// OnError on the GUI thread, and a file other decoders still open.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <chrono>
#include <cstring>
#include <functional>
#include <future>
#include <thread>

#include "MediaTestSupport.h"
#include "tests/support/TestSupport.h"

using namespace media_test;

namespace {

constexpr TOleEnum kNoPermission = 2, kCannotCreate = 5, kFormatNotSet = 6, kWriteFailed = 8, kFileRemoved = 9;

TEST(WriteError, CreateGivesACodeForAMissingFolderAndAMissingFormat) {
  QTemporaryDir dir;
  auto file = MakeFile();
  file->CreateForWrite(dir.filePath("out.wav"), 0);
  EXPECT_EQ(file->LastFileError(), kFormatNotSet);
  EXPECT_NE(file->SetWavFormat(44100, 3, 16), 0);
  file->CreateForWrite(dir.filePath("out.wav"), 0);
  EXPECT_EQ(file->LastFileError(), kFormatNotSet);

  file->SetWavFormat(44100, 2, 16);
  file->CreateForWrite(dir.filePath("no/such/folder/out.wav"), 0);
  EXPECT_EQ(file->LastFileError(), kCannotCreate);
  const Values tone = Tone(44100, 2, 0.2);
  file->WriteBlock(TSampleBlock(tone.data(), tone.size()));  // nothing open: harmless
  file->CloseFile();
  file->CreateForWrite(dir.filePath("out.wav"), 0);
  EXPECT_EQ(file->LastFileError(), 0u);
  file->CloseFile();
}

// A recording whose file cannot be made must not look as if it ran: the
// code comes as an error event too, once, on the GUI thread.
TEST(WriteError, FailedCreateRaisesOnErrorOnce) {
  struct Case {
    const char* what;
    std::function<QString(const QString& folder)> prepare;  // returns the path to create
    bool fullDisk;
  };
  const Case cases[] = {
      {"folder removed", [](const QString& f) { return f + "/gone/out.wav"; }, false},
      {"folder replaced by a file",
       [](const QString& f) {
         QFile plain(f + "/out");
         EXPECT_TRUE(plain.open(QIODevice::WriteOnly));
         return f + "/out/rec.wav";
       },
       false},
      {"disk already full", [](const QString& f) { return f + "/out.wav"; }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir dir;
    const QString path = c.prepare(dir.path());
    auto file = MakeFile();
    std::vector<TOleEnum> codes;
    bool onGuiThread = true;
    file->OnError = [&](TAudioFile*, TOleEnum code) {
      onGuiThread = onGuiThread && QThread::currentThread() == QCoreApplication::instance()->thread();
      codes.push_back(code);
    };
    file->SetWavFormat(44100, 2, 16);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    if (c.fullDisk) {
      rlimit none = old;
      none.rlim_cur = 0;
      ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &none), 0);
    }
    file->CreateForWrite(path, 0);
    setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_NE(file->LastFileError(), 0u);
    EXPECT_TRUE(codes.empty());  // not inside the call: through the event loop
    const Values tone = Tone(44100, 2, 0.2);
    file->WriteBlock(TSampleBlock(tone.data(), tone.size()));
    file->CloseFile();
    EXPECT_TRUE(testing_support::WaitUntil([&] { return !codes.empty(); }, 5000));
    testing_support::Pump(20);
    EXPECT_EQ(codes, std::vector<TOleEnum>{kCannotCreate});
    EXPECT_TRUE(onGuiThread);
  }
}

// An output name that is taken by a fifo, a socket or a device: the create
// neither waits for a reader nor writes into it, and fails as a missing
// folder does.
TEST(WriteError, CreateRefusesWhatIsNotARegularFile) {
  struct Case {
    const char* what;
    std::function<QString(const QString& folder)> prepare;  // returns the path to create
    bool reader;                                            // a reader holds the fifo open
  };
  auto fifo = [](const QString& f) {
    const QString path = f + "/out.wav";
    EXPECT_EQ(mkfifo(QFile::encodeName(path).constData(), 0644), 0);
    return path;
  };
  const Case cases[] = {
      {"fifo", fifo, false},
      {"fifo with a reader", fifo, true},
      {"socket",
       [](const QString& f) {
         const QString path = f + "/out.wav";
         sockaddr_un addr{};
         addr.sun_family = AF_UNIX;
         std::strncpy(addr.sun_path, QFile::encodeName(path).constData(), sizeof addr.sun_path - 1);
         const int s = socket(AF_UNIX, SOCK_STREAM, 0);
         EXPECT_EQ(bind(s, reinterpret_cast<const sockaddr*>(&addr), sizeof addr), 0);
         close(s);  // the socket file stays
         return path;
       },
       false},
      {"device", [](const QString&) { return QStringLiteral("/dev/null"); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir dir;
    const QString path = c.prepare(dir.path());
    const QByteArray native = QFile::encodeName(path);
    const int reader = c.reader ? open(native.constData(), O_RDONLY | O_NONBLOCK) : -1;
    auto file = MakeFile();
    std::vector<TOleEnum> codes;
    file->OnError = [&](TAudioFile*, TOleEnum code) { codes.push_back(code); };
    file->SetWavFormat(44100, 2, 16);
    auto created = std::async(std::launch::async, [&] {
      file->CreateForWrite(path, 0);
      return file->LastFileError();
    });
    // A reader let in stays until the create is over: a fifo without one would end the test with SIGPIPE.
    int released = -1;
    while (created.wait_for(std::chrono::seconds(10)) != std::future_status::ready)
      if (released < 0) released = open(native.constData(), O_RDONLY | O_NONBLOCK);
    EXPECT_LT(released, 0) << "the create waited for a reader";
    EXPECT_EQ(created.get(), kCannotCreate);
    file->CloseFile();
    if (released >= 0) close(released);
    EXPECT_TRUE(testing_support::WaitUntil([&] { return !codes.empty(); }, 5000));
    testing_support::Pump(20);
    EXPECT_EQ(codes, std::vector<TOleEnum>{kCannotCreate});
    if (reader >= 0) {
      char byte = 0;
      EXPECT_LE(read(reader, &byte, 1), 0) << "the fifo was written";
      close(reader);
    }
    struct stat st {};
    ASSERT_EQ(stat(native.constData(), &st), 0);
    EXPECT_FALSE(S_ISREG(st.st_mode)) << "replaced by a file";
  }
}

// Root writes everywhere, so the check runs as user nobody.
TEST(WriteError, ReadOnlyFolderGivesNoPermission) {
  QTemporaryDir dir;
  const QString folder = dir.filePath("locked");
  QDir().mkpath(folder);
  chmod(QFile::encodeName(dir.path()).constData(), 0755);
  chmod(QFile::encodeName(folder).constData(), 0555);
  auto file = MakeFile();
  file->SetOggFormat(44100, 2, 128, 0, 0, 0);
  const int code = RunAsNobody([&] {
    file->CreateForWrite(folder + "/out.ogg", 0);
    return int(file->LastFileError());
  });
  EXPECT_EQ(code, int(kNoPermission));
}

struct LimitCase {
  const char* ext;
  bool onConversionThread;
};
void PrintTo(const LimitCase& c, std::ostream* os) {
  *os << c.ext << (c.onConversionThread ? " written on the conversion thread" : " written on the GUI thread");
}

class SizeLimit : public testing::TestWithParam<LimitCase> {};

TEST_P(SizeLimit, FailingWriteRaisesOnErrorOnTheGuiThreadAndLeavesAReadableFile) {
  const LimitCase c = GetParam();
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("out.") + c.ext);
  auto file = MakeFile();
  std::vector<TOleEnum> codes;
  bool onGuiThread = true;
  file->OnError = [&](TAudioFile* sender, TOleEnum code) {
    EXPECT_EQ(sender, file.get());
    onGuiThread = onGuiThread && QThread::currentThread() == QCoreApplication::instance()->thread();
    codes.push_back(code);
  };
  if (std::string(c.ext) == "wav") file->SetWavFormat(44100, 2, 16);
  if (std::string(c.ext) == "ogg") file->SetOggFormat(44100, 2, 320, 0, 0, 0);
  if (std::string(c.ext) == "wma") file->SetWmaFormat(13);
  file->CreateForWrite(path, 0);
  ASSERT_EQ(file->LastFileError(), 0u);

  // Ogg pages hold up to a second of sound: the limit lets a few through.
  const rlim_t limit = std::string(c.ext) == "wma" ? 40000 : 100000;
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  rlimit small = old;
  small.rlim_cur = limit;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const Values noise = [] {
    Values v = Tone(44100, 2, 4.0);
    // Noise keeps the lossy encoders busy, so they reach the limit quickly.
    std::uint32_t x = 1;
    for (auto& s : v) s = std::int16_t(s / 2 + std::int16_t((x = x * 1664525u + 1013904223u) >> 20) - 2048);
    return v;
  }();
  auto writeAll = [&] {
    const std::size_t block = 44100 * 2 / 5;
    for (std::size_t i = 0; i < noise.size(); i += block)
      file->WriteBlock(TSampleBlock(noise.data() + i, std::min(block, noise.size() - i)));
    file->CloseFile();
  };
  if (c.onConversionThread)
    std::thread(writeAll).join();
  else
    writeAll();
  setrlimit(RLIMIT_FSIZE, &old);

  EXPECT_TRUE(testing_support::WaitUntil([&] { return !codes.empty(); }, 5000));
  testing_support::Pump(50);
  ASSERT_EQ(codes.size(), 1u);  // later writes do nothing more
  EXPECT_EQ(codes[0], kWriteFailed);
  EXPECT_TRUE(onGuiThread);

  const qint64 size = QFileInfo(path).size();
  EXPECT_GT(size, qint64(limit) / 2);
  EXPECT_LE(size, qint64(limit));
  // Another decoder opens what reached the disk.
  const Values other = DecodeWithFfmpeg(path, 2);
  EXPECT_GT(other.size(), std::size_t(44100 / 4));
  if (std::string(c.ext) == "wav") {
    // The header itself, which ffmpeg would forgive: the sizes of what is there.
    const WavSizes sizes = ReadWavSizes(path);
    ASSERT_GT(sizes.dataStart, 0);
    EXPECT_EQ(sizes.riff, size - 8);
    EXPECT_EQ(sizes.data, size - sizes.dataStart);
    EXPECT_EQ(std::int64_t(other.size()), (size - sizes.dataStart) / 2);
    file->OpenForRead(path, 0, 1);
    EXPECT_EQ(file->LastFileError(), 0u);
    EXPECT_EQ(std::int64_t(file->SampleLength()), (size - sizes.dataStart) / 4);
  }
}

INSTANTIATE_TEST_SUITE_P(EachFormat, SizeLimit,
                         testing::Values(LimitCase{"wav", false}, LimitCase{"wav", true}, LimitCase{"ogg", true},
                                         LimitCase{"wma", true}),
                         [](const testing::TestParamInfo<LimitCase>& tested) {
                           return std::string(tested.param.ext) +
                                  (tested.param.onConversionThread ? "_Thread" : "_Gui");
                         });

// The file removed, or its folder moved or removed, while it is written: one
// error event; a file that still exists keeps the sound written before.
TEST(WriteError, FileOrFolderGoneRaisesOnErrorOnce) {
  struct Case {
    const char* what;
    const char* take;    // what goes: the file or its folder
    const char* moveTo;  // where the folder goes; null: removed
  };
  const Case cases[] = {
      {"file removed", "file", nullptr}, {"folder removed", "folder", nullptr}, {"folder moved", "folder", "moved"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir dir;
    QDir(dir.path()).mkdir("rec");
    const QString path = dir.filePath("rec/out.wav");
    auto file = MakeFile();
    std::vector<TOleEnum> codes;
    file->OnError = [&](TAudioFile*, TOleEnum code) { codes.push_back(code); };
    file->SetWavFormat(22050, 1, 16);
    file->CreateForWrite(path, 0);
    const Values tone = Tone(22050, 1, 0.2);
    file->WriteBlock(TSampleBlock(tone.data(), tone.size()));
    if (std::string(c.take) == "file")
      QFile::remove(path);
    else if (c.moveTo)
      QDir(dir.path()).rename("rec", c.moveTo);
    else
      QDir(dir.filePath("rec")).removeRecursively();
    file->WriteBlock(TSampleBlock(tone.data(), tone.size()));
    file->WriteBlock(TSampleBlock(tone.data(), tone.size()));
    file->CloseFile();
    EXPECT_TRUE(testing_support::WaitUntil([&] { return !codes.empty(); }, 5000));
    testing_support::Pump(20);
    EXPECT_EQ(codes, std::vector<TOleEnum>{kFileRemoved});
    if (c.moveTo) {
      // The blocks up to the one at which the move was seen.
      const QString moved = dir.filePath(QString(c.moveTo) + "/out.wav");
      EXPECT_EQ(DecodeWithFfmpeg(moved, 1).size(), 2 * tone.size());
      EXPECT_EQ(ReadWavSizes(moved).data, std::int64_t(2 * tone.size() * 2));
    }
  }
}

TEST(WriteError, ErrorAfterTheControlIsGoneIsDropped) {
  QTemporaryDir dir;
  bool called = false;
  {
    auto file = MakeFile();
    file->OnError = [&](TAudioFile*, TOleEnum) { called = true; };
    file->SetWavFormat(22050, 1, 16);
    file->CreateForWrite(dir.filePath("out.wav"), 0);
    QFile::remove(dir.filePath("out.wav"));
    const Values tone = Tone(22050, 1, 0.2);
    file->WriteBlock(TSampleBlock(tone.data(), tone.size()));
  }
  testing_support::Pump(50);
  EXPECT_FALSE(called);
}

}  // namespace
