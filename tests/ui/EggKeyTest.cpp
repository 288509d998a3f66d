// The hidden key sequence as a state machine: one key-down at a time, from
// a given position, with the modifier keys held at that moment.

#include "Unit1.h"

#include <gtest/gtest.h>

namespace {

struct TStep {
  const char* What;
  // Counted from 1: the place of the letter expected next, so 5 waits for V.
  int Index; // before the key
  WORD Key;  // virtual-key code
  TShiftState Shift;
  int Expected; // after the key
  // The expected return value, needed because the index is 8 both before and after the last
  // letter.
  bool Completes;
};

// In these rows a key without Ctrl leaves the index alone, while a wrong key with Ctrl, even a
// modifier's own, sets it to 1. VK_F7 has the value 0x76, the same as a lower-case 'v', so its row
// fails if characters are taken for key codes. Index 0 with M gives 2, just as index 1 does.
const TStep kSteps[] = {
    {"first letter with Ctrl", 1, 'M', ssCtrl, 2, false},
    {"first letter without Ctrl", 1, 'M', 0, 1, false},
    {"a wrong key without Ctrl changes nothing", 5, 'X', 0, 5, false},
    {"the right key without Ctrl changes nothing", 5, 'V', ssShift, 5, false},
    {"fifth letter with Ctrl", 5, 'V', ssCtrl, 6, false},
    {"Shift beside Ctrl does not matter", 5, 'V', ssCtrl | ssShift, 6, false},
    {"Alt beside Ctrl does not matter", 3, 'R', ssCtrl | ssAlt, 4, false},
    {"the code of the lower-case letter (F7) is another key", 5, VK_F7, ssCtrl, 1, false},
    {"the first letter again is a mismatch, not a new start", 2, 'M', ssCtrl, 1, false},
    {"a mismatch at the start stays at the start", 1, 'O', ssCtrl, 1, false},
    {"the Ctrl key's own key-down breaks the sequence", 4, VK_CONTROL, ssCtrl, 1, false},
    {"Shift pressed while Ctrl is held breaks it", 4, VK_SHIFT, ssCtrl | ssShift, 1, false},
    {"Alt pressed while Ctrl is held breaks it", 4, VK_MENU, ssCtrl | ssAlt, 1, false},
    {"seventh letter", 7, 'L', ssCtrl, 8, false},
    {"a wrong key after seven letters", 8, 'X', ssCtrl, 1, false},
    {"the seventh letter again after seven letters", 8, 'L', ssCtrl, 1, false},
    {"the eighth letter completes and stays at 8", 8, 'T', ssCtrl, 8, true},
    {"the eighth letter without Ctrl", 8, 'T', 0, 8, false},
    {"a position outside the sequence starts over", 0, 'M', ssCtrl, 2, false},
};

TEST(EggKeyStep, OneKeyAtATime) {
  for (const TStep& step : kSteps) {
    // A copy, since the call changes the index and the table is const.
    int index = step.Index;
    EXPECT_EQ(EggKeyStep(index, step.Key, step.Shift), step.Completes) << step.What;
    EXPECT_EQ(index, step.Expected) << step.What;
  }
}

TEST(EggKeyStep, TheSequenceIsMORGVELT) {
  EXPECT_STREQ(kEggKeys, "MORGVELT");
  int index = 1;
  int completions = 0;
  for (const char letter : std::string("MORGVELT")) {
    const int before = index;
    // The virtual-key codes of letters equal their upper-case ASCII codes, so a cast is enough.
    if (EggKeyStep(index, static_cast<WORD>(letter), ssCtrl)) ++completions;
    // The last letter leaves the index at 8, not 9; T occurs only once, so no other step is
    // skipped.
    if (letter != 'T') {
      EXPECT_EQ(index, before + 1) << letter;
    }
  }
  EXPECT_EQ(index, 8);
  EXPECT_EQ(completions, 1);
}

} // namespace
