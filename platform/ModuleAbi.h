#pragma once
// The boundary between the program and a control module. A module is a shared
// object exporting the three functions below with C linkage; the program looks
// them up by name and calls them through the pointer types declared here. The
// program, the modules and the tests all include this header, so the boundary
// is written once.
class QWidget;

namespace module_abi {

// The layout of the control interfaces in controls/ and of the calls below.
// Raise it with every change to either (a method added, removed or retyped):
// a module built against another layout then refuses to make objects instead
// of being called through a table that does not match.
inline constexpr int kInterfaceVersion = 1;

// Results of the calls; every negative value is a failure.
inline constexpr int kOk = 0;
inline constexpr int kFailed = -1;
inline constexpr int kWrongVersion = -2;

inline constexpr const char* kRegisterServerName = "DllRegisterServer";
inline constexpr const char* kUnregisterServerName = "DllUnregisterServer";
inline constexpr const char* kGetClassObjectName = "DllGetClassObject";

}  // namespace module_abi

extern "C" {
// Records every class of the module, with the module's own file path, in the
// program's class registry.
__attribute__((visibility("default"))) int DllRegisterServer();
// Forgets the module's classes again.
__attribute__((visibility("default"))) int DllUnregisterServer();
// Makes an instance of clsid in *out, as a pointer to its interface type.
// interfaceVersion is the caller's kInterfaceVersion; when it is not the
// module's own, the module answers kWrongVersion and leaves *out null.
__attribute__((visibility("default"))) int DllGetClassObject(int interfaceVersion, const char* clsid, QWidget* parent,
                                                             void** out);
}

namespace module_abi {

using RegisterServerFn = decltype(&DllRegisterServer);
using UnregisterServerFn = decltype(&DllUnregisterServer);
using GetClassObjectFn = decltype(&DllGetClassObject);

}  // namespace module_abi
