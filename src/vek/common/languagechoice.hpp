#pragma once

#include <map>
#include <string>
#include <vector>

namespace vek::cmn {

// The language a program shows its texts in, and what chose it.
struct LanguageChoice
{
    std::string code;                     // a language with a catalog, or the source language
    std::string source;                   // "--lang", "LANG=en_GB.UTF-8", "no setting", ...
    std::vector<std::string> passedOver;  // codes asked for that have no catalog, in order

    // "Language: CODE (from SOURCE)." with ", no catalog for XX" before the stop where a code
    // was passed over. Values are cut short and cleaned of control characters.
    std::wstring logLine() const;
};

// The variables that choose the language ("LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG") with
// their values; one that is not set is absent.
using LanguageEnvironment = std::map<std::string, std::string>;

// The language of a setting: the part before the first '_', '.' or '@' ("en_US.UTF-8" is "en").
std::string languageCode(const std::string& setting);

// Chooses as GNU gettext does. The locale is the first of LC_ALL, LC_MESSAGES and LANG that is set
// and not empty, else the system's language (systemLanguage, where the system has one besides the
// variables, e.g. "en-US"). No locale, or the locale C or POSIX (with or without a character set),
// gives the source language and LANGUAGE is ignored. Otherwise the entries of LANGUAGE (a
// colon-separated list) come first, then the locale; the first whose language is the source
// language or one of available wins, else the source language.
LanguageChoice chooseLanguage(const LanguageEnvironment& environment,
                              const std::vector<std::string>& available, const std::string& sourceLanguage,
                              const std::string& systemLanguage = {});

// The choice of a command-line setting ("en", "en_GB", "en_US.UTF-8" alike); false when its
// language is neither the source language nor one of available.
bool chooseLanguage(const std::string& setting, const std::vector<std::string>& available,
                    const std::string& sourceLanguage, LanguageChoice& choice);

}  // namespace vek::cmn
