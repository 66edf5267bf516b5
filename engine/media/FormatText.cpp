#include "engine/media/FormatText.h"

#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace media {

QString ChannelsText(int channels) {
  if (channels == 1) return QStringLiteral("Mono");
  if (channels == 2) return QStringLiteral("Stereo");
  return QStringLiteral("%1 channels").arg(channels);
}

QString DescribeFormat(const QString& kind, int rate, const QString& detail, int channels) {
  QString text = QStringLiteral("%1 %2 Hz").arg(kind).arg(rate);
  if (!detail.isEmpty()) text += QStringLiteral(", ") + detail;
  return text + QStringLiteral(", ") + ChannelsText(channels);
}

namespace {

QString KindOf(const AVFormatContext* fmt, const AVCodecParameters* par) {
  const char* name = fmt->iformat->name;
  if (std::strcmp(name, "wav") == 0) return QStringLiteral("WAV");
  if (std::strcmp(name, "mp3") == 0) return QStringLiteral("MP3");
  if (std::strcmp(name, "ogg") == 0) return QStringLiteral("OGG");
  if (std::strcmp(name, "asf") == 0 && par->codec_id >= AV_CODEC_ID_WMAV1 && par->codec_id <= AV_CODEC_ID_WMALOSSLESS)
    return QStringLiteral("WMA");
  QString first = QString::fromLatin1(name).section(QLatin1Char(','), 0, 0);
  return first.toUpper();
}

}  // namespace

QString DescribeInput(const AVFormatContext* fmt, const AVStream* st) {
  const AVCodecParameters* par = st->codecpar;
  QString detail;
  const bool pcm = par->codec_id >= AV_CODEC_ID_PCM_S16LE && par->codec_id < AV_CODEC_ID_ADPCM_IMA_QT;
  if (pcm) {
    int bits = av_get_bits_per_sample(par->codec_id);
    detail = QStringLiteral("%1 bit").arg(bits);
    if (par->codec_id == AV_CODEC_ID_PCM_F32LE || par->codec_id == AV_CODEC_ID_PCM_F64LE ||
        par->codec_id == AV_CODEC_ID_PCM_F32BE || par->codec_id == AV_CODEC_ID_PCM_F64BE)
      detail += QStringLiteral(" float");
  } else {
    std::int64_t rate = par->bit_rate > 0 ? par->bit_rate : fmt->bit_rate;
    if (rate > 0) detail = QStringLiteral("%1 kbps").arg((rate + 500) / 1000);
  }
  return DescribeFormat(KindOf(fmt, par), par->sample_rate, detail, par->ch_layout.nb_channels);
}

}  // namespace media
