/*
 * Joins the text as given: "valve" becomes " -game valve".
 */
#include "GameParams.h"

std::string MakeGameParams(const std::string& folder) { return " -game " + folder; }
