#include "engine/modules/ModuleExport.h"
#include "tests/unit/platform/TestThing.h"

namespace {
class TestThing : public TTestThing {
 public:
  int Answer() const override { return 42; }
};
}  // namespace

static const ModuleClass kClasses[] = {
    {TTestThing::CLSID, [](QWidget*) -> void* { return static_cast<TTestThing*>(new TestThing); }},
};
CANTORA_DEFINE_MODULE(kClasses)
