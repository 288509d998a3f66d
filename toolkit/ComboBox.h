#pragma once
// Editable drop-down combo box with prefix auto-completion: typing the start
// of an entry's name (letter case aside) completes the text to that entry,
// selects it and fires OnSelect, as a pick from the list does.

#include "Control.h"

#include <vector>

class TComboBox : public TControl {
public:
  TComboBox(TComponent* owner, TControl* parent, int left, int top, int width, int height,
            const std::string& text, int itemHeight);

  // The entries as added; the texts are kept by the object, not read back
  // from the window.
  int Count() const;
  std::string Item(int index) const;
  std::vector<std::string> Items() const;
  void AddItem(const std::string& item);         // CB_ADDSTRING
  void DeleteItem(int index);                    // CB_DELETESTRING
  void ClearItems();                             // CB_RESETCONTENT
  void SetItems(const std::vector<std::string>& items);
  int ItemIndex() const;                         // CB_GETCURSEL
  void SetItemIndex(int index);                  // CB_SETCURSEL
  bool DroppedDown() const;                      // CB_GETDROPPEDSTATE
  HWND EditHandle() const { return edit_; }

  TNotifyEvent OnSelect;

  TDialogKeyAnswer DialogKey(WORD key, TShiftState shift) override;
  bool HandleCommand(WORD code) override; // CBN_SELCHANGE
  bool HandleChildMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
  void ChangeDpi(UINT dpi) override;

private:
  bool AutoComplete(wchar_t typed);
  int FindPrefix(const std::wstring& prefix) const;

  std::vector<std::string> items_;
  // The closed box's height and the list's item height, at 96 DPI.
  void SetItemHeights(int height, int itemHeight);

  int height_ = 0, itemHeight_ = 0;
  HWND edit_ = nullptr;
};
