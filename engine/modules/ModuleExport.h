#pragma once
// The two entry points of a control module. A module lists its classes once:
//
//   static const ModuleClass kClasses[] = {
//     {TAudioFile::CLSID, [](QWidget*) -> void* { return static_cast<TAudioFile*>(new AudioFile); }},
//   };
//   CANTORA_DEFINE_MODULE(kClasses)
//
// DllRegisterServer records every class with this module's own file path in the
// program's class registry; DllGetClassObject makes an instance.
#include <dlfcn.h>

#include <cstring>
#include <exception>

#include "platform/Com.h"

class QWidget;

struct ModuleClass {
  const char* clsid;
  void* (*create)(QWidget* parent);
};

namespace module_detail {
inline bool SameClsid(const char* a, const char* b) { return strcasecmp(a, b) == 0; }
}  // namespace module_detail

#define CANTORA_DEFINE_MODULE(classes)                                                                        \
  extern "C" __attribute__((visibility("default"))) int DllRegisterServer() {                                 \
    Dl_info info{};                                                                                           \
    if (!dladdr(reinterpret_cast<void*>(&DllRegisterServer), &info) || !info.dli_fname) return -1;            \
    for (const ModuleClass& c : classes) com::RegisterClassModule(c.clsid, info.dli_fname);                   \
    return 0;                                                                                                 \
  }                                                                                                           \
  extern "C" __attribute__((visibility("default"))) int DllUnregisterServer() {                               \
    for (const ModuleClass& c : classes) com::UnregisterClass(c.clsid);                                       \
    return 0;                                                                                                 \
  }                                                                                                           \
  extern "C" __attribute__((visibility("default"))) int DllGetClassObject(const char* clsid, QWidget* parent, \
                                                                          void** out) {                       \
    *out = nullptr;                                                                                           \
    for (const ModuleClass& c : classes) {                                                                    \
      if (module_detail::SameClsid(c.clsid, clsid)) {                                                         \
        try {                                                                                                 \
          *out = c.create(parent);                                                                            \
        } catch (const std::exception&) {                                                                     \
          return -1;                                                                                          \
        }                                                                                                     \
        return *out ? 0 : -1;                                                                                 \
      }                                                                                                       \
    }                                                                                                         \
    return -1;                                                                                                \
  }
