#pragma once
// Tones and pictures for the view tests.
#include <QImage>
#include <QString>

#include "controls/SampleBlock.h"

namespace views_test {

constexpr double kRate = 44100.0;

// frames × channels interleaved values of a sine of hz; amplitude 1.0 is full scale.
TSampleBlock Tone(int frames, int channels, double hz, double amplitudeLeft, double amplitudeRight, double phase = 0.0,
                  int firstFrame = 0);
TSampleBlock Block(int values);  // that many zero values
// Saves the picture under the artifacts folder, views/<name>.png.
void SavePicture(const QImage& picture, const QString& name);

}  // namespace views_test
