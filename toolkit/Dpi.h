#pragma once
// Display scale. The windows' positions, sizes and font heights are given for
// 96 DPI (100 %); the toolkit scales them by the window's DPI / 96. The
// per-monitor functions exist from Windows 10 on and are looked up at run
// time; before that the system's DPI serves every window.

#include <windows.h>

constexpr UINT kDefaultDpi = 96;

// A 96-DPI length at the given DPI, rounded to the nearest pixel.
inline int ScaleForDpi(int value, UINT dpi) { return MulDiv(value, static_cast<int>(dpi), kDefaultDpi); }

// The DPI of the primary monitor (GetDpiForSystem, or the screen's LOGPIXELSX).
UINT SystemDpi();
// The DPI of the monitor the window is on (GetDpiForWindow), else SystemDpi.
UINT WindowDpi(HWND window);
// AdjustWindowRectExForDpi, else AdjustWindowRectEx.
void AdjustWindowRectForDpi(RECT& rect, DWORD style, DWORD exStyle, UINT dpi);
// GetSystemMetricsForDpi, else GetSystemMetrics scaled from the system DPI.
int SystemMetricForDpi(int index, UINT dpi);
