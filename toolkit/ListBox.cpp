/*
 * Wraps the system's LISTBOX window. The lines live in that window alone, and each method reads or
 * changes them by message, so there is no second copy to keep in step. Items and SetItems are
 * built on the calls for single lines.
 */
#include "ListBox.h"

TListBox::TListBox(TComponent* owner, TControl* parent, int left, int top, int width, int height)
    : TControl(owner, parent) {
  // LBS_NOINTEGRALHEIGHT: exactly the height asked for, not rounded to whole
  // lines.
  CreateHandle("LISTBOX", WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | LBS_NOINTEGRALHEIGHT | LBS_NOTIFY,
               WS_EX_CLIENTEDGE, std::string(), left, top, width, height);
}

int TListBox::Count() const { return static_cast<int>(SendMessageA(Handle(), LB_GETCOUNT, 0, 0)); }

std::string TListBox::Item(int index) const {
  // The length leaves out the terminating NUL that LB_GETTEXT also writes, hence one character
  // more: "abc" gives 3, a buffer of 4, and the resize below cuts it back to 3.
  const LRESULT length = SendMessageA(Handle(), LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
  if (length == LB_ERR) return std::string();
  std::string text(static_cast<size_t>(length) + 1, '\0');
  const LRESULT copied =
      SendMessageA(Handle(), LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&text[0]));
  text.resize(copied == LB_ERR ? 0 : static_cast<size_t>(copied));
  return text;
}

std::vector<std::string> TListBox::Items() const {
  std::vector<std::string> items;
  for (int i = 0, n = Count(); i < n; ++i) items.push_back(Item(i));
  return items;
}

void TListBox::AddItem(const std::string& item) {
  SendMessageA(Handle(), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
}

void TListBox::SetItem(int index, const std::string& item) {
  // Checked before anything is sent, since LB_INSERTSTRING takes -1 to mean the end of the list
  // and would add a line instead of replacing one.
  if (index < 0 || index >= Count()) return;
  // A list box has no message that replaces a line's text. Deleting the last line works too: index
  // 2 of 3 leaves two lines, and inserting at 2 appends.
  SendMessageA(Handle(), LB_DELETESTRING, static_cast<WPARAM>(index), 0);
  SendMessageA(Handle(), LB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(item.c_str()));
}

void TListBox::SetItems(const std::vector<std::string>& items) {
  Clear();
  for (const std::string& item : items) AddItem(item);
}

void TListBox::Clear() { SendMessageA(Handle(), LB_RESETCONTENT, 0, 0); }

int TListBox::TopIndex() const { return static_cast<int>(SendMessageA(Handle(), LB_GETTOPINDEX, 0, 0)); }

void TListBox::SetTopIndex(int index) {
  SendMessageA(Handle(), LB_SETTOPINDEX, static_cast<WPARAM>(index), 0);
}

bool TListBox::TabStop() const { return (GetWindowLongA(Handle(), GWL_STYLE) & WS_TABSTOP) != 0; }

void TListBox::SetTabStop(bool on) {
  const LONG style = GetWindowLongA(Handle(), GWL_STYLE);
  SetWindowLongA(Handle(), GWL_STYLE, on ? style | WS_TABSTOP : style & ~WS_TABSTOP);
}
