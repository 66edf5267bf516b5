// The record control's module.
#include "engine/modules/ModuleExport.h"
#include "engine/sound/AudioRecordControl.h"

static const ModuleClass kClasses[] = {
    {TAudioRecord::CLSID, [](QWidget*) -> void* { return static_cast<TAudioRecord*>(new sound::AudioRecordControl); }},
};
CANTORA_DEFINE_MODULE(kClasses)
