#pragma once
// Settings the window tests set alike.
#include "base/GlobeVar.h"

// Recording settings as the options dialog would apply them: 44.1 kHz stereo in
// every format (16-bit WAV, 128 kbps OGG and WMA), recordings going into folder.
inline void UseRecordingSettings(const QString& folder) {
  TGlobeVar.FOutputPath = folder;
  TGlobeVar.FWavFreq = 44100;
  TGlobeVar.FWavChannels = 2;
  TGlobeVar.FWavBits = 16;
  TGlobeVar.FOggFreq = 44100;
  TGlobeVar.FOggChannels = 2;
  TGlobeVar.FOggBitRate = 128;
  TGlobeVar.FWmaFormat = 13;  // 44.1 kHz stereo 128 kbps
}

// Keys pressed on the shared test display by other tests, and a schedule read
// from a settings file, must not start or stop the recordings of a test.
inline void QuietHotkeysAndSchedule() {
  for (bool* use : {&TGlobeVar.FStartUse1, &TGlobeVar.FStartUse2, &TGlobeVar.FStopUse1, &TGlobeVar.FStopUse2})
    StoreFlag(*use, false);
  TGlobeVar.FSchedules.clear();
}
