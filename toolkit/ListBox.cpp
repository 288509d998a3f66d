#include "ListBox.h"

#include "Utf.h"

TListBox::TListBox(TComponent* owner, TControl* parent, int left, int top, int width, int height)
    : TControl(owner, parent) {
  // LBS_NOINTEGRALHEIGHT: exactly the height asked for, not rounded to whole
  // lines.
  CreateHandle(L"LISTBOX", WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | LBS_NOINTEGRALHEIGHT | LBS_NOTIFY,
               WS_EX_CLIENTEDGE, std::string(), left, top, width, height);
}

int TListBox::Count() const { return static_cast<int>(SendMessageW(Handle(), LB_GETCOUNT, 0, 0)); }

std::string TListBox::Item(int index) const {
  const LRESULT length = SendMessageW(Handle(), LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
  if (length == LB_ERR) return std::string();
  // The length and the copy are in UTF-16 code units.
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  const LRESULT copied =
      SendMessageW(Handle(), LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&text[0]));
  text.resize(copied == LB_ERR ? 0 : static_cast<size_t>(copied));
  return Utf8(text);
}

std::vector<std::string> TListBox::Items() const {
  std::vector<std::string> items;
  for (int i = 0, n = Count(); i < n; ++i) items.push_back(Item(i));
  return items;
}

void TListBox::AddItem(const std::string& item) {
  SendPastSubclasses(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(item).c_str()));
}

void TListBox::SetItem(int index, const std::string& item) {
  if (index < 0 || index >= Count()) return;
  SendMessageW(Handle(), LB_DELETESTRING, static_cast<WPARAM>(index), 0);
  SendMessageW(Handle(), LB_INSERTSTRING, static_cast<WPARAM>(index),
               reinterpret_cast<LPARAM>(Wide(item).c_str()));
}

void TListBox::SetItems(const std::vector<std::string>& items) {
  Clear();
  for (const std::string& item : items) AddItem(item);
}

void TListBox::Clear() { SendMessageW(Handle(), LB_RESETCONTENT, 0, 0); }

int TListBox::TopIndex() const { return static_cast<int>(SendMessageW(Handle(), LB_GETTOPINDEX, 0, 0)); }

void TListBox::SetTopIndex(int index) {
  SendMessageW(Handle(), LB_SETTOPINDEX, static_cast<WPARAM>(index), 0);
}

bool TListBox::TabStop() const { return (GetWindowLongW(Handle(), GWL_STYLE) & WS_TABSTOP) != 0; }

void TListBox::SetTabStop(bool on) {
  const LONG style = GetWindowLongW(Handle(), GWL_STYLE);
  SetWindowLongW(Handle(), GWL_STYLE, on ? style | WS_TABSTOP : style & ~WS_TABSTOP);
}
