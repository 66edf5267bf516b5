#pragma once
// Colours as the layouts give them: $00BBGGRR, or a system colour (high byte 0x80).
#include <QColor>
#include <QGuiApplication>
#include <QPalette>
#include <cstdint>

using TColor = std::uint32_t;

constexpr TColor clBlack = 0x000000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clBtnText = 0x80000012;
constexpr TColor clBtnFace = 0x8000000F;
constexpr TColor clWindow = 0x80000005;
constexpr TColor clWindowText = 0x80000008;

inline QColor ToQColor(TColor c) {
  if (c & 0x80000000u) {
    const QPalette pal = QGuiApplication::palette();
    switch (c & 0xFF) {
      case 0x12: return pal.color(QPalette::ButtonText);
      case 0x0F: return pal.color(QPalette::Button);
      case 0x05: return pal.color(QPalette::Base);
      case 0x08: return pal.color(QPalette::Text);
      default: return pal.color(QPalette::WindowText);
    }
  }
  return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}
