#include "ComboBox.h"

namespace {
constexpr int kDropDownLines = 8;
}

TComboBox::TComboBox(TComponent* owner, TControl* parent, int left, int top, int width, int height,
                     const std::string& text, int itemHeight)
    : TControl(owner, parent) {
  // The window's height includes the dropped-down list.
  CreateHandle("COMBOBOX", WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL, 0, text, left,
               top, width, height + kDropDownLines * itemHeight + 2);
  SendMessageA(Handle(), CB_SETITEMHEIGHT, 0, itemHeight);
  // The selection field, so that the closed box is `height` pixels high
  // (field plus 3 pixels of frame above and below).
  SendMessageA(Handle(), CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), height - 6);
  COMBOBOXINFO info{};
  info.cbSize = sizeof info;
  if (GetComboBoxInfo(Handle(), &info)) edit_ = info.hwndItem;
  if (!edit_) edit_ = FindWindowExA(Handle(), nullptr, "EDIT", nullptr);
  if (edit_) Subclass(edit_);
  SetColor(clWindow); // the edit field and the list

  SetText(text);
}

int TComboBox::Count() const { return static_cast<int>(SendMessageA(Handle(), CB_GETCOUNT, 0, 0)); }

std::string TComboBox::Item(int index) const {
  const LRESULT length = SendMessageA(Handle(), CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
  if (length == CB_ERR) return std::string();
  std::string text(static_cast<size_t>(length) + 1, '\0');
  SendMessageA(Handle(), CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&text[0]));
  text.resize(static_cast<size_t>(length));
  return text;
}

std::vector<std::string> TComboBox::Items() const {
  std::vector<std::string> items;
  for (int i = 0, n = Count(); i < n; ++i) items.push_back(Item(i));
  return items;
}

void TComboBox::AddItem(const std::string& item) {
  SendMessageA(Handle(), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
}

void TComboBox::DeleteItem(int index) { SendMessageA(Handle(), CB_DELETESTRING, static_cast<WPARAM>(index), 0); }

void TComboBox::ClearItems() { SendMessageA(Handle(), CB_RESETCONTENT, 0, 0); }

void TComboBox::SetItems(const std::vector<std::string>& items) {
  // CB_RESETCONTENT empties the text too; the text stays what it was.
  const std::string text = Text();
  ClearItems();
  for (const std::string& item : items) AddItem(item);
  SetText(text);
}

int TComboBox::ItemIndex() const { return static_cast<int>(SendMessageA(Handle(), CB_GETCURSEL, 0, 0)); }

void TComboBox::SetItemIndex(int index) { SendMessageA(Handle(), CB_SETCURSEL, static_cast<WPARAM>(index), 0); }

bool TComboBox::DroppedDown() const { return SendMessageA(Handle(), CB_GETDROPPEDSTATE, 0, 0) != FALSE; }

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
  const auto typed = static_cast<unsigned char>(wParam);
  if (typed < ' ' || typed == 127) return false;
  if (!AutoComplete(static_cast<char>(typed))) return false;
  result = 0;
  return true;
}

bool TComboBox::AutoComplete(char typed) {
  // The text as it would stand after the key: the selection replaced by it.
  DWORD selStart = 0, selEnd = 0;
  SendMessageA(edit_, EM_GETSEL, reinterpret_cast<WPARAM>(&selStart), reinterpret_cast<LPARAM>(&selEnd));
  std::string text = Text();
  if (selEnd > text.size()) selEnd = static_cast<DWORD>(text.size());
  if (selStart > selEnd) selStart = selEnd;
  text.replace(selStart, selEnd - selStart, 1, typed);
  if (selStart + 1 != text.size()) return false; // completes only when typing at the end

  // CB_FINDSTRING: the first entry starting with the text, letter case aside.
  const LRESULT found =
      SendMessageA(Handle(), CB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text.c_str()));
  if (found == CB_ERR) return false;
  const int index = static_cast<int>(found);
  const bool changed = index != ItemIndex();
  SetItemIndex(index);
  SetText(Item(index));
  // The completed part stays selected, so typing on replaces it.
  SendMessageA(edit_, EM_SETSEL, text.size(), -1);
  if (changed) FireEvent(OnSelect, this);
  return true;
}
