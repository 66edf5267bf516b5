#pragma once
// The conversion thread: copies the sound of one file control into another, one
// second at a time, and posts its progress to the player window.
#include "controls/AudioFile.h"
#include "platform/Thread.h"
#include "platform/Types.h"

class TConvertor : public TThread {
 public:
  // The thread does not run until Start(); it frees itself when it ends.
  TConvertor(TAudioFile* ASource, TAudioFile* ATarget, HWND AWindow);

 protected:
  void Execute() override;

 private:
  TAudioFile* FSource;
  TAudioFile* FTarget;
  HWND FWindow;
};
