#pragma once
// Small vocabulary shared by the windows and the controls.
#include <cstdint>

using HWND = std::uintptr_t;  // 0 = no window
using UINT = std::uint32_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using TOleEnum = std::uint32_t;

constexpr UINT WM_USER = 0x0400;

// Modal results of ShowModal.
constexpr int mrNone = 0;
constexpr int mrCancel = 2;
constexpr int mrYes = 6;
constexpr int mrNo = 7;
