#include "engine/dsp/Fft.h"

#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <new>
#include <numbers>

namespace dsp {

FftWindow FftWindowFromIndex(unsigned index) {
  return index <= unsigned(FftWindow::Rectangular) ? FftWindow(index) : FftWindow::Hann;
}

SpectrumAnalyzer::SpectrumAnalyzer(int size, FftWindow window) : size_(std::max(size, 2)), window_(window) {
  window_table_ = fftwf_alloc_real(size_);
  input_ = fftwf_alloc_real(size_);
  output_ = fftwf_alloc_complex(Bins());
  magnitudeDb_ = fftwf_alloc_real(Bins());
  if (!window_table_ || !input_ || !output_ || !magnitudeDb_) {
    fftwf_free(window_table_);
    fftwf_free(input_);
    fftwf_free(output_);
    fftwf_free(magnitudeDb_);
    throw std::bad_alloc();
  }
  std::fill(magnitudeDb_, magnitudeDb_ + Bins(), -120.0f);
  MakeWindow();
}

SpectrumAnalyzer::~SpectrumAnalyzer() {
  if (plan_) fftwf_destroy_plan(static_cast<fftwf_plan>(plan_));
  fftwf_free(window_table_);
  fftwf_free(input_);
  fftwf_free(output_);
  fftwf_free(magnitudeDb_);
}

void SpectrumAnalyzer::SetWindow(FftWindow window) {
  if (window == window_) return;
  window_ = window;
  MakeWindow();
}

void SpectrumAnalyzer::MakeWindow() {
  const double n = size_;
  double sum = 0;
  for (int i = 0; i < size_; ++i) {
    const double x = 2 * std::numbers::pi * i / n;
    double w = 1.0;
    switch (window_) {
      case FftWindow::Hann: w = 0.5 - 0.5 * std::cos(x); break;
      case FftWindow::Hamming: w = 0.54 - 0.46 * std::cos(x); break;
      case FftWindow::Blackman: w = 0.42 - 0.5 * std::cos(x) + 0.08 * std::cos(2 * x); break;
      case FftWindow::Rectangular: w = 1.0; break;
    }
    window_table_[i] = float(w);
    sum += w;
  }
  windowSum_ = float(sum);
}

void SpectrumAnalyzer::Analyze(const int16_t* values, std::size_t frames, int channels, int channel) {
  if (channels < 1) channels = 1;
  const std::size_t used = values ? std::min<std::size_t>(frames, std::size_t(size_)) : 0;
  const float scale = 1.0f / (32768.0f * (channel < 0 ? float(channels) : 1.0f));
  double total = 0;
  for (std::size_t i = 0; i < used; ++i) {
    const int16_t* frame = values + i * channels;
    int sum = 0;
    if (channel < 0) {
      for (int c = 0; c < channels; ++c) sum += frame[c];
    } else {
      sum = frame[std::min(channel, channels - 1)];
    }
    input_[i] = float(sum) * scale;
    total += double(input_[i]);
  }
  std::fill(input_ + used, input_ + size_, 0.0f);
  // Taking out the frame's mean keeps an offset, or the part of a slow wave that
  // a short frame catches, from leaking out of bin 0 over the lowest tones.
  const float mean = used ? float(total / double(used)) : 0.0f;
  for (std::size_t i = 0; i < used; ++i) input_[i] = (input_[i] - mean) * window_table_[i];

  // Planned at the first frame, not when a display is made: the first plan of a
  // process sets up the planner, milliseconds that a start need not wait for.
  // The planner is not thread-safe; the displays analyze on the GUI thread only.
  if (!plan_) plan_ = fftwf_plan_dft_r2c_1d(size_, input_, static_cast<fftwf_complex*>(output_), FFTW_ESTIMATE);
  fftwf_execute(static_cast<fftwf_plan>(plan_));

  const auto* out = static_cast<const fftwf_complex*>(output_);
  const float norm = 2.0f / windowSum_;
  for (int k = 0; k < Bins(); ++k) {
    const float re = out[k][0], im = out[k][1];
    const float mag = std::sqrt(re * re + im * im) * norm;
    magnitudeDb_[k] = mag > 1e-6f ? 20.0f * std::log10(mag) : -120.0f;
  }
  magnitudeDb_[0] = -120.0f;
}

SpectrumAnalyzer& SpectrumAnalyzerCache::Get(int size, FftWindow window) {
  auto& slot = analyzers_[size];
  if (!slot) slot = std::make_unique<SpectrumAnalyzer>(size, window);
  slot->SetWindow(window);
  return *slot;
}

}  // namespace dsp
