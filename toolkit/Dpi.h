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
// The DPI of the window (GetDpiForWindow), else of the monitor it is on (see
// DpiAtPoint).
UINT WindowDpi(HWND window);
// The DPI of the monitor at the point, or of the nearest one (GetDpiForMonitor
// of shcore.dll, Windows 8.1 on), else SystemDpi: the DPI a window opening
// there is laid out for before it exists.
UINT DpiAtPoint(POINT point);
// AdjustWindowRectExForDpi, else AdjustWindowRectEx.
void AdjustWindowRectForDpi(RECT& rect, DWORD style, DWORD exStyle, UINT dpi);
// GetSystemMetricsForDpi, else GetSystemMetrics scaled from the system DPI.
int SystemMetricForDpi(int index, UINT dpi);

// For tests: when set, WindowDpi and DpiAtPoint ask it first, with the
// window, or with the monitor (window null); an answer of 0 leaves the
// question to the system. A test can so open windows on a monitor whose
// scale is not the system's, which one Wine display cannot show.
extern UINT (*DpiLookupForTests)(HWND window, HMONITOR monitor);
