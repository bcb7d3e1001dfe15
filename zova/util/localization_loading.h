// How the framework finds and orders the language files of a module
// (framework-internal; the public face is zova/util/localization.h). Main
// thread.
#pragma once

#include <string>

#include "zova/util/localization.h"

namespace ZOVA {

// loadLocalization for a given module path (the seam the tests use).
bool loadLocalizationForModule(LocalizationTable& table, const std::string& modulePath);

// The file suffix of a host user-interface language value: "fr", "de", ...;
// "en" for English and for every value without a language file.
std::string localizationLanguageCode(int hostLanguage);

}  // namespace ZOVA
