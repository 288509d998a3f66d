#pragma once
// The hidden terminal: a mock console that the main window's key sequence
// opens modally. A ticker strip shows one line of verse every five seconds,
// the console greets the finder, and the command line knows one command,
// "exit". It reads and writes no files.

#include "Edit.h"
#include "Form.h"
#include "ListBox.h"
#include "Panel.h"
#include "Timer.h"

class TForm2 : public TForm {
public:
  explicit TForm2(TComponent* owner);
  ~TForm2() override;

  // In tab order: Edit1 is the first that takes the focus.
  TListBox* ListBox2; // the console; its last line is the prompt
  TEdit* Edit1;       // the command line
  TListBox* ListBox1; // the ticker's lines, hidden
  TPanel* Panel1;     // the ticker strip
  TTimer* Timer1;     // the ticker's clock, running only while the terminal is shown

  // The ticker line (from 0) that the next tick shows.
  int LineIndex = 0;

  void FormCreate(TObject* Sender);
  void FormClose(TObject* Sender);
  void Timer1Timer(TObject* Sender);
  void Edit1KeyPress(TObject* Sender, wchar_t& Key);
};

// The terminal window, made hidden at the program's start; null when there
// is none.
extern TForm2* Form2;
