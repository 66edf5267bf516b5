#pragma once
// The base of the control interfaces that are no widgets (the widget ones are
// not copyable as widgets already). A control holds a sound server stream or an
// open file and its callbacks point back at it, so a copy would share or lose
// them: controls are made by the class registry and held by pointer.
class TControl {
 public:
  TControl(const TControl&) = delete;
  TControl& operator=(const TControl&) = delete;
  virtual ~TControl() = default;

 protected:
  TControl() = default;
};
