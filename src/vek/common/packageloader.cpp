/*
 * Loads a package depth first: load() opens the archive, parses its metadata, goes through
 * loadRequired() into the packages named there, and only then hands its own members to the
 * resource manager's loaders. The metadata also sets the order, since describeMembers() turns the
 * deps attributes into edges and orderByDependencies() sorts the names by them. memberOrder()
 * takes the same readMeta() and describeMembers() steps, so what it reports follows any change
 * made to them. The parsed XML document must outlive the Described map, which holds bare pointers
 * into it.
 */
#include "vek/common/packageloader.hpp"

#include "vek/common/archive.hpp"
#include "vek/common/logchannel.hpp"
#include "vek/common/resmanager.hpp"
#include "vek/common/textutils.hpp"
#include "vek/common/xmltext.hpp"

#include <tinyxml.h>

#include <algorithm>
#include <map>
#include <set>

namespace vek::cmn {

namespace {

const char* const kMetaName = "meta.xml";

}  // namespace

PackageLoader::PackageLoader(ResManager& manager, LogChannel& log) : m_manager(manager), m_log(log) {}

bool PackageLoader::loadTopLevel(const std::string& path)
{
    // The stack starts empty; load() adds this package's own names before it looks at the extern
    // elements.
    return load(path, {});
}

bool PackageLoader::isSafeExternPath(const std::string& path)
{
    // The empty test comes first because path[0] is read right after it. Both kinds of slash count
    // as a root on every platform, so a path gets the same answer everywhere.
    if (path.empty() || path[0] == '/' || path[0] == '\\') {
        return false;
    }
    // A drive letter ("C:") makes a Windows path absolute or drive-relative.
    if (path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0]))) {
        return false;
    }
    std::string segment;
    // The index runs one past the last character so that the end of the path closes the final
    // segment as a slash does; otherwise "a/.." would pass. Only a segment of exactly two dots is
    // refused: "a/../b" fails, while "a..b" goes through.
    for (std::size_t i = 0; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '/' || path[i] == '\\') {
            if (segment == "..") {
                return false;
            }
            segment.clear();
        } else {
            segment += path[i];
        }
    }
    return true;
}

std::vector<std::string> PackageLoader::orderByDependencies(const std::vector<std::string>& members,
                                                            const std::vector<Edge>& edges)
{
    if (edges.empty()) {
        return members;
    }
    // Counts edges, not distinct sources: an edge listed twice adds two here and is taken off
    // twice below, so duplicates still balance. A name missing from this map waits for nothing.
    std::map<std::string, std::size_t> incoming;
    for (const Edge& edge : edges) {
        ++incoming[edge.second];
    }
    std::set<std::string> ready;
    for (const std::string& member : members) {
        if (incoming.find(member) == incoming.end()) {
            ready.insert(member);
        }
    }

    std::vector<std::string> result;
    std::vector<bool> removed(edges.size(), false);
    std::size_t remaining = edges.size();
    // With members b, a, c and the edge (c, a), the ready set starts as b and c. Taking b frees
    // nothing, taking c brings the count of a to zero, and the result is b, c, a.
    while (!ready.empty()) {
        // Copied, because the erase that follows destroys the element it was read from.
        const std::string name = *ready.begin();
        ready.erase(ready.begin());
        result.push_back(name);
        for (std::size_t i = 0; i < edges.size(); ++i) {
            if (removed[i] || edges[i].first != name) {
                continue;
            }
            removed[i] = true;
            --remaining;
            if (--incoming[edges[i].second] == 0) {
                ready.insert(edges[i].second);
            }
        }
    }
    // An edge is left when its source was never taken. The partial result would drop the members
    // still waiting: with members a, b, c and the edges (a, b) and (b, a) the loop yields just c,
    // so the input order is returned whole.
    return remaining == 0 ? result : members;
}

// The stack is taken by value, so each call extends its own copy and it holds only the chain
// leading to this package. Two packages that require the same third one are therefore no cycle;
// the third is simply loaded again.
bool PackageLoader::load(const std::string& path, std::vector<std::string> stack)
{
    // Packages are only read: one that does not exist fails rather than being created empty,
    // and nothing is ever staged, so closing writes nothing.
    Archive archive;
    if (!archive.openExisting(path, true)) {
        // The failure lines that follow name the package; this one says what is wrong with it.
        m_log.error(L"Cannot read package \"" + toWide(path) + L"\": " +
                    toWide(Archive::describe(archive.lastError())) + L".");
        return false;
    }

    std::vector<std::string> members = memberNames(archive);
    stack.push_back(fileName(path));
    stack.push_back(path);

    // The document owns the res elements handed to the loaders below.
    TiXmlDocument meta;
    const TiXmlElement* description = nullptr;
    switch (readMeta(archive, meta, description)) {
    case Meta::Invalid:
        m_log.error(L"Invalid package meta");
        return false;
    case Meta::Unreadable:
        // Loading goes on as without metadata, but the order it would have given is lost.
        m_log.warning(L"Package meta \"" + toWide(kMetaName) + L"\" of \"" + toWide(path) + L"\": " +
                      toWide(Archive::describe(archive.lastError())) +
                      L"; the members load in directory order, without their descriptions.");
        break;
    case Meta::Absent:
    case Meta::Read:
        break;
    }
    Described described;
    // The pointer is null for absent or unreadable metadata and for a document without a
    // PackageMeta element. In these cases no other package is loaded and the members keep their
    // directory order.
    if (description != nullptr) {
        // This must precede loadMembers(): a failure here returns before any member of this
        // package is handed over. Nothing takes back what required packages have already
        // delivered.
        if (!loadRequired(*description, stack)) {
            return false;
        }
        members = describeMembers(*description, members, described);
    }
    // A member that fails does not fail the package, as loadMembers() reports no result.
    loadMembers(archive, path, members, described);
    return true;
}

