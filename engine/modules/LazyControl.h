#pragma once
// A control whose work is done by a codec module: codec/<module>.so in this
// module's folder, which brings FFmpeg and the hundred libraries FFmpeg loads.
// The codec module is loaded on the control's first real use, so creating the
// controls at start costs no codec library. The program makes that first use
// on the GUI thread, where the working control then lives.
#include <dlfcn.h>

#include <memory>
#include <string>

#include "platform/Com.h"
#include "platform/ModuleAbi.h"

namespace lazy_control_detail {

// The folder of the module that holds this code, with a trailing "/".
inline std::string ThisModuleFolder() {
  static const int here = 0;
  Dl_info info{};
  if (!dladdr(&here, &info) || !info.dli_fname) return {};
  const std::string path = info.dli_fname;
  return path.substr(0, path.rfind('/') + 1);
}

// Makes the class in its codec module; raises "Class not registered" as a
// missing module does.
inline void* MakeWorkingControl(const char* moduleName, const char* clsid) {
  const std::string path = ThisModuleFolder() + "codec/" + moduleName + ".so";
  // Stays loaded for the rest of the run, as the modules do.
  void* lib = dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
  if (!lib) throw EOleException("Class not registered");
  auto make = reinterpret_cast<module_abi::GetClassObjectFn>(dlsym(lib, module_abi::kGetClassObjectName));
  void* obj = nullptr;
  if (!make || make(module_abi::kInterfaceVersion, clsid, nullptr, &obj) < 0 || !obj)
    throw EOleException("Class not registered");
  return obj;
}

}  // namespace lazy_control_detail

template <class Interface>
class LazyControl : public Interface {
 protected:
  bool Loaded() const { return impl_ != nullptr; }
  Interface& Impl() const {
    if (!impl_) {
      impl_.reset(
          static_cast<Interface*>(lazy_control_detail::MakeWorkingControl(Interface::ModuleName, Interface::CLSID)));
      const_cast<LazyControl*>(this)->Attach(*impl_);
    }
    return *impl_;
  }
  // Hands what was set before the load on to the working control.
  virtual void Attach(Interface&) {}

 private:
  mutable std::unique_ptr<Interface> impl_;
};
