#pragma once
// The short format descriptions of the status bar: "WAV 44100 Hz, 16 bit, Stereo".
#include <QString>

struct AVFormatContext;
struct AVStream;

namespace media {

QString ChannelsText(int channels);
// kind "WAV", "OGG", "WMA"...; detail "16 bit" or "128 kbps".
QString DescribeFormat(const QString& kind, int rate, const QString& detail, int channels);
QString DescribeInput(const AVFormatContext* fmt, const AVStream* st);

}  // namespace media
