// The toolkit's guard at the boundary of every event handler: an exception
// a handler throws becomes the default error report, and the program goes on.

#include "Application.h"
#include "BoxWatcher.h"
#include "Button.h"
#include "Form.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

TEST(DefaultErrorReport, ShowsTheTextWithAFullStopWhereItsLastCharacterSortsAfterIt) {
  Application().SetTitle("Orvanta");
  auto* form = Application().CreateForm<TForm>("Test", 200, 100);
  auto* button = form->Create<TButton>(form, 8, 8, 75, 25, "Go");
  std::string message;
  int clicks = 0;
  button->OnClick = [&](TObject* sender) {
    EXPECT_EQ(sender, button);
    ++clicks;
    throw std::runtime_error(message);
  };
  form->Show();

  const std::pair<std::string, std::string> cases[] = {
      {"Unable to write to C:\\x\\mods.cfg", "Unable to write to C:\\x\\mods.cfg."},
      {"Already ends.", "Already ends."},
      {"Bang!", "Bang!"},             // '!' sorts before '.'
      {"(brackets)", "(brackets)"},   // so does ')'
      {"a/", "a/."},                  // '/' sorts after it
      {"Ошибка", "Ошибка."},          // as does every Cyrillic letter
      {"游戏", "游戏."},              // and every letter beyond ASCII, of any code page or none
      {"", ""}};
  TBoxWatcher boxes;
  for (const auto& [text, shown] : cases) {
    message = text;
    SendMessageW(button->Handle(), BM_CLICK, 0, 0);
  }
  const auto seen = boxes.Seen();
  ASSERT_EQ(seen.size(), std::size(cases));
  for (size_t i = 0; i < seen.size(); ++i) {
    EXPECT_EQ(seen[i].Text, cases[i].second);
    EXPECT_EQ(seen[i].Caption, "Orvanta");
    EXPECT_EQ(seen[i].Icon, TBoxIcon::Error);
  }
  EXPECT_EQ(clicks, static_cast<int>(std::size(cases))) << "each click ran its handler again";
  Application().DestroyForms();
}

} // namespace
