#pragma once
// The entry points of a control module (declared in platform/ModuleAbi.h). A
// module lists its classes once:
//
//   static const ModuleClass kClasses[] = {
//     {TAudioFile::CLSID, [](QWidget*) -> void* { return static_cast<TAudioFile*>(new AudioFile); }},
//   };
//   CANTORA_DEFINE_MODULE(kClasses)
#include <dlfcn.h>

#include <cstring>
#include <exception>

#include "platform/Com.h"
#include "platform/ModuleAbi.h"

struct ModuleClass {
  const char* clsid;
  void* (*create)(QWidget* parent);
};

namespace module_detail {
inline bool SameClsid(const char* a, const char* b) { return strcasecmp(a, b) == 0; }
}  // namespace module_detail

#define CANTORA_DEFINE_MODULE(classes)                                                                              \
  extern "C" int DllRegisterServer() {                                                                              \
    Dl_info info{};                                                                                                 \
    if (!dladdr(reinterpret_cast<void*>(&DllRegisterServer), &info) || !info.dli_fname) return module_abi::kFailed; \
    for (const ModuleClass& c : classes) com::RegisterClassModule(c.clsid, info.dli_fname);                         \
    return module_abi::kOk;                                                                                         \
  }                                                                                                                 \
  extern "C" int DllUnregisterServer() {                                                                            \
    for (const ModuleClass& c : classes) com::UnregisterClass(c.clsid);                                             \
    return module_abi::kOk;                                                                                         \
  }                                                                                                                 \
  extern "C" int DllGetClassObject(int interfaceVersion, const char* clsid, QWidget* parent, void** out) {          \
    *out = nullptr;                                                                                                 \
    if (interfaceVersion != module_abi::kInterfaceVersion) return module_abi::kWrongVersion;                        \
    for (const ModuleClass& c : classes) {                                                                          \
      if (module_detail::SameClsid(c.clsid, clsid)) {                                                               \
        try {                                                                                                       \
          *out = c.create(parent);                                                                                  \
        } catch (const std::exception&) {                                                                           \
          return module_abi::kFailed;                                                                               \
        }                                                                                                           \
        return *out ? module_abi::kOk : module_abi::kFailed;                                                        \
      }                                                                                                             \
    }                                                                                                               \
    return module_abi::kFailed;                                                                                     \
  }
