// SeekSample lands on exactly the frame asked for: the values read after a
// seek are those read from the start up to there.
#include <gtest/gtest.h>

#include <random>

#include "MediaTestSupport.h"

using namespace media_test;

namespace {

class Seek : public testing::TestWithParam<const char*> {};

TEST_P(Seek, RandomFramesGiveTheValuesReadFromTheStart) {
  const QString path = FixtureFolder() + "/foreign/" + GetParam();
  auto file = MakeFile();
  file->setWmaFormatEnabled(true);
  file->OpenForRead(path, 0, 1);
  ASSERT_EQ(file->LastFileError(), 0u);
  const int ch = file->StreamFormat().second;
  const int length = file->SampleLength();
  const Values all = ReadAll(*file, 4096);
  ASSERT_EQ(std::int64_t(all.size()), std::int64_t(length) * ch);

  std::mt19937 random(7);
  std::vector<int> positions = {length / 2, 0, length - 100};
  for (int i = 0; i < 8; ++i) positions.push_back(int(random() % unsigned(length)));
  for (int p : positions) {
    EXPECT_EQ(file->SeekSample(p, 3), p);
    const TSampleBlock b = file->ReadBlock(1000 * ch);
    const std::size_t n = std::min<std::size_t>(std::size_t(1000 * ch), all.size() - std::size_t(p) * ch);
    ASSERT_EQ(b.size(), n) << "at frame " << p;
    EXPECT_TRUE(std::equal(b.values().begin(), b.values().end(), all.begin() + std::ptrdiff_t(p) * ch))
        << "at frame " << p;
  }
  // Past the end: the end is reached and nothing more comes.
  EXPECT_EQ(file->SeekSample(length + 5000, 3), length);
  EXPECT_TRUE(file->ReadBlock(1000).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(EachFormat, Seek,
                         testing::Values("wav16_44100_stereo.wav", "wav8_22050_mono.wav", "mp3vbr_44100_stereo.mp3",
                                         "mp3notag_44100_stereo.mp3", "ogg_48000_stereo.ogg", "wma2_44100_stereo.wma",
                                         "surround_48000_6ch.ogg",
                                         // Longer than what stays at hand for a step back.
                                         "long_44100_stereo.ogg", "long_44100_stereo.mp3", "long_44100_stereo.wma",
                                         "long_22050_mono.mp3"),
                         [](const testing::TestParamInfo<const char*>& tested) {
                           std::string name = tested.param;
                           for (char& ch : name)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

}  // namespace
