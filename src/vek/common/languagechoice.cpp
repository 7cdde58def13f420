/*
 * Turns locale settings into one language code and keeps the reason for the choice. The
 * environment overload builds an ordered list of candidates, reduces them to codes and takes the
 * first that can be shown, collecting the codes it passes over; the command-line overload tests a
 * single setting. logLine() then reports the result, passing the values through shownSetting()
 * because they come from outside the program.
 */
#include "vek/common/languagechoice.hpp"

#include "vek/common/textutils.hpp"

#include <algorithm>

namespace vek::cmn {

namespace {

// Longer settings are cut short in the log line; no real one comes close.
constexpr std::size_t kShownSettingLength = 64;

const char* const kLocaleVariables[] = {"LC_ALL", "LC_MESSAGES", "LANG"};

// A setting as the log line shows it: printable ASCII, cut short.
std::string shownSetting(const std::string& value)
{
    std::string out;
    for (const char c : value.substr(0, kShownSettingLength)) {
        out += (c >= ' ' && c <= '~') ? c : '?';
    }
    return value.size() > kShownSettingLength ? out + "..." : out;
}

// An absent variable reads as empty, so callers treat unset and empty alike.
std::string variable(const LanguageEnvironment& environment, const std::string& name)
{
    const auto found = environment.find(name);
    return found == environment.end() ? std::string() : found->second;
}

bool isPlainLocale(const std::string& locale)
{
    const std::string code = locale.substr(0, locale.find_first_of(".@"));
    return code == "C" || code == "POSIX";
}

bool has(const std::vector<std::string>& list, const std::string& item)
{
    return std::find(list.begin(), list.end(), item) != list.end();
}

}  // namespace

std::wstring LanguageChoice::logLine() const
{
    std::string line = "Language: " + shownSetting(code) + " (from " + shownSetting(source) + ")";
    if (!passedOver.empty()) {
        line += ", no catalog for ";
        for (std::size_t i = 0; i < passedOver.size(); ++i) {
            line += (i == 0 ? "" : ", ") + shownSetting(passedOver[i]);
        }
    }
    return toWide(line + ".");
}

std::string languageCode(const std::string& setting)
{
    return setting.substr(0, setting.find_first_of("_.@"));
}

LanguageChoice chooseLanguage(const LanguageEnvironment& environment,
                              const std::vector<std::string>& available, const std::string& sourceLanguage,
                              const std::string& systemLanguage)
{
    LanguageChoice choice{sourceLanguage, "no setting", {}};
    std::string locale;
    for (const char* name : kLocaleVariables) {
        locale = variable(environment, name);
        if (!locale.empty()) {
            choice.source = std::string(name) + "=" + locale;
            break;
        }
    }
    if (locale.empty() && !systemLanguage.empty()) {
        // Windows names languages "en-US".
        locale = systemLanguage;
        // languageCode() does not cut at '-': without this, "en-US" would stay whole and miss a
        // catalog for "en".
        std::replace(locale.begin(), locale.end(), '-', '_');
        choice.source = "system language " + systemLanguage;
    }
    if (locale.empty() || isPlainLocale(locale)) {
        return choice;
    }
    const std::string localeSource = choice.source;
    std::vector<std::pair<std::string, std::string>> candidates;
    const std::string list = variable(environment, "LANGUAGE");
    for (const std::string& entry : split(list, ':')) {
        if (!entry.empty()) {
            candidates.emplace_back(entry, "LANGUAGE=" + list);
        }
    }
    candidates.emplace_back(locale, localeSource);
    // With source language en, LANGUAGE=fr:de, LANG=de_DE and a catalog only for de, fr is passed
    // over and de wins with the source "LANGUAGE=fr:de".
    for (const auto& [setting, source] : candidates) {
        const std::string code = languageCode(setting);
        if (code == sourceLanguage || has(available, code)) {
            choice.code = code;
            choice.source = source;
            return choice;
        }
        // "fr_CA:fr" notes fr once; an entry such as "_CA" has no code and is not noted.
        if (!code.empty() && !has(choice.passedOver, code)) {
            choice.passedOver.push_back(code);
        }
    }
    // Nothing matched: the code is still the source language, while the source still names the
    // locale's setting.
    return choice;
}

bool chooseLanguage(const std::string& setting, const std::vector<std::string>& available,
                    const std::string& sourceLanguage, LanguageChoice& choice)
{
    const std::string code = languageCode(setting);
    if (code != sourceLanguage && !has(available, code)) {
        return false;
    }
    choice = LanguageChoice{code, "--lang", {}};
    return true;
}

}  // namespace vek::cmn
