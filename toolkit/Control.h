#pragma once
// TControl: the one base of every windowed control. It owns its window, and
// a window property leads back from the window to the control. A window of
// our own class keeps its control in GWLP_USERDATA from WM_NCCREATE on and
// hands it every message; a window of the system's classes is subclassed
// with SetWindowSubclass (the control rides in the reference data) right
// after it is created.
//
// A parent hands the notifications it receives (WM_COMMAND with a control
// handle, WM_NOTIFY, WM_CTLCOLOR*) back to the control that sent them; see
// RouteToControl.

#include "Color.h"
#include "Component.h"
#include "Dpi.h"
#include "Font.h"

#include <windows.h>

enum TShiftStateFlag { ssShift = 1, ssAlt = 2, ssCtrl = 4 };
using TShiftState = unsigned;

// A control's answer when its form asks whether a key is its own, before
// the form's own keys (Enter for the default button, Esc for the cancel
// button) and the dialog manager's (Tab) see it: as the dialog manager asks
// with WM_GETDLGCODE, the focused control is asked first, then its parents.
enum TDialogKeyAnswer {
  dkNotMine, // the form goes on with the key
  dkMine,    // the form leaves the key alone: on to the dialog manager, which
             // gives it to the focused control as its WM_GETDLGCODE asks
  dkUsed,    // the control has acted on the key, which goes no further
};

class TControl : public TComponent {
public:
  // A child is laid out for its parent's DPI; a top-level control for the
  // DPI given, or else the system's.
  TControl(TComponent* owner, TControl* parent, UINT dpi = 0);
  ~TControl() override;
  void DestroyHandle() override;

  HWND Handle() const { return handle_; }
  TControl* Parent() const { return parent_; }
  static TControl* FromHandle(HWND window);

  // Position and size in pixels at 96 DPI, relative to the parent's client
  // area; the window gets them scaled by its DPI (see Dpi.h).
  void SetBounds(int left, int top, int width, int height);
  // The window's place in pixels as it is on the screen, scaled.
  RECT BoundsRect() const;
  int Left() const { return BoundsRect().left; }
  int Top() const { return BoundsRect().top; }
  int Width() const;
  int Height() const;

  bool Enabled() const;
  void SetEnabled(bool enabled);
  bool Visible() const { return visible_; }
  void SetVisible(bool visible);
  // Visible with every parent, and enabled with every parent.
  bool Showing() const;
  bool CanFocus() const;
  bool Focused() const;
  void SetFocus();
  // A window of this control or inside it took the focus (WM_SETFOCUS); the
  // news goes up to the form, which gives the focus back there when it is
  // activated again.
  virtual void FocusEntered(HWND window);

  std::string Text() const;
  void SetText(const std::string& text);

  // The control's own font; until it is asked for, the parent's is used.
  TFont* Font();
  HFONT FontHandle() const;
  COLORREF FontColor() const;

  // The background: the button face unless set. WM_CTLCOLOR* answers with
  // it, and the kinds that paint themselves fill with it.
  TColor Color() const { return background_.Color(); }
  void SetColor(TColor color);
  HBRUSH BackgroundBrush() const { return background_.Handle(); }

  // The DPI the control is laid out for, and a 96-DPI length at it.
  UINT Dpi() const { return dpi_; }
  int Scale(int value) const { return ScaleForDpi(value, dpi_); }
  // Lays the control out again for another DPI: its place and its font.
  virtual void ChangeDpi(UINT dpi);

  // See TDialogKeyAnswer; the keys are the WM_KEYDOWN ones. Most controls
  // leave every key to the form.
  virtual TDialogKeyAnswer DialogKey(WORD /*key*/, TShiftState /*shift*/) { return dkNotMine; }
  // What a click on the control does (the form's Enter and Esc buttons are
  // clicked so); nothing for the kinds that are not clicked.
  virtual void Click() {}

  // Hooks for the kinds of control. Return true when handled.
  virtual bool HandleCommand(WORD /*code*/) { return false; }
  virtual bool HandleNotify(NMHDR* /*header*/, LRESULT& /*result*/) { return false; }
  virtual HBRUSH HandleCtlColor(HDC dc);
  virtual bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
  // Messages of another window subclassed for this control (see Subclass).
  virtual bool HandleChildMessage(HWND /*window*/, UINT /*message*/, WPARAM /*wParam*/, LPARAM /*lParam*/,
                                  LRESULT& /*result*/) {
    return false;
  }

protected:
  // Makes the window. Children of a parent get the parent's window; a
  // top-level window may have an owner window.
  void CreateHandle(const wchar_t* className, DWORD style, DWORD exStyle, const std::string& text, int left,
                    int top, int width, int height, HWND ownerWindow = nullptr);
  void ApplyFont();
  // The window's own handling of a message, from inside HandleMessage.
  LRESULT DefaultHandler(UINT message, WPARAM wParam, LPARAM lParam);
  // Subclass another window (such as a combo box's edit field) for this control.
  void Subclass(HWND window);
  // A message straight to the window's class procedure, past the subclasses
  // (ours among them): for the entries of a list, which no subclass has
  // anything to do with and which may come by the thousand. Under Wine a message through the chain of
  // SetWindowSubclass costs a window-property lookup, a trip to the
  // server, for each procedure in it: six times the adding itself.
  LRESULT SendPastSubclasses(UINT message, WPARAM wParam, LPARAM lParam);
  // The font has changed: this control and the children that inherit it
  // take the new one.
  virtual void FontChanged();
  // Kinds that draw themselves set PaintsItself in their constructor and
  // draw in Paint: WM_PAINT and WM_PRINTCLIENT call it, and WM_ERASEBKGND
  // leaves the background to it.
  virtual void Paint(HDC /*dc*/) {}
  bool PaintsItself = false;

public:
  static LRESULT CALLBACK OwnWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

private:
  void NotifyFontChange();
  static LRESULT CALLBACK SubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                       UINT_PTR id, DWORD_PTR data);
  // A message to the control's window or to another window subclassed for
  // it, from the class procedure of our own windows or from the subclass.
  LRESULT Dispatch(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  TControl* parent_;
  UINT dpi_;
  RECT logical_{}; // left, top, width, height at 96 DPI (children only)
  HWND handle_ = nullptr;
  bool ownClass_ = false; // the window is of our own class (OwnWindowProc)
  bool visible_ = true;
  std::unique_ptr<TFont> font_;
  TBrush background_{clBtnFace};
};

// What a container does with a message from a child: gives WM_COMMAND,
// WM_NOTIFY and WM_CTLCOLOR* to the control that sent them. Returns true when
// the message was for a control of ours and result holds its answer.
bool RouteToControl(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

// Shown and enabled, with every parent up to its top-level window: a window
// that may have the focus and take keys.
bool CanTakeFocus(HWND window);
// The first shown and enabled tab stop inside container, in tab order (the
// z-order), looking into the controls that hold controls
// (WS_EX_CONTROLPARENT), as the dialog manager does; nullptr when none.
HWND FirstTabStop(HWND container);

// Registers (once) the window class of our own windows: no class procedure
// of its own, all behaviour comes from the control's HandleMessage.
const wchar_t* OwnWindowClass();
