#pragma once
// A pop-up menu of plain items, one of which may be the default (drawn in
// bold). The menu is modal: the chosen item's OnClick runs after it closes.

#include "Component.h"

#include <windows.h>

class TMenuItem : public TComponent {
public:
  TMenuItem(TComponent* owner, const std::string& caption) : TComponent(owner), Caption(caption) {}

  void Click() { FireEvent(OnClick, this); }

  std::string Caption;
  bool Default = false;
  TNotifyEvent OnClick;
};

class TPopupMenu : public TComponent {
public:
  explicit TPopupMenu(TComponent* owner) : TComponent(owner) {}

  TMenuItem* AddItem(const std::string& caption);
  const std::vector<TMenuItem*>& Items() const { return items_; }

  // Shows the menu with its top-left corner at the screen point (the system
  // moves it where it would leave the screen), owned by the given window.
  void Popup(int x, int y, HWND owner);

private:
  std::vector<TMenuItem*> items_;
};
