#pragma once
// Every control interface, and the module files that hold them, in the order
// the main window registers them.
#include <type_traits>

#include "controls/AudioFile.h"
#include "controls/AudioInformation.h"
#include "controls/AudioPlayer.h"
#include "controls/AudioRecord.h"
#include "controls/AudioVisualization.h"
#include "controls/RAVUzuveDiduvud.h"
#include "controls/SonelAmpBar.h"
#include "controls/SonelEqualizer.h"
#include "controls/WMAFile.h"

inline constexpr const char* kControlModules[] = {
    "SonelWMAFile.so",          "SonelAudioDesign.so", "RAVUzuveDiduvud.so",  "SonelAudioFile.so",
    "SonelAudioInformation.so", "SonelAudioPlayer.so", "SonelAudioRecord.so", "SonelAudioVisualization.so",
};

// Controls are held by pointer, never copied (see controls/Control.h).
template <class T>
inline constexpr bool kCopyableControl = std::is_copy_constructible_v<T> || std::is_copy_assignable_v<T>;
static_assert(!kCopyableControl<TAudioFile> && !kCopyableControl<TAudioInformation> &&
              !kCopyableControl<TAudioPlayer> && !kCopyableControl<TAudioRecord> &&
              !kCopyableControl<TAudioVisualization> && !kCopyableControl<TRAVUzuveDiduvud> &&
              !kCopyableControl<TSonelAmpBar> && !kCopyableControl<TSonelEqualizer> && !kCopyableControl<TWMAFile>);
