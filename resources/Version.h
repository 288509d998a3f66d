#pragma once
// The program's version, defined once: Orvanta.rc builds its VERSIONINFO
// from these macros and the code shows them. Plain macros, as the resource
// compiler reads them. scripts/release.sh reads the four numbers from here
// for the zip's name, the readme and the changelog entry it requires.

#define ORVANTA_VERSION_MAJOR 2
#define ORVANTA_VERSION_MINOR 1
#define ORVANTA_VERSION_PATCH 0
#define ORVANTA_VERSION_BUILD 0

#define ORVANTA_PRODUCT_NAME "Orvanta"

#define ORVANTA_STRINGIZE_(x) #x
#define ORVANTA_STRINGIZE(x) ORVANTA_STRINGIZE_(x)

// "2.1.0.0"
#define ORVANTA_VERSION_STRING                                                              \
  ORVANTA_STRINGIZE(ORVANTA_VERSION_MAJOR) "." ORVANTA_STRINGIZE(ORVANTA_VERSION_MINOR) "." \
  ORVANTA_STRINGIZE(ORVANTA_VERSION_PATCH) "." ORVANTA_STRINGIZE(ORVANTA_VERSION_BUILD)
