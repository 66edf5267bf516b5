// The playback control's module.
#include "engine/modules/ModuleExport.h"
#include "engine/sound/AudioPlayerControl.h"

static const ModuleClass kClasses[] = {
    {TAudioPlayer::CLSID, [](QWidget*) -> void* { return static_cast<TAudioPlayer*>(new sound::AudioPlayerControl); }},
};
CANTORA_DEFINE_MODULE(kClasses)
