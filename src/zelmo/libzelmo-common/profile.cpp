/*
 * Keeps a player's profile in a small XML file that several runs of the game may share. Reading is
 * strict and leaves the object as it was on failure; unknown attributes and child nodes are kept
 * and written back. Writing takes a lock, reads the file again and applies only what this run
 * changed, so changes from other runs survive. For that the object tracks its unwritten games and
 * the names it has set, and takeWritten clears these marks once a write from a snapshot has
 * succeeded.
 */
#include "zelmo/libzelmo-common/profile.hpp"

#include "vek/common/atomicfile.hpp"
#include "vek/common/filelock.hpp"
#include "vek/common/setaside.hpp"
#include "vek/common/wholefile.hpp"
#include "vek/common/xmltext.hpp"

#include <tinyxml.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace zelmo::cmn {

namespace {

// The names as they stand in the file; changing one makes existing profiles unreadable or drops
// their counts.
const char* const kElement = "profile";
const char* const kBestWave = "best_wave";
const char* const kGames = "games";
const char* const kId = "id";
// A profile holds one element a map at most a level or two deep: these leave room far beyond
// that, and keep the parser's recursion shallow.
const vek::cmn::XmlLimits kXmlLimits{32, 1 << 16};
// Nine digits always fit an int; the game count stops there.
const std::size_t kMaxDigits = 9;
const int kMaxCount = 999999999;

// Plain decimal digits only: no sign, no spaces.
bool parseCount(const std::string& text, int& value)
{
    // The length is limited before the loop, so the sum cannot overflow an int. Empty text is
    // refused rather than read as 0, while leading zeros pass: "007" gives 7.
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

// Adds in a wider type and stops at the cap: 999999999 + 1 stays 999999999. The result thus has at
// most nine digits and parseCount accepts it when the file is read again.
int addCounts(int a, int b)
{
    return static_cast<int>(std::min<long long>(kMaxCount, static_cast<long long>(a) + b));
}

template <typename List, typename Key>
bool contains(const List& list, const Key& key)
{
    return std::find(list.begin(), list.end(), key) != list.end();
}

// Reads the profile at path into profile. Missing when there is none; Damaged or Unreadable with
// the reason otherwise.
Profile::Source readProfile(const std::string& path, Profile& profile, std::string& reason)
{
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    // Only a file that surely is not there counts as Missing. A failed query ends in the next test
    // as Unreadable, so it is not mistaken for a new player.
    if (status.type() == std::filesystem::file_type::not_found) {
        return Profile::Source::Missing;
    }
    std::string bytes;
    if (status.type() != std::filesystem::file_type::regular) {
        reason = error ? error.message() : "not a regular file";
        return Profile::Source::Unreadable;
    }
    // One byte more than allowed is asked for, so that a file of exactly the permitted size can be
    // told from a larger one.
    if (!vek::cmn::readWholeFile(path, bytes, Profile::kMaxFileSize + 1)) {
        reason = "cannot be read";
        return Profile::Source::Unreadable;
    }
    if (bytes.size() > Profile::kMaxFileSize) {
        reason = "larger than " + std::to_string(Profile::kMaxFileSize) + " bytes";
        return Profile::Source::Damaged;
    }
    return profile.parse(bytes, reason) ? Profile::Source::Read : Profile::Source::Damaged;
}

// The lock of the profile at path: beside the file a link leads to, shared by every way to it.
std::string lockPath(const std::string& path)
{
    const std::string target = vek::cmn::linkTarget(path);
    return (target.empty() ? path : target) + Profile::kLockSuffix;
}

}  // namespace

// Replaces everything this object held, unwritten changes included. Unless a file could be read,
// the profile stays empty.
Profile::LoadResult Profile::load(const std::string& path)
{
    *this = Profile();
    LoadResult result;
    result.source = readProfile(path, *this, result.reason);
    if (result.source == Source::Read || result.source == Source::Missing) {
        return result;
    }
    // Set aside under the lock, so that a file another run has just replaced is never taken for
    // the damaged one; a write sets it aside when this cannot.
    vek::cmn::FileLock lock;
    // The first read was made without the lock. If the lock cannot be had, the damaged file is not
    // touched and the reason says so.
    if (lock.lock(lockPath(path), kLockWait) != vek::cmn::FileLock::Status::Locked) {
        result.reason +=
            "; it is left as it is for now (its lock " + lockPath(path) + ": " + lock.reason() + ")";
        return result;
    }
    Profile again;
    std::string ignored;
    // Read again now that the lock is held: if another run has written a good file meanwhile, that
    // one is taken and no damage is reported.
    if (readProfile(path, again, ignored) == Source::Read) {
        *this = again;
        return LoadResult{Source::Read, std::string()};
    }
    std::string why;
    const std::string keptAs = vek::cmn::setAside(path, kDamagedSuffix, kDamagedCopies, why);
    result.reason += keptAs.empty() ? "; " + why + " and is left as it is" : "; kept as " + keptAs;
    return result;
}

// Does not change this profile. The merged content goes to written, and the caller passes it to
// takeWritten with the copy it wrote from; otherwise the same games would be added again by the
// next write.
Profile::WriteResult Profile::write(const std::string& path, Profile& written,
                                    std::chrono::milliseconds wait) const
{
    WriteResult result;
    // Lives until the function returns, so reading, merging and replacing the file all happen
    // under one lock.
    vek::cmn::FileLock lock;
    switch (lock.lock(lockPath(path), wait)) {
    case vek::cmn::FileLock::Status::Locked:
        break;
    case vek::cmn::FileLock::Status::Busy:
        result.status = WriteStatus::Busy;
        result.reason = "its lock " + lockPath(path) + " is " + lock.reason();
        return result;
    case vek::cmn::FileLock::Status::Failed:
        result.reason = lock.reason();
        return result;
    }

    // What this run last knew the file to say stands in for a file that has gone or is damaged.
    Profile base = *this;
    // Takes the unwritten games out again because mergedInto adds them. With 12 games, 2 of them
    // unwritten, the base is 10: a missing file gets 10 + 2 = 12, while a file that says 15 gets
    // 17.
    base.m_games -= std::min(base.m_games, m_unwrittenGames);
    std::string why;
    const Source source = readProfile(path, base, why);
    if (source == Source::Damaged || source == Source::Unreadable) {
        // A file that cannot be understood is never overwritten: either it is moved out of the way
        // first or the write is given up.
        result.keptAs = vek::cmn::setAside(path, kDamagedSuffix, kDamagedCopies, result.reason);
        if (result.keptAs.empty()) {
            result.reason = "the damaged file there (" + why + ") cannot be set aside: " + result.reason;
            return result;
        }
        result.reason = why;
    }
    // 0 unless the file itself was read, even when the base remembers a best wave from earlier.
    result.fileBestWave = source == Source::Read ? base.m_bestWave : 0;
    const Profile merged = mergedInto(base);
    if (!vek::cmn::writeFileAtomically(path, merged.toXml(), result.reason)) {
        return result;
    }
    written = merged;
    result.status = WriteStatus::Written;
    return result;
}

bool Profile::save(const std::string& path, std::string& reason)
{
    // takeWritten compares against the state that was written, so it is copied before the write.
    const Profile snapshot = *this;
    Profile written;
    const WriteResult result = write(path, written);
    if (result.status != WriteStatus::Written) {
        reason = result.reason;
        return false;
    }
    takeWritten(snapshot, written);
    return true;
}

bool Profile::parse(const std::string& text, std::string& reason)
{
    TiXmlDocument document;
    if (!vek::cmn::parseXmlText(document, text, kXmlLimits, reason)) {
        return false;
    }
    const TiXmlElement* root = document.RootElement();
    // Exactly one top element is accepted: another name or a second element beside it makes the
    // text damaged.
    if (!root || root->ValueStr() != kElement || root->NextSiblingElement()) {
        reason = std::string("not one <") + kElement + "> element";
        return false;
    }
    // Everything is gathered in locals and assigned at the very end, so a failure halfway leaves
    // the profile untouched; write relies on this for its base. A count that is absent stays 0.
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
    std::vector<Child> children;
    // Every node is kept as text, comments included. Nodes that are not elements get an empty
    // name, which child and setChild pass over. Stream printing adds no indents or line breaks.
    for (const TiXmlNode* node = root->FirstChild(); node; node = node->NextSibling()) {
        TiXmlPrinter printer;
        printer.SetStreamPrinting();
        node->Accept(&printer);
        Child kept{std::string(), std::string(), printer.Str()};
        if (const TiXmlElement* element = node->ToElement()) {
            kept.name = element->ValueStr();
            const char* id = element->Attribute(kId);
            kept.id = id ? id : "";
        }
        children.push_back(std::move(kept));
    }
    m_bestWave = bestWave;
    m_games = games;
    m_others = std::move(others);
    m_children = std::move(children);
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
    // The children are read back from their own text, inside an element that holds them all.
    std::string inner;
    for (const Child& child : m_children) {
        inner += child.xml;
    }
    TiXmlDocument children;
    // The wrapper gives the fragments a single root, so any number of siblings can be parsed in
    // one go.
    children.Parse(("<" + std::string(kElement) + ">" + inner + "</" + kElement + ">").c_str());
    if (const TiXmlElement* holder = children.RootElement()) {
        for (const TiXmlNode* node = holder->FirstChild(); node; node = node->NextSibling()) {
            // The node belongs to the temporary document and LinkEndChild takes ownership of what
            // it gets, so a copy is linked.
            element.LinkEndChild(node->Clone());
        }
    }
    TiXmlPrinter printer;
    element.Accept(&printer);
    return printer.Str();
}

// Returns true only for a new best: after wave 12, another 12 gives false and 13 gives true. The
// game is counted either way.
bool Profile::recordGame(int wave)
{
    m_games = addCounts(m_games, 1);
    ++m_unwrittenGames;
    if (wave <= m_bestWave) {
        return false;
    }
    m_bestWave = wave;
    return true;
}

// The pointer leads into the list itself and can dangle once an attribute is added; null means
// there is none of that name.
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
    // Noted even if the value turns out the same, and only once per name. mergedInto later lets
    // these names win over the file.
    if (!contains(m_changedAttributes, name)) {
        m_changedAttributes.push_back(name);
    }
    for (auto& [key, old] : m_others) {
        if (key == name) {
            old = value;
            return;
        }
    }
    m_others.emplace_back(name, value);
}

