#pragma once
// Every text the windows show, in one place. The texts are UTF-8, as the
// sources; they become UTF-16 only at the call of a Windows function,
// through Wide() (base/Utf.h).
// The hidden terminal's texts, its verse among them, are in TerminalTexts.h.

#include "Version.h"

namespace Texts {

constexpr const char* kTitle = "Orvanta";

// Pages
constexpr const char* kTabLaunch = "Запуск";
constexpr const char* kTabAdd = "Добавить мод";
constexpr const char* kTabSettings = "Настройки";
constexpr const char* kTabInfo = "Информация";

// Launch page
constexpr const char* kChooseMod = "Выберите мод для запуска";
constexpr const char* kParameters = "Параметры командной строки";
constexpr const char* kRemoveFromList = "Удалить из списка";
constexpr const char* kClearList = "Очистить список";
constexpr const char* kLaunch = "Запустить";

// Add page
constexpr const char* kAutoScan = "Автоскан";
constexpr const char* kScanWarning = "ВНИМАНИЕ! При нажатии этой кнопки все модификации, находящиеся в папке с "
                                     "игрой, будут добавлены в список автоматически.";
constexpr const char* kScanGameFolder = "Сканировать папку игры";
constexpr const char* kManualAdd = "Ручное добавление";
constexpr const char* kModFolder = "Папка модификации";
constexpr const char* kNameLabel = "Название:";
constexpr const char* kVersionLabel = "Версия:";
constexpr const char* kUnknown = "неизвестно";
constexpr const char* kAdd = "Добавить";
constexpr const char* kErrorCaption = "Ошибка";
constexpr const char* kNoDescriptor = "liblist.gam не найден!";
constexpr const char* kNotInGameFolder = "Модификация должна находиться в папке с игрой!";
constexpr const char* kNoModName = "В liblist.gam не указано название модификации!";
constexpr const char* kBracketInModName = "Название модификации не может содержать символ ]";

// Settings page
constexpr const char* kGamePathLabel = "Путь к hl.exe (например C:\\Sierra\\Half-Life\\hl.exe)";
constexpr const char* kBrowse = "Обзор...";
constexpr const char* kStartMinimised = "Запускаться свернутым";
constexpr const char* kStartWithWindows = "Стартовать вместе с Windows";
constexpr const char* kSave = "Сохранить";
constexpr const char* kCancel = "Отмена";
// Shown once when config.ini exists but cannot be read; %s is its path.
constexpr const char* kSettingsUnreadable =
    "Не удалось прочитать настройки из файла %s. Пока он не прочитан, программа не перезапишет его при "
    "выходе; \"Отмена\" читает его снова.";
// Shown once when mods.cfg exists but cannot be read; %s is its path.
constexpr const char* kListUnreadable =
    "Не удалось прочитать список модов из файла %s. Пока он не прочитан, программа не изменит его; "
    "каждое изменение списка сначала читает его снова.";
// Shown at start when the program's folder is too long for its files'
// paths; %s is the folder, %d the longest folder that works.
constexpr const char* kProgramFolderTooLong =
    "Путь к папке программы слишком длинный: %s\n\nНастройки и список модов в ней не могут быть "
    "сохранены. Перенесите программу в папку, путь к которой не длиннее %d символов.";
constexpr const char* kExeFilter = "Исполняемые файлы|*.exe|Все файлы|*.*";

// Information page
constexpr const char* kVersion = "Версия " ORVANTA_VERSION_STRING;
constexpr const char* kDate = "апреля 2010";
constexpr const char* kIdea = "Идея:";
constexpr const char* kProgramming = "Программирование:";
constexpr const char* kMakers = "© 2010 Команда Orvanta";
// The links: our own site and people, nobody real.
constexpr const char* kIdeaLink = "Команда Orvanta";
constexpr const char* kIdeaAddress = "http://orvanta.example/";
constexpr const char* kProgrammingLink = "Орвик";
constexpr const char* kProgrammingAddress = "http://orvanta.example/team/";
constexpr const char* kPersonalAddress = "http://orvik.orvanta.example/";
constexpr const char* kCommunityAddress = "http://forum.orvanta.example/";

// Tray icon menu
constexpr const char* kRestore = "Восстановить";
constexpr const char* kClose = "Закрыть";

} // namespace Texts
