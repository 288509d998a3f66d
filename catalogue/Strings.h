#pragma once
// Small string routines shared by the catalogue's files.

#include <string>

// Removes leading and trailing spaces (code 32 only); tabs stay.
std::string TrimSpaces(const std::string& s);

// A modification's name as an entry of the list and a section of the list
// file: without leading and trailing spaces, tabs and vertical tabs. The INI
// files drop all three from the edges of a section name they read, but match
// the names asked for with their tabs, so a name keeping them could be written
// but never found again.
std::string EntryName(const std::string& name);

// Letter-case-blind comparison as Windows matches names, for every script:
// in the INI files and in the entry list.
bool SameText(const std::string& a, const std::string& b);

// ASCII lower case, for the descriptor's keys and the fixed names we test for.
std::string LowerCase(std::string s);

// The path up to and including its last backslash or colon; empty when it
// has neither.
std::string ExtractFilePath(const std::string& path);

// The part after the last backslash or colon; all of it when it has neither.
std::string ExtractFileName(const std::string& path);