const std::string* Profile::child(const std::string& name, const std::string& id) const
{
    // The first match wins if several children share name and id, and setChild replaces that same
    // one.
    for (const Child& c : m_children) {
        if (!c.name.empty() && c.name == name && c.id == id) {
            return &c.xml;
        }
    }
    return nullptr;
}

void Profile::setChild(const std::string& name, const std::string& id, const std::string& xml)
{
    const std::pair<std::string, std::string> key(name, id);
    if (!contains(m_changedChildren, key)) {
        m_changedChildren.push_back(key);
    }
    for (Child& c : m_children) {
        if (!c.name.empty() && c.name == name && c.id == id) {
            c.xml = xml;
            return;
        }
    }
    m_children.push_back(Child{name, id, xml});
}

bool Profile::hasUnwrittenChanges() const
{
    // A new best wave needs no mark of its own, because recordGame always counts a game along with
    // it.
    return m_unwrittenGames > 0 || !m_changedAttributes.empty() || !m_changedChildren.empty();
}

// Starts from the base and lays this run's changes over it: the higher best wave, the unwritten
// games on top, and only the attributes and children set here. The rest stays as the base has it.
Profile Profile::mergedInto(const Profile& base) const
{
    Profile merged;
    merged.m_bestWave = std::max(base.m_bestWave, m_bestWave);
    merged.m_games = addCounts(base.m_games, m_unwrittenGames);
    merged.m_others = base.m_others;
    merged.m_children = base.m_children;
    for (const std::string& name : m_changedAttributes) {
        // The lookup finds a value because setAttribute notes the name and stores the value in the
        // same call.
        merged.setAttribute(name, *attribute(name));
    }
    for (const auto& [name, id] : m_changedChildren) {
        merged.setChild(name, id, *child(name, id));
    }
    // The setters above marked these names as changed, but the merged profile is what the file
    // will hold, so nothing in it is unwritten.
    merged.m_changedAttributes.clear();
    merged.m_changedChildren.clear();
    return merged;
}

