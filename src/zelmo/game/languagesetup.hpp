#pragma once

#include "vek/common/languagechoice.hpp"

#include <string>
#include <vector>

namespace vek::cmn {
class OptionParser;
class ResManager;
}  // namespace vek::cmn

// The game's language: chosen from --lang or the system's settings, then put to work with its
// catalog from the data package.
namespace languagesetup {

// The language of the texts as written in the source, which needs no catalog.
constexpr const char* kSourceLanguage = "pl";
// Where the catalog of a language lies in the package: kCatalogFolder + code + ".mo".
constexpr const char* kCatalogFolder = "zelmo/lang/";

// The languages this build compiled catalogs for, in order.
std::vector<std::string> compiledLanguages();

// The language given with --lang, else the one the environment (on Windows also the user's
// interface language) chooses. False when --lang names no language of this build: that is
// reported as a usage error and status is the exit status.
bool choose(const vek::cmn::OptionParser& options, vek::cmn::LanguageChoice& choice, int& status);

// Logs the choice and makes its catalog the one texts are translated with. A catalog that is
// missing or refused leaves the source texts, and the log says why.
void apply(const vek::cmn::LanguageChoice& choice, vek::cmn::ResManager& resources);

}  // namespace languagesetup
