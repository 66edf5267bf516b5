#include "ViewTestSupport.h"

#include <QDir>
#include <cmath>
#include <numbers>

#include "tests/support/TestSupport.h"

namespace views_test {

TSampleBlock Tone(int frames, int channels, double hz, double amplitudeLeft, double amplitudeRight, double phase,
                  int firstFrame) {
  std::vector<int16_t> v(std::size_t(frames) * channels);
  for (int i = 0; i < frames; ++i) {
    const double s = std::sin(2 * std::numbers::pi * hz * (i + firstFrame) / kRate + phase);
    for (int c = 0; c < channels; ++c) {
      const double a = c == 0 ? amplitudeLeft : amplitudeRight;
      v[std::size_t(i) * channels + c] = int16_t(std::lround(std::clamp(s * a, -1.0, 1.0) * 32767));
    }
  }
  return TSampleBlock(std::move(v));
}

TSampleBlock Block(int values) { return TSampleBlock(std::vector<int16_t>(values, 0)); }

void SavePicture(const QImage& picture, const QString& name) {
  const QString dir = testing_support::ArtifactsFolder() + QStringLiteral("/views");
  QDir().mkpath(dir);
  picture.save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

}  // namespace views_test
