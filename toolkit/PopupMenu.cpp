#include "PopupMenu.h"

#include "Utf.h"

TMenuItem* TPopupMenu::AddItem(const std::string& caption) {
  TMenuItem* item = Create<TMenuItem>(caption);
  items_.push_back(item);
  return item;
}

void TPopupMenu::Popup(int x, int y, HWND owner) {
  HMENU menu = CreatePopupMenu();
  for (size_t i = 0; i < items_.size(); ++i) {
    AppendMenuW(menu, MF_STRING, i + 1, Wide(items_[i]->Caption).c_str());
    if (items_[i]->Default) SetMenuDefaultItem(menu, static_cast<UINT>(i + 1), FALSE);
  }
  const UINT chosen = static_cast<UINT>(
      TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD, x, y, 0, owner, nullptr));
  DestroyMenu(menu);
  // The menu of a background window closes properly only after its owner
  // has seen one more message.
  PostMessageW(owner, WM_NULL, 0, 0);
  if (chosen >= 1 && chosen <= items_.size()) items_[chosen - 1]->Click();
}
