#include "zelmo/libzelmo-common/profile.hpp"

#include "vek/common/atomicfile.hpp"
#include "vek/common/wholefile.hpp"
#include "vek/common/xmltext.hpp"

#include <tinyxml.h>

#include <filesystem>
#include <system_error>

namespace zelmo::cmn {

namespace fs = std::filesystem;

namespace {

const char* const kElement = "profile";
const char* const kBestWave = "best_wave";
const char* const kGames = "games";
// The element, and a nesting guard for the parser.
const std::size_t kMaxStartTags = 16;
// Nine digits always fit an int; the game count stops there.
const std::size_t kMaxDigits = 9;
const int kMaxCount = 999999999;

// Plain decimal digits only: no sign, no spaces.
bool parseCount(const std::string& text, int& value)
{
    if (text.empty() || text.size() > kMaxDigits) {
        return false;
    }
    int result = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
        result = result * 10 + (c - '0');
    }
    value = result;
    return true;
}

}  // namespace

bool Profile::parse(const std::string& text, std::string& reason)
{
    TiXmlDocument document;
    if (!vek::cmn::parseXmlText(document, text, kMaxStartTags)) {
        reason = document.Error() ? std::string("not well-formed XML: ") + document.ErrorDesc()
                                  : std::string("not well-formed XML");
        return false;
    }
    const TiXmlElement* root = document.RootElement();
    if (!root || root->ValueStr() != kElement || root->NextSiblingElement()) {
        reason = std::string("not one <") + kElement + "> element";
        return false;
    }
    int bestWave = 0;
    int games = 0;
    std::vector<std::pair<std::string, std::string>> others;
    for (const TiXmlAttribute* a = root->FirstAttribute(); a; a = a->Next()) {
        const std::string name = a->Name();
        if (name == kBestWave || name == kGames) {
            if (!parseCount(a->ValueStr(), name == kBestWave ? bestWave : games)) {
                reason = name + "=\"" + a->ValueStr() + "\" is not a count";
                return false;
            }
        } else {
            others.emplace_back(name, a->ValueStr());
        }
    }
    m_bestWave = bestWave;
    m_games = games;
    m_others = std::move(others);
    return true;
}

std::string Profile::toXml() const
{
    TiXmlElement element(kElement);
    element.SetAttribute(kBestWave, m_bestWave);
    element.SetAttribute(kGames, m_games);
    for (const auto& [name, value] : m_others) {
        element.SetAttribute(name, value);
    }
    TiXmlPrinter printer;
    element.Accept(&printer);
    return printer.Str();
}

Profile::LoadResult Profile::load(const std::string& path)
{
    *this = Profile();
    LoadResult result;
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (status.type() == fs::file_type::not_found) {
        result.source = Source::Missing;
        return result;
    }

    std::string bytes;
    if (status.type() != fs::file_type::regular) {
        result.source = Source::Unreadable;
        result.reason = error ? error.message() : "not a regular file";
    } else if (!vek::cmn::readWholeFile(path, bytes, kMaxFileSize + 1)) {
        result.source = Source::Unreadable;
        result.reason = "cannot be read";
    } else if (bytes.size() > kMaxFileSize) {
        result.source = Source::Damaged;
        result.reason = "larger than " + std::to_string(kMaxFileSize) + " bytes";
    } else if (parse(bytes, result.reason)) {
        result.source = Source::Read;
        return result;
    } else {
        result.source = Source::Damaged;
    }

    // Kept for the player to look at; the game starts a fresh record beside it.
    const std::string aside = path + kDamagedSuffix;
    fs::rename(path, aside, error);
    if (error) {
        result.reason +=
            "; it could not be renamed to " + aside + " (" + error.message() + ") and is left as it is";
        m_mayWrite = false;
    } else {
        result.reason += "; kept as " + aside;
    }
    return result;
}

bool Profile::save(const std::string& path, std::string& reason) const
{
    if (!m_mayWrite) {
        reason = "the bad file there could not be set aside";
        return false;
    }
    return vek::cmn::writeFileAtomically(path, toXml(), reason);
}

bool Profile::recordGame(int wave)
{
    if (m_games < kMaxCount) {
        ++m_games;
    }
    if (wave <= m_bestWave) {
        return false;
    }
    m_bestWave = wave;
    return true;
}

const std::string* Profile::attribute(const std::string& name) const
{
    for (const auto& [key, value] : m_others) {
        if (key == name) {
            return &value;
        }
    }
    return nullptr;
}

void Profile::setAttribute(const std::string& name, const std::string& value)
{
    for (auto& [key, old] : m_others) {
        if (key == name) {
            old = value;
            return;
        }
    }
    m_others.emplace_back(name, value);
}

}  // namespace zelmo::cmn
