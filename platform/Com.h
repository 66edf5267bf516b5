#pragma once
// The class registry that stands in for COM: each control module registers its
// classes (CLSID -> module file) and the program creates controls by CLSID.
#include <functional>
#include <string>

#include "platform/Exception.h"

class QWidget;

// A failing call into a control, as the controls report it.
class EOleException : public Exception {
 public:
  using Exception::Exception;
};

namespace com {

// Makes one instance of a class; parent is the owning widget (may be null).
// The result points at the class's interface type.
using Factory = std::function<void*(QWidget* parent)>;

// Records that clsid lives in the module file modulePath.
void RegisterClassModule(const std::string& clsid, const std::string& modulePath);
// Records an in-process factory (the scripted controls of the tests use this).
void RegisterClassFactory(const std::string& clsid, Factory factory);
// Forgets a class, so that creating it raises "Class not registered".
void UnregisterClass(const std::string& clsid);
bool IsClassRegistered(const std::string& clsid);

// Loads the class's module if need be and makes an instance.
// Raises EOleException("Class not registered") for an unknown CLSID.
void* CreateInstance(const std::string& clsid, QWidget* parent);

}  // namespace com

// Creates the control whose interface is T (T::CLSID names its class).
template <class T>
T* CreateControl(QWidget* parent = nullptr) {
  return static_cast<T*>(com::CreateInstance(T::CLSID, parent));
}
