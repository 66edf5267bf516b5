#pragma once
// The file control: reads WAV, MP3, OGG and WMA files and writes WAV, OGG and WMA,
// block by block. One instance may be driven from the conversion thread while
// others run on the GUI thread.
#include <QString>
#include <cstdint>
#include <functional>

#include "controls/Control.h"
#include "controls/SampleBlock.h"
#include "platform/Types.h"

// The sample format of an open file: first = sample rate, second = channel count.
// The product is the number of values in one second.
struct TStreamFormat {
  int first = 0;
  int second = 0;
};

class TAudioFile : public TControl {
 public:
  static constexpr const char* CLSID = "{DA415456-76B5-4BF6-B4DD-30191AD3D43F}";
  static constexpr const char* ModuleName = "SonelAudioFile";

  // Opens an existing file (program passes path, 0, 1); success when LastFileError is 0.
  virtual void OpenForRead(const QString& FileName, int A, int B) = 0;
  // Closes (finishes a written file); harmless when nothing is open.
  virtual void CloseFile() = 0;
  // Creates or overwrites the file in the output format set just before (program passes 0).
  virtual void CreateForWrite(const QString& FileName, int A) = 0;
  // Appends a block (in the source format) in the output format.
  virtual void WriteBlock(const TSampleBlock& Block) = 0;
  // At most Count values from the read position; fewer at the end; empty past it.
  virtual TSampleBlock ReadBlock(int Count) = 0;
  // Moves the read position to Position sample frames (program passes Mode 3); returns the frame reached.
  virtual int SeekSample(int Position, int Mode) = 0;
  virtual int SetWavFormat(int Hz, int Channels, int Bits) = 0;
  // The blocks written next come in this format (first, second of a StreamFormat).
  virtual void SetSourceFormat(int A, int B) = 0;
  virtual int SetOggFormat(int Hz, int Channels, int Kbps, int Reserved1, int Reserved2, int16_t Reserved3) = 0;
  // One of the fifteen WMA profile codes.
  virtual int SetWmaFormat(int Code) = 0;

  // Length of the open file in sample frames; 0 = nothing to play.
  virtual int SampleLength() const = 0;
  // Values per sample frame.
  virtual TOleEnum SamplesPerFrame() const = 0;
  // A short description of the open file's format, for the status bar.
  virtual QString FormatText() const = 0;
  // Result of the last open or create, or the code of a write or close that
  // failed since; 0 = success.
  virtual TOleEnum LastFileError() const = 0;
  virtual TStreamFormat StreamFormat() const = 0;
  virtual bool WmaFormatEnabled() const = 0;
  virtual void setWmaFormatEnabled(bool value) = 0;

  // A create or a write failed (no folder, disk full, file removed); raised on the GUI thread.
  std::function<void(TAudioFile* ASender, TOleEnum Code)> OnError;
};
