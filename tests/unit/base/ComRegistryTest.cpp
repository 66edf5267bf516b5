#include <dlfcn.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

#include "base/GlobeVar.h"
#include "platform/Com.h"
#include "tests/unit/platform/TestThing.h"

namespace {

QString moduleDir() { return qEnvironmentVariable("CANTORA_TEST_MODULE_DIR"); }

TEST(ClassRegistry, AModuleRegistersItsClassesAndMakesInstances) {
  com::UnregisterClass(TTestThing::CLSID);
  EXPECT_THROW(
      {
        try {
          CreateControl<TTestThing>();
        } catch (const EOleException& e) {
          EXPECT_STREQ(e.what(), "Class not registered");
          throw;
        }
      },
      EOleException);

  ASSERT_TRUE(RegisterComServer(moduleDir() + QStringLiteral("/TestThingModule.so"), true));
  EXPECT_TRUE(com::IsClassRegistered(TTestThing::CLSID));
  std::unique_ptr<TTestThing> thing(CreateControl<TTestThing>());
  ASSERT_TRUE(thing);
  EXPECT_EQ(thing->Answer(), 42);
  // CLSIDs are matched without letter case, as in the system registry.
  EXPECT_TRUE(com::IsClassRegistered(QString::fromLatin1(TTestThing::CLSID).toLower().toStdString()));

  EXPECT_TRUE(RegisterComServer(moduleDir() + QStringLiteral("/TestThingModule.so"), false));
  EXPECT_THROW(CreateControl<TTestThing>(), EOleException);
}

TEST(ClassRegistry, RegistrationFailsQuietly) {
  QTemporaryDir dir;
  const QString junk = dir.filePath(QStringLiteral("Junk.so"));
  QFile f(junk);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("not a library");
  f.close();
  EXPECT_FALSE(RegisterComServer(dir.filePath(QStringLiteral("Missing.so")), true));
  EXPECT_FALSE(RegisterComServer(junk, true));
  EXPECT_FALSE(RegisterComServer(moduleDir() + QStringLiteral("/NoExportModule.so"), true));
}

// The start loads the modules on a thread while the main window is made; the
// registration then finds them in memory. A module that is missing is passed by.
TEST(ClassRegistry, APreloadLeavesTheModulesLoadedForTheRegistration) {
  QTemporaryDir dir;
  // A copy of its own, so that no earlier test has loaded it already.
  const QString copy = dir.filePath(QStringLiteral("Preloaded.so"));
  ASSERT_TRUE(QFile::copy(moduleDir() + QStringLiteral("/TestThingModule.so"), copy));
  const QByteArray file = copy.toLocal8Bit();
  ASSERT_EQ(dlopen(file.constData(), RTLD_LAZY | RTLD_NOLOAD), nullptr);
  { TModulePreload preload({dir.filePath(QStringLiteral("Missing.so")), copy}); }
  void* loaded = dlopen(file.constData(), RTLD_LAZY | RTLD_NOLOAD);
  EXPECT_NE(loaded, nullptr) << "the preload left nothing loaded";
  if (loaded) dlclose(loaded);
  EXPECT_TRUE(RegisterComServer(copy, true));
  EXPECT_TRUE(com::IsClassRegistered(TTestThing::CLSID));
  EXPECT_TRUE(RegisterComServer(copy, false));
}

TEST(ClassRegistry, TheSystemFolderHoldsTheProgramsModules) {
  const QString folder = GetSystemFolder();
  EXPECT_FALSE(folder.endsWith('/'));
  EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/libCantoraPlatform.so"))) << folder.toStdString();
}

}  // namespace
