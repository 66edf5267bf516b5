#pragma once
// A tiny control interface for the registry tests.
class TTestThing {
 public:
  static constexpr const char* CLSID = "{0D6E1C1A-7E57-4A11-9C0E-000000000001}";
  virtual ~TTestThing() = default;
  virtual int Answer() const = 0;
};
