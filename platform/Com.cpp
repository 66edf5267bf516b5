#include "Com.h"

#include <dlfcn.h>

#include <map>
#include <mutex>

#include "platform/ModuleAbi.h"

namespace com {
namespace {

struct Entry {
  std::string modulePath;
  Factory factory;
};

std::mutex& registryMutex() {
  static std::mutex m;
  return m;
}

std::map<std::string, Entry>& registry() {
  static std::map<std::string, Entry> r;
  return r;
}

std::string upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return s;
}

}  // namespace

void RegisterClassModule(const std::string& clsid, const std::string& modulePath) {
  std::lock_guard lock(registryMutex());
  registry()[upper(clsid)] = Entry{modulePath, {}};
}

void RegisterClassFactory(const std::string& clsid, Factory factory) {
  std::lock_guard lock(registryMutex());
  registry()[upper(clsid)] = Entry{{}, std::move(factory)};
}

void UnregisterClass(const std::string& clsid) {
  std::lock_guard lock(registryMutex());
  registry().erase(upper(clsid));
}

bool IsClassRegistered(const std::string& clsid) {
  std::lock_guard lock(registryMutex());
  return registry().count(upper(clsid)) != 0;
}

void* CreateInstance(const std::string& clsid, QWidget* parent) {
  Entry entry;
  {
    std::lock_guard lock(registryMutex());
    auto it = registry().find(upper(clsid));
    if (it == registry().end()) throw EOleException("Class not registered");
    entry = it->second;
  }
  if (entry.factory) {
    void* obj = entry.factory(parent);
    if (!obj) throw EOleException("Class not registered");
    return obj;
  }
  // The module stays loaded for the rest of the run, as an in-process
  // server does: its instances may live until the program ends.
  void* lib = dlopen(entry.modulePath.c_str(), RTLD_LAZY | RTLD_LOCAL);
  if (!lib) throw EOleException("Class not registered");
  auto fn = reinterpret_cast<module_abi::GetClassObjectFn>(dlsym(lib, module_abi::kGetClassObjectName));
  void* obj = nullptr;
  // A module built for another interface version refuses, and is not used.
  if (!fn || fn(module_abi::kInterfaceVersion, clsid.c_str(), parent, &obj) < 0 || !obj) {
    dlclose(lib);
    throw EOleException("Class not registered");
  }
  return obj;
}

}  // namespace com
