#pragma once
// A list box of text lines, kept in the order they were added (not sorted),
// drawn with the control's font and background colour.

#include "Control.h"

#include <vector>

class TListBox : public TControl {
public:
  TListBox(TComponent* owner, TControl* parent, int left, int top, int width, int height);

  int Count() const; // LB_GETCOUNT
  // The line's text; empty for an index outside the list.
  std::string Item(int index) const; // LB_GETTEXTLEN, LB_GETTEXT
  std::vector<std::string> Items() const;
  void AddItem(const std::string& item);            // LB_ADDSTRING
  void SetItem(int index, const std::string& item); // LB_DELETESTRING, LB_INSERTSTRING
  void SetItems(const std::vector<std::string>& items);
  void Clear(); // LB_RESETCONTENT

  // The first line shown. Asked to show a line too far down as its top line,
  // the list scrolls only as far as it can.
  int TopIndex() const;        // LB_GETTOPINDEX
  void SetTopIndex(int index); // LB_SETTOPINDEX

  // Whether Tab stops at the list.
  bool TabStop() const;
  void SetTabStop(bool on);
};
