#include <gtest/gtest.h>

#include <optional>

#include "base/GlobeVar.h"

namespace {

struct SizeCase {
  std::int64_t size;
  const char* text;
};

TEST(TextRoutines, FormatFileSizeAtEveryUnitLimit) {
  const SizeCase cases[] = {
      {0, "   0 Bytes"},          {999, " 999 Bytes"},
      {1005, "1,005 Bytes"},      {1024, "1,024 Bytes"},
      {1025, "   1 KB"},          {1536, "   1.5 KB"},
      {10000, "   9.7 KB"},       {1048576, "1,024 KB"},
      {1048577, "   1 MB"},       {5000000, "   4.7 MB"},
      {1050000000, "1,001.3 MB"}, {4294967295LL, "4,095.9 MB"},
      {10240, "  10 KB"},         {1024LL * 1024 * 1024 * 10, "10,240 MB"},
  };
  for (const SizeCase& c : cases) EXPECT_EQ(FormatFileSize(c.size), QString::fromLatin1(c.text)) << c.size;
}

TEST(TextRoutines, NegativeSizeReadsAsItsUnsignedPattern) {
  EXPECT_EQ(FormatFileSize(-1), QStringLiteral("4,095.9 MB"));
}

TEST(TextRoutines, SizeSortKeyOrdersByUnitThenWholePart) {
  EXPECT_EQ(SizeSortKey(FormatFileSize(1536)), QStringLiteral("b   1.5 KB"));
  EXPECT_EQ(SizeSortKey(QStringLiteral("nothing")), QString());
  EXPECT_EQ(SizeSortKey(QStringLiteral("mb")), QString());  // case-sensitive
  // A sorted list of keys orders the sizes.
  const std::int64_t sizes[] = {0, 999, 1024, 1025, 9999, 1048576, 1048577, 9999999};
  for (size_t i = 1; i < std::size(sizes); ++i)
    EXPECT_LT(SizeSortKey(FormatFileSize(sizes[i - 1])), SizeSortKey(FormatFileSize(sizes[i]))) << sizes[i];
}

TEST(TextRoutines, FormatOfFile) {
  const std::pair<const char*, const char*> cases[] = {
      {"song.Wav", "WAV"}, {"/music/song.mp3", "MP3"},
      {"a.WMA", "WMA"},    {"x.ogg", "OGG"},
      {"a.b/song", ""},    {"song.wav.bak", ""},
      {"song", ""},        {".wav", "WAV"},
      {"song.flac", ""},   {"song.", ""},
      {"dir.wav/", ""},    {"song.wAv", "WAV"},
  };
  for (auto [name, format] : cases) EXPECT_EQ(FormatOfFile(name), QString::fromLatin1(format)) << name;
}

TEST(TextRoutines, ZeroPadAndPadLeft) {
  EXPECT_EQ(ZeroPad(7, 2), QStringLiteral("07"));
  EXPECT_EQ(ZeroPad(123, 2), QStringLiteral("123"));
  EXPECT_EQ(ZeroPad(5, 0), QStringLiteral("5"));
  EXPECT_EQ(ZeroPad(0, 4), QStringLiteral("0000"));
  EXPECT_EQ(ZeroPad(-5, 2), QStringLiteral("-05"));
  EXPECT_EQ(PadLeft(QStringLiteral("12345"), 4, ' '), QStringLiteral("12345"));
  EXPECT_EQ(PadLeft(QStringLiteral("1"), 4, '*'), QStringLiteral("***1"));
}

TEST(TextRoutines, FormatDuration) {
  const std::pair<std::int64_t, const char*> cases[] = {
      {0, "00 : 00 : 00"},
      {999, "00 : 00 : 00"},
      {3723500, "01 : 02 : 03"},
      {24LL * 3600 * 1000, "24 : 00 : 00"},
      {100LL * 3600 * 1000, "100 : 00 : 00"},
      {59999, "00 : 00 : 59"},
      {-5000, "00 : 00 : 00"},
  };
  for (auto [ms, text] : cases) EXPECT_EQ(FormatDuration(ms), QString::fromLatin1(text)) << ms;
}

TEST(TextRoutines, BlanksCarryTheRowState) {
  const QString twoBlanks = QStringLiteral("  00 : 01 : 05");
  const QString three = IndentText(twoBlanks, 3);
  EXPECT_EQ(three, QStringLiteral("   00 : 01 : 05"));
  EXPECT_EQ(BlankCount(three), 3);
  EXPECT_EQ(IndentText(three, 0), QStringLiteral("00 : 01 : 05"));
  EXPECT_EQ(BlankCount(QStringLiteral("\t x \n")), 4);  // control characters trim too
  EXPECT_EQ(Spaces(0), QString());
  EXPECT_EQ(Spaces(4), QStringLiteral("    "));
  EXPECT_EQ(BlankCount(QString()), 0);
}

TEST(TextRoutines, ParseTimeStopsAtTheFirstFieldThatIsNoNumber) {
  // A field the text does not set keeps what it held: kHeld, which no case parses.
  constexpr int kHeld = 200;
  struct Case {
    const char* text;
    std::optional<int> h, m, s;  // nullopt: unchanged
  };
  const Case cases[] = {
      {"07:05:00", 7, 5, 0},    {"12:3x:00", 12, {}, {}},  // only H is set
      {"5:", {}, {}, {}},                                  // "5:" is no number
      {"", {}, {}, {}},         {"23:59", 23, 59, {}},     // too short: the seconds stay
      {"300:0", 30, {}, {}},                               // characters 4-5 are ":0", no number
      {"99:99:99", 99, 99, 99},
  };
  for (const Case& c : cases) {
    std::uint8_t h = kHeld, m = kHeld, s = kHeld;
    ParseTime(QString::fromLatin1(c.text), h, m, s);
    EXPECT_EQ(h, c.h.value_or(kHeld)) << c.text;
    EXPECT_EQ(m, c.m.value_or(kHeld)) << c.text;
    EXPECT_EQ(s, c.s.value_or(kHeld)) << c.text;
  }
}

TEST(TextRoutines, TrimRemovesControlCharacters) {
  EXPECT_EQ(Trim(QStringLiteral("\r\n Record sound \t")), QStringLiteral("Record sound"));
  EXPECT_EQ(Trim(QStringLiteral("   ")), QString());
}

}  // namespace
