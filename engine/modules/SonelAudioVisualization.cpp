// The visualization view module.
#include "engine/modules/ModuleExport.h"
#include "engine/views/VisualizationView.h"

static const ModuleClass kClasses[] = {
    {TAudioVisualization::CLSID,
     [](QWidget* parent) -> void* { return static_cast<TAudioVisualization*>(new VisualizationView(parent)); }},
};
CANTORA_DEFINE_MODULE(kClasses)