bool PackageLoader::memberOrder(Archive& archive, std::vector<std::string>& order)
{
    order = memberNames(archive);
    TiXmlDocument meta;
    const TiXmlElement* description = nullptr;
    // Unreadable metadata is treated as in load(): the description stays null and directory order
    // stands. Required packages are not followed here.
    if (readMeta(archive, meta, description) == Meta::Invalid) {
        return false;
    }
    if (description != nullptr) {
        Described described;
        order = describeMembers(*description, order, described);
    }
    return true;
}

std::vector<std::string> PackageLoader::memberNames(const Archive& archive)
{
    std::vector<std::string> members;
    for (const ArchiveEntry& entry : archive.entries()) {
        if (entry.name != kMetaName) {
            members.push_back(entry.name);
        }
    }
    return members;
}

PackageLoader::Meta PackageLoader::readMeta(Archive& archive, TiXmlDocument& meta,
                                            const TiXmlElement*& description)
{
    // Cleared first so that every early return leaves null, which the callers test before using
    // it.
    description = nullptr;
    std::vector<char> metaBytes;
    if (!archive.get(kMetaName, metaBytes)) {
        return archive.lastError() == Archive::Error::NoSuchMember ? Meta::Absent : Meta::Unreadable;
    }
    if (!parseXmlText(meta, std::string(metaBytes.begin(), metaBytes.end()), kMaxMetaStartTags)) {
        return Meta::Invalid;
    }
    const TiXmlElement* root = meta.FirstChildElement("VEK");
    description = root ? root->FirstChildElement("PackageMeta") : nullptr;
    return Meta::Read;
}

bool PackageLoader::loadRequired(const TiXmlElement& description, const std::vector<std::string>& stack)
{
    for (const TiXmlElement* e = description.FirstChildElement("extern"); e != nullptr;
         e = e->NextSiblingElement("extern")) {
        const char* package = e->Attribute("package");
        if (package == nullptr) {
            continue;
        }
        const std::string required(package);
        m_log.info(L"extern package: " + toWide(required));
        // The stack holds each package by file name and by the path it was reached under, so a
        // cycle through paths with directories ends as well.
        if (std::find(stack.begin(), stack.end(), required) != stack.end()) {
            m_log.error(L"Cyclic package dependencies.");
            return false;
        }
        // The path check must stay on the left: its short circuit keeps a refused path from being
        // opened at all.
        if (!isSafeExternPath(required) || !load(required, stack)) {
            m_log.error(L"Failed to load required package \"" + toWide(required) + L"\".");
            return false;
        }
    }
    return true;
}

std::vector<std::string> PackageLoader::describeMembers(const TiXmlElement& description,
                                                        const std::vector<std::string>& members,
                                                        Described& described)
{
    std::vector<Edge> edges;
    for (const TiXmlElement* e = description.FirstChildElement("res"); e != nullptr;
         e = e->NextSiblingElement("res")) {
        const char* file = e->Attribute("file");
        if (file == nullptr) {
            continue;
        }
        // When two res elements name the same file, the later one is kept as its description, but
        // the edges of both count. For the file c, deps="a||b" gives the edges (a, c) and (b, c);
        // the empty part is passed over.
        described[file] = e;
        if (const char* deps = e->Attribute("deps")) {
            for (const std::string& dependency : split(std::string(deps), '|')) {
                if (!dependency.empty()) {
                    edges.emplace_back(dependency, file);
                }
            }
        }
    }
    return orderByDependencies(members, edges);
}

void PackageLoader::loadMembers(Archive& archive, const std::string& path,
                                const std::vector<std::string>& members, const Described& described)
{
    // One buffer for every member: a member whose resource does not keep its bytes leaves the
    // storage to the next, which then costs neither an allocation nor fresh pages.
    std::vector<char> bytes;
    for (const std::string& member : members) {
        // The loader is looked up before the member is read, so a member without one costs no read
        // from the archive.
        const std::string extension = upperAscii(fileExtension(member));
        ResManager::ITagWrapper* loader = m_manager.findLoader(extension);
        if (loader == nullptr) {
            m_log.warning(L"Unknown file extension \"" + toWide(extension) + L"\", can't load!");
            continue;
        }
        if (!archive.get(member, bytes)) {
            m_log.warning(L"Archive::get(\"" + toWide(member) + L"\", ..) failed!");
            m_log.warning(L"Member \"" + toWide(member) + L"\" of \"" + toWide(path) + L"\": " +
                          toWide(Archive::describe(archive.lastError())) + L".");
            continue;
        }
        const auto found = described.find(member);
        // A member that does not load, or whose name is taken, is skipped silently.
        loader->loadReusing(m_manager, member, bytes, found == described.end() ? nullptr : found->second);
    }
}

}  // namespace vek::cmn
