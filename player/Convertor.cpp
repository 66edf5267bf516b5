#include "player/Convertor.h"

#include <algorithm>
#include <exception>

#include "platform/Messages.h"
#include "player/Player.h"

TConvertor::TConvertor(TAudioFile* ASource, TAudioFile* ATarget, HWND AWindow)
    : FSource(ASource), FTarget(ATarget), FWindow(AWindow) {
  FreeOnTerminate = true;
}

void TConvertor::Execute() {
  try {
    Copy();
  } catch (const std::exception& e) {
    FErrorText = QString::fromUtf8(e.what());
  }
  // The files are closed whatever ended the copy, so the output is complete;
  // closing writes the rest, which may fail too.
  try {
    FTarget->CloseFile();
    if (FError == 0) FError = FTarget->LastFileError();
  } catch (const std::exception& e) {
    if (FErrorText.isEmpty()) FErrorText = QString::fromUtf8(e.what());
  }
  try {
    FSource->CloseFile();
  } catch (const std::exception&) {
  }
}

void TConvertor::Copy() {
  const TStreamFormat format = FSource->StreamFormat();
  const int len = std::max(1, format.first * format.second);  // one second of values
  std::int64_t done = 0;
  for (;;) {
    TSampleBlock block = FSource->ReadBlock(len);
    const int n = block.UpperBound() + 1;
    if (block.isNull() || n == 0) break;
    FTarget->WriteBlock(block);
    // Nothing written after a failed write could make the file whole.
    FError = FTarget->LastFileError();
    if (FError != 0) break;
    const int perFrame = int(FSource->SamplesPerFrame());
    const std::int64_t length = FSource->SampleLength();
    if (perFrame > 0) done += n / perFrame;
    if (done > length) done = length;
    block = TSampleBlock();
    // A source of unknown length shows no progress.
    const LPARAM percent = length > 0 ? LPARAM(done * 100 / length) : 0;
    PostMessage(FWindow, WM_CONVERTPROGRESS, 1, percent);
    if (Terminated()) {
      FCutShort = true;
      break;
    }
  }
}
