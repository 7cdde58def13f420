/*
 * Settles which language the game shows and hands that language's catalog to the translator.
 * choose comes first and needs only the parsed options; main calls apply later, once the resource
 * manager knows the catalog type and has loaded the package. The LanguageChoice filled by the
 * first is all that passes to the second. Both treat kSourceLanguage as the one code that needs no
 * catalog.
 */
#include "zelmo/game/languagesetup.hpp"

#include "vek/common/logchannel.hpp"
#include "vek/common/messagecatalog.hpp"
#include "vek/common/optionparser.hpp"
#include "vek/common/resmanager.hpp"
#include "vek/common/textutils.hpp"
#include "vek/common/translator.hpp"

#include <cstdlib>

#if defined(_WIN32)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

namespace languagesetup {

namespace {

const char* const kLanguageVariables[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};

vek::cmn::LanguageEnvironment environment()
{
    vek::cmn::LanguageEnvironment variables;
    for (const char* name : kLanguageVariables) {
        // An unset variable gets no entry at all, while one set to an empty string is entered with
        // an empty value.
        if (const char* value = std::getenv(name)) {
            variables[name] = value;
        }
    }
    return variables;
}

// The user's interface language where the system keeps one besides the variables ("en-US"),
// else empty.
std::string systemLanguage()
{
#if defined(_WIN32)
    wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
    const LCID ui = MAKELCID(GetUserDefaultUILanguage(), SORT_DEFAULT);
    // The regional locale is asked only when the interface language yields no name; both calls
    // return 0 on failure.
    if (LCIDToLocaleName(ui, name, LOCALE_NAME_MAX_LENGTH, 0) > 0 ||
        GetUserDefaultLocaleName(name, LOCALE_NAME_MAX_LENGTH) > 0) {
        return vek::cmn::toUtf8(name);
    }
#endif
    return {};
}

std::string catalogPath(const std::string& code)
{
    return kCatalogFolder + code + ".mo";
}

}  // namespace

std::vector<std::string> compiledLanguages()
{
    std::vector<std::string> languages;
    // Empty pieces are dropped, so "en,,de" gives en and de, and no empty code can turn into the
    // path "zelmo/lang/.mo".
    for (const std::string& code : vek::cmn::split(ZELMO_LANGUAGES, ',')) {
        if (!code.empty()) {
            languages.push_back(code);
        }
    }
    return languages;
}

bool choose(const vek::cmn::OptionParser& options, vek::cmn::LanguageChoice& choice, int& status)
{
    const std::vector<std::string> languages = compiledLanguages();
    // With --lang given, neither the environment nor the system's language is consulted, even when
    // the code turns out to be unknown.
    if (!options.has("lang")) {
        choice = vek::cmn::chooseLanguage(environment(), languages, kSourceLanguage, systemLanguage());
        return true;
    }
    if (vek::cmn::chooseLanguage(options.value("lang"), languages, kSourceLanguage, choice)) {
        return true;
    }
    // The source language has no catalog and so is not in the list; with catalogs en and de the
    // message reads "pl, en, de".
    std::string known = kSourceLanguage;
    for (const std::string& code : languages) {
        known += ", " + code;
    }
    status = options.usageError("unknown language '" + options.value("lang") +
                                "' for --lang (this build has " + known + ")");
    return false;
}

void apply(const vek::cmn::LanguageChoice& choice, vek::cmn::ResManager& resources)
{
    vek::cmn::LogChannel log(L"Zelmo");
    log.logger().log(choice.logLine());
    // Cleared before anything can return, so that the source language and both failures below end
    // with no catalog set.
    vek::cmn::Translator::setCatalog(nullptr);
    if (choice.code == kSourceLanguage) {
        return;
    }
    const std::string path = catalogPath(choice.code);
    const vek::core::CheckedPtr<vek::cmn::MessageCatalog> catalog =
        resources.get<vek::cmn::MessageCatalog>(path);
    const std::wstring stay =
        L"; the texts stay in the source language (" + vek::cmn::toWide(kSourceLanguage) + L").";
    if (!catalog) {
        log.error(L"Catalog \"" + vek::cmn::toWide(path) +
                  L"\" is neither in the package nor in the game's folder" + stay);
        return;
    }
    // A catalog object can exist and still report a problem, so a non-null pointer alone does not
    // admit it.
    if (!catalog->problem().empty()) {
        log.error(L"Catalog \"" + vek::cmn::toWide(path) + L"\" refused: " +
                  vek::cmn::toWide(catalog->problem()) + stay);
        return;
    }
    vek::cmn::Translator::setCatalog(catalog.shared());
}

}  // namespace languagesetup
