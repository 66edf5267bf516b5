#pragma once
// The conversion thread: copies the sound of one file control into another, one
// second at a time, and posts its progress to the player window.
#include <QString>

#include "controls/AudioFile.h"
#include "platform/Thread.h"
#include "platform/Types.h"

class TConvertor : public TThread {
 public:
  // The thread does not run until Start(); it frees itself when it ends.
  TConvertor(TAudioFile* ASource, TAudioFile* ATarget, HWND AWindow);

  // What ended the copy, for the end handler once the thread has ended: the
  // target's code of a write or close that failed (0: none), the text of an
  // error raised on the way, and whether a stop request cut the copy short.
  TOleEnum Error() const { return FError; }
  QString ErrorText() const { return FErrorText; }
  bool CutShort() const { return FCutShort; }

 protected:
  void Execute() override;

 private:
  void Copy();

  TAudioFile* FSource;
  TAudioFile* FTarget;
  HWND FWindow;
  TOleEnum FError = 0;
  QString FErrorText;
  bool FCutShort = false;
};
