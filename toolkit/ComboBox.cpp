#include "ComboBox.h"

#include "Utf.h"

namespace {
constexpr int kDropDownLines = 8;
}

void TComboBox::SetItemHeights(int height, int itemHeight) {
  height_ = height;
  itemHeight_ = itemHeight;
  SendMessageW(Handle(), CB_SETITEMHEIGHT, 0, Scale(itemHeight));
  SendMessageW(Handle(), CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), Scale(height) - 6);
}

void TComboBox::ChangeDpi(UINT dpi) {
  TControl::ChangeDpi(dpi);
  SetItemHeights(height_, itemHeight_);
}

TComboBox::TComboBox(TComponent* owner, TControl* parent, int left, int top, int width, int height,
                     const std::string& text, int itemHeight)
    : TControl(owner, parent) {
  // The window's height includes the dropped-down list.
  CreateHandle(L"COMBOBOX", WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL, 0, text, left,
               top, width, height + kDropDownLines * itemHeight + 2);
  // The selection field, so that the closed box is `height` pixels high
  // (field plus 3 pixels of frame above and below), both at the DPI.
  SetItemHeights(height, itemHeight);
  COMBOBOXINFO info{};
  info.cbSize = sizeof info;
  if (GetComboBoxInfo(Handle(), &info)) edit_ = info.hwndItem;
  if (!edit_) edit_ = FindWindowExW(Handle(), nullptr, L"EDIT", nullptr);
  if (edit_) Subclass(edit_);
  SetColor(clWindow); // the edit field and the list

  SetText(text);
}

// The entries' texts are kept here, beside the window's list, as they were
// given, and never read back from it (Wine's ANSI CB_GETLBTEXT on a version 6
// combo box overflowed a fixed buffer for texts of more than about 500
// characters; the copy kept here needs no trip through UTF-16 either).
int TComboBox::Count() const { return static_cast<int>(items_.size()); }

std::string TComboBox::Item(int index) const {
  if (index < 0 || static_cast<size_t>(index) >= items_.size()) return std::string();
  return items_[static_cast<size_t>(index)];
}

std::vector<std::string> TComboBox::Items() const { return items_; }

void TComboBox::AddItem(const std::string& item) {
  const LRESULT index = SendPastSubclasses(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(item).c_str()));
  if (index != CB_ERR && index != CB_ERRSPACE) items_.push_back(item);
}

void TComboBox::DeleteItem(int index) {
  if (SendMessageW(Handle(), CB_DELETESTRING, static_cast<WPARAM>(index), 0) == CB_ERR) return;
  if (index >= 0 && static_cast<size_t>(index) < items_.size()) items_.erase(items_.begin() + index);
}

void TComboBox::ClearItems() {
  SendMessageW(Handle(), CB_RESETCONTENT, 0, 0);
  items_.clear();
}

void TComboBox::SetItems(const std::vector<std::string>& items) {
  // CB_RESETCONTENT empties the text too; the text stays what it was.
  const std::string text = Text();
  ClearItems();
  items_.reserve(items.size());
  for (const std::string& item : items) AddItem(item);
  SetText(text);
}

int TComboBox::ItemIndex() const { return static_cast<int>(SendMessageW(Handle(), CB_GETCURSEL, 0, 0)); }

void TComboBox::SetItemIndex(int index) { SendMessageW(Handle(), CB_SETCURSEL, static_cast<WPARAM>(index), 0); }

bool TComboBox::DroppedDown() const { return SendMessageW(Handle(), CB_GETDROPPEDSTATE, 0, 0) != FALSE; }

TDialogKeyAnswer TComboBox::DialogKey(WORD key, TShiftState) {
  // An open drop-down list takes Enter and Esc itself: they close it.
  const bool listKey = key == VK_RETURN || key == VK_ESCAPE;
  return listKey && CanTakeFocus(Handle()) && DroppedDown() ? dkMine : dkNotMine;
}

bool TComboBox::HandleCommand(WORD code) {
  if (code != CBN_SELCHANGE) return false;
  // The edit field takes the entry's text only after this notification;
  // the handler must already see it.
  const int index = ItemIndex();
  if (index >= 0) SetText(Item(index));
  FireEvent(OnSelect, this);
  return true;
}

bool TComboBox::HandleChildMessage(HWND window, UINT message, WPARAM wParam, LPARAM, LRESULT& result) {
  if (window != edit_ || message != WM_CHAR) return false;
  // The field is a Unicode window: WM_CHAR carries one UTF-16 code unit. A
  // character beyond the BMP comes as two; the first goes into the field as
  // it is, and the completion waits for the second.
  const auto typed = static_cast<wchar_t>(wParam);
  if (typed < L' ' || typed == 127) return false;
  if (IS_HIGH_SURROGATE(typed)) return false;
  if (!AutoComplete(typed)) return false;
  result = 0;
  return true;
}

bool TComboBox::AutoComplete(wchar_t typed) {
  // The text as it would stand after the key: the selection replaced by it.
  // The field counts its positions in UTF-16 code units, as the text here.
  DWORD selStart = 0, selEnd = 0;
  SendMessageW(edit_, EM_GETSEL, reinterpret_cast<WPARAM>(&selStart), reinterpret_cast<LPARAM>(&selEnd));
  std::wstring text = Wide(Text());
  if (selEnd > text.size()) selEnd = static_cast<DWORD>(text.size());
  if (selStart > selEnd) selStart = selEnd;
  text.replace(selStart, selEnd - selStart, 1, typed);
  if (selStart + 1 != text.size()) return false; // completes only when typing at the end

  // The first entry starting with the text, letter case aside, as
  // CB_FINDSTRING finds it.
  const int index = FindPrefix(text);
  if (index < 0) return false;
  const bool changed = index != ItemIndex();
  SetItemIndex(index);
  SetText(Item(index));
  // The completed part stays selected, so typing on replaces it.
  SendMessageW(edit_, EM_SETSEL, text.size(), -1);
  if (changed) FireEvent(OnSelect, this);
  return true;
}

int TComboBox::FindPrefix(const std::wstring& prefix) const {
  // Upper case by the system's table, for every script.
  std::wstring upperPrefix = prefix;
  if (!upperPrefix.empty()) CharUpperBuffW(&upperPrefix[0], static_cast<DWORD>(upperPrefix.size()));
  for (size_t i = 0; i < items_.size(); ++i) {
    const std::wstring item = Wide(items_[i]);
    if (item.size() < prefix.size()) continue;
    std::wstring head = item.substr(0, prefix.size());
    if (!head.empty()) CharUpperBuffW(&head[0], static_cast<DWORD>(head.size()));
    if (head == upperPrefix) return static_cast<int>(i);
  }
  return -1;
}
