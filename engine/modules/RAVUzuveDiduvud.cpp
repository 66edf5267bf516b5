// The level display module.
#include "engine/modules/ModuleExport.h"
#include "engine/views/LevelDisplay.h"

static const ModuleClass kClasses[] = {
    {TRAVUzuveDiduvud::CLSID,
     [](QWidget* parent) -> void* { return static_cast<TRAVUzuveDiduvud*>(new LevelDisplay(parent)); }},
};
CANTORA_DEFINE_MODULE(kClasses)
