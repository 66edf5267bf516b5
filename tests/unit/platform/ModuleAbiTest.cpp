// The module boundary called directly: a caller built for another interface
// version gets no object, so it is never driven through a table that differs.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <QString>
#include <memory>

#include "platform/ModuleAbi.h"
#include "tests/unit/platform/TestThing.h"

namespace {

struct ClassObjectCase {
  const char* what;
  int version;
  const char* clsid;
  int result;
};

const ClassObjectCase kCases[] = {
    {"this version", module_abi::kInterfaceVersion, TTestThing::CLSID, module_abi::kOk},
    {"a newer version", module_abi::kInterfaceVersion + 1, TTestThing::CLSID, module_abi::kWrongVersion},
    {"an older version", module_abi::kInterfaceVersion - 1, TTestThing::CLSID, module_abi::kWrongVersion},
    {"an unknown class", module_abi::kInterfaceVersion, "{00000000-0000-0000-0000-000000000000}", module_abi::kFailed},
};

TEST(ModuleBoundary, TheModuleMakesObjectsOnlyForItsOwnInterfaceVersion) {
  const QString path = qEnvironmentVariable("CANTORA_TEST_MODULE_DIR") + QStringLiteral("/TestThingModule.so");
  void* lib = dlopen(path.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_TRUE(lib) << dlerror();
  auto getClassObject = reinterpret_cast<module_abi::GetClassObjectFn>(dlsym(lib, module_abi::kGetClassObjectName));
  ASSERT_TRUE(getClassObject);
  for (const ClassObjectCase& c : kCases) {
    SCOPED_TRACE(c.what);
    int stale = 0;
    void* out = &stale;  // whatever the caller left there must not come back
    EXPECT_EQ(getClassObject(c.version, c.clsid, nullptr, &out), c.result);
    std::unique_ptr<TTestThing> thing(static_cast<TTestThing*>(out));
    if (c.result == module_abi::kOk) {
      ASSERT_TRUE(thing);
      EXPECT_EQ(thing->Answer(), 42);
    } else {
      EXPECT_EQ(out, nullptr);
      thing.release();
    }
  }
  dlclose(lib);
}

}  // namespace
