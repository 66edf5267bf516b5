#pragma once
// Magnitude spectra of 16-bit sound for the displays, on FFTW single precision.
// A plan and its buffers are made once per size; analysing a frame allocates nothing.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>

namespace dsp {

// The window laid over a frame before the transform.
enum class FftWindow { Hann = 0, Hamming = 1, Blackman = 2, Rectangular = 3 };
FftWindow FftWindowFromIndex(unsigned index);

// A real transform of Size() frames. Magnitudes are in dB relative to a full-scale
// sine, so a full-scale tone reads about 0 dB in its bin; bin k lies at k·rate/Size().
class SpectrumAnalyzer {
 public:
  explicit SpectrumAnalyzer(int size, FftWindow window = FftWindow::Hann);
  ~SpectrumAnalyzer();
  SpectrumAnalyzer(const SpectrumAnalyzer&) = delete;
  SpectrumAnalyzer& operator=(const SpectrumAnalyzer&) = delete;

  int Size() const { return size_; }
  int Bins() const { return size_ / 2 + 1; }
  FftWindow Window() const { return window_; }
  void SetWindow(FftWindow window);

  // Analyses channel `channel` of frames × channels interleaved values, or the mean of
  // all channels when channel is -1. Frames beyond Size() are ignored, missing ones are
  // silence. The mean is taken out and bin 0 reads as nothing.
  void Analyze(const int16_t* values, std::size_t frames, int channels, int channel);
  // Bins() values, the result of the last Analyze (floor -120 dB).
  const float* MagnitudeDb() const { return magnitudeDb_; }
  double BinHz(int bin, double sampleRate) const { return bin * sampleRate / size_; }

 private:
  void MakeWindow();

  int size_;
  FftWindow window_;
  float windowSum_ = 1.0f;
  float* window_table_ = nullptr;
  float* input_ = nullptr;
  void* output_ = nullptr;  // fftwf_complex[Bins()]
  float* magnitudeDb_ = nullptr;
  void* plan_ = nullptr;  // fftwf_plan
};

// One analyzer per size, kept for the life of the cache, so that changing a
// display's frame size back and forth never plans twice.
class SpectrumAnalyzerCache {
 public:
  SpectrumAnalyzer& Get(int size, FftWindow window);

 private:
  std::map<int, std::unique_ptr<SpectrumAnalyzer>> analyzers_;
};

}  // namespace dsp
