// Writes that cannot start or that fail on the way: a code in LastFileError,
// OnError on the GUI thread, and a file other decoders still open.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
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
    EXPECT_EQ(std::int64_t(other.size()), (size - 44) / 2);
    file->OpenForRead(path, 0, 1);
    EXPECT_EQ(file->LastFileError(), 0u);
    EXPECT_EQ(std::int64_t(file->SampleLength()), (size - 44) / 4);
  }
}

INSTANTIATE_TEST_SUITE_P(EachFormat, SizeLimit,
                         testing::Values(LimitCase{"wav", false}, LimitCase{"wav", true}, LimitCase{"ogg", true},
                                         LimitCase{"wma", true}),
                         [](const testing::TestParamInfo<LimitCase>& tested) {
                           return std::string(tested.param.ext) +
                                  (tested.param.onConversionThread ? "_Thread" : "_Gui");
                         });

TEST(WriteError, RemovedFileRaisesOnError) {
  QTemporaryDir dir;
  const QString path = dir.filePath("out.wav");
  auto file = MakeFile();
  std::vector<TOleEnum> codes;
  file->OnError = [&](TAudioFile*, TOleEnum code) { codes.push_back(code); };
  file->SetWavFormat(22050, 1, 16);
  file->CreateForWrite(path, 0);
  const Values tone = Tone(22050, 1, 0.2);
  file->WriteBlock(TSampleBlock(tone.data(), tone.size()));
  QFile::remove(path);
  file->WriteBlock(TSampleBlock(tone.data(), tone.size()));
  file->WriteBlock(TSampleBlock(tone.data(), tone.size()));
  file->CloseFile();
  EXPECT_TRUE(testing_support::WaitUntil([&] { return !codes.empty(); }, 5000));
  testing_support::Pump(20);
  ASSERT_EQ(codes.size(), 1u);
  EXPECT_EQ(codes[0], kFileRemoved);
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
