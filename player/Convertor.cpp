#include "player/Convertor.h"

#include <algorithm>

#include "platform/Messages.h"
#include "player/Player.h"

TConvertor::TConvertor(TAudioFile* ASource, TAudioFile* ATarget, HWND AWindow)
    : FSource(ASource), FTarget(ATarget), FWindow(AWindow) {
  FreeOnTerminate = true;
}

void TConvertor::Execute() {
  // The files are closed whatever ends the copy, so the output is complete.
  struct CloseBoth {
    TAudioFile* target;
    TAudioFile* source;
    ~CloseBoth() {
      try {
        target->CloseFile();
      } catch (...) {
      }
      try {
        source->CloseFile();
      } catch (...) {
      }
    }
  } closer{FTarget, FSource};

  const TStreamFormat format = FSource->StreamFormat();
  const int len = std::max(1, format.first * format.second);  // one second of values
  std::int64_t done = 0;
  for (;;) {
    TSampleBlock block = FSource->ReadBlock(len);
    const int n = block.UpperBound() + 1;
    if (block.isNull() || n == 0) break;
    FTarget->WriteBlock(block);
    const int perFrame = int(FSource->SamplesPerFrame());
    const std::int64_t length = FSource->SampleLength();
    if (perFrame > 0) done += n / perFrame;
    if (done > length) done = length;
    block = TSampleBlock();
    // A source of unknown length shows no progress.
    const LPARAM percent = length > 0 ? LPARAM(done * 100 / length) : 0;
    PostMessage(FWindow, WM_CONVERTPROGRESS, 1, percent);
    if (Terminated()) break;
  }
}