// Adopts what was written, other runs' changes included, and keeps as unwritten only what happened
// after the snapshot.
void Profile::takeWritten(const Profile& snapshot, const Profile& written)
{
    Profile next = written;
    // With 3 unwritten games now and 2 in the snapshot, 1 is left; if 17 were written, the count
    // becomes 18.
    next.m_unwrittenGames = std::max(0, m_unwrittenGames - snapshot.m_unwrittenGames);
    next.m_games = addCounts(written.m_games, next.m_unwrittenGames);
    next.m_bestWave = std::max(written.m_bestWave, m_bestWave);
    // What was set again after the copy, or only after it, is still to be written.
    for (const std::string& name : m_changedAttributes) {
        const std::string* then =
            contains(snapshot.m_changedAttributes, name) ? snapshot.attribute(name) : nullptr;
        // A value equal to the one in the snapshot is already in the file, so its mark is dropped;
        // a different one is set again and thereby marked.
        if (!then || *then != *attribute(name)) {
            next.setAttribute(name, *attribute(name));
        }
    }
    for (const auto& [name, id] : m_changedChildren) {
        const std::string* then = contains(snapshot.m_changedChildren, std::make_pair(name, id))
                                      ? snapshot.child(name, id)
                                      : nullptr;
        if (!then || *then != *child(name, id)) {
            next.setChild(name, id, *child(name, id));
        }
    }
    *this = std::move(next);
}

}  // namespace zelmo::cmn
