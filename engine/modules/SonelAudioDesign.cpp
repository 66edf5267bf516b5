// The level bar and equalizer panel module.
#include "engine/modules/ModuleExport.h"
#include "engine/views/AmpBar.h"
#include "engine/views/EqualizerPanel.h"

static const ModuleClass kClasses[] = {
    {TSonelAmpBar::CLSID, [](QWidget* parent) -> void* { return static_cast<TSonelAmpBar*>(new AmpBar(parent)); }},
    {TSonelEqualizer::CLSID,
     [](QWidget* parent) -> void* { return static_cast<TSonelEqualizer*>(new EqualizerPanel(parent)); }},
};
CANTORA_DEFINE_MODULE(kClasses)
