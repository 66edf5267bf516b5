// The file controls load their codec (FFmpeg and what it brings) on first use,
// not when they are made: the main window makes four of them at start.
#include <gtest/gtest.h>
#include <link.h>

#include <cstring>

#include "MediaTestSupport.h"

using namespace media_test;

namespace {

bool CodecLoaded() {
  return dl_iterate_phdr(
             [](dl_phdr_info* info, size_t, void*) { return std::strstr(info->dlpi_name, "libavcodec") ? 1 : 0; },
             nullptr) != 0;
}

TEST(CodecLoading, MakingTheControlsLoadsNoCodecTheirFirstUseDoes) {
  // Run alone by the media_codec_loading_test entry, so nothing before it
  // decoded in this process.
  ASSERT_FALSE(CodecLoaded());
  auto file = MakeFile();
  auto info = MakeInformation();
  auto wma = MakeWmaFile();
  // What the main window does with them from its creation to its close.
  info->setMp3FastAnalysis(true);
  file->OnError = [](TAudioFile*, TOleEnum) {};
  file->CloseFile();
  wma->CloseFile();
  EXPECT_FALSE(CodecLoaded());
  EXPECT_TRUE(info->mp3FastAnalysis());

  file->OpenForRead(QStringLiteral("/nonexistent/cantora.wav"), 0, 1);
  EXPECT_TRUE(CodecLoaded());
  EXPECT_NE(file->LastFileError(), 0);
  EXPECT_EQ(file->SampleLength(), 0);
}

}  // namespace
