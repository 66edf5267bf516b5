// The class registry without a module: a factory registered in the process makes its class's instances.
#include <gtest/gtest.h>

#include <memory>

#include "platform/Com.h"
#include "tests/unit/platform/TestThing.h"

namespace {

TEST(ClassRegistry, AnInProcessFactoryStandsInForAModule) {
  struct Fake : TTestThing {
    int Answer() const override { return 7; }
  };
  com::RegisterClassFactory(TTestThing::CLSID, [](QWidget*) -> void* { return static_cast<TTestThing*>(new Fake); });
  std::unique_ptr<TTestThing> thing(CreateControl<TTestThing>());
  EXPECT_EQ(thing->Answer(), 7);
  com::UnregisterClass(TTestThing::CLSID);
}

}  // namespace
