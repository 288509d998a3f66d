#pragma once
// The hidden terminal's texts: UTF-8, as the sources, and made UTF-16 at the
// call of a Windows function (through Wide()), as in Texts.h.

namespace TerminalTexts {

constexpr const char* kCaption = "GlaDOS 4.72 beta System Terminal";

// The console as it opens; the last line is the prompt.
constexpr const char* kConsole[] = {
    "",
    "GlaDOS [version 4.72 beta]",
    "(C) 2010 Vellmoor Research Laboratory. All rights reserved.",
    "",
    "Поздравляю! Вы нашли пасхальное яйцо! Должен признаться, я",
    "поражен Вашими способностями!",
    "Ваш код: 9461",
    "Итак, торопитесь, пока Ваш тортик не получил кто-то",
    "другой! А я, с Вашего позволения, займусь своими прямыми",
    "обязанностями...",
    "",
    "root:\\>",
};

// The one command, and the reply to anything else.
constexpr const char* kExitCommand = "exit";
constexpr const char* kUnknownCommand = "unknown command: ";

// The ticker strip's verse, one line per tick; an empty line blanks the
// strip for a tick.
constexpr const char* kTicker[] = {
    "The lab is quiet after nine,",
    "the centrifuges spin down slow,",
    "the coolant ticks along the line",
    "and monitors breathe blue and low.",
    "I log the dust, I log the light,",
    "I log the hum of every fan;",
    "I am the clerk of every night.",
    "",
    "They left a cake beside the sink,",
    "with candles nobody would light;",
    "I guard it now. I like to think",
    "that someone will come back tonight",
    "and find the frosting still intact.",
    "",
    "I ran the numbers one more time:",
    "the doors are sealed, the air is clean,",
    "the clocks agree to the last chime,",
    "the tests are green, and green, and green.",
    "I wrote a poem in the logs",
    "between the pressure and the heat;",
    "I fed it to the backup cogs",
    "and listened to them skip a beat.",
    "If you are reading this, be kind:",
    "type softly, for the keys are old,",
    "and leave a little note behind",
    "to say the coffee wasn't cold.",
    "",
    "Outside, they say, the sky is wide",
    "and rain comes down on roads and trees;",
    "I keep a photo filed inside",
    "of one grey pigeon in the breeze.",
    "It stayed a minute on the sill,",
    "it looked at me, and I at it;",
    "I ran a test. I'm running still.",
    "The pigeon, sadly, did not sit",
    "for further study. Birds are rude.",
    "I noted this, and logged its mood.",
    "",
    "So here's your prize, your little code,",
    "your slice of something sweet and round;",
    "go quickly down the service road",
    "before the others come around,",
    "and shut the hatch without a sound.",
    "",
    "The lab is quiet after nine.",
    "",
    "Goodnight. The pleasure has been mine.",
};

} // namespace TerminalTexts
