#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <utility>
#include <vector>

class TiXmlDocument;
class TiXmlElement;

namespace vek::cmn {

class Archive;
class LogChannel;
class ResManager;

// Loads a package (an archive of resources) into the resource manager: first the packages its
// "meta.xml" requires, then its own members, ordered so that declared dependencies come first,
// each through the loader of its file extension. Used under the manager's lock.
class PackageLoader
{
public:
    // Member `first` is loaded before member `second`.
    using Edge = std::pair<std::string, std::string>;

    // The most start tags a meta.xml may hold: far more than any package describes, far fewer
    // than the nesting that would exhaust the XML parser's stack.
    static constexpr std::size_t kMaxMetaStartTags = 4096;

    PackageLoader(ResManager& manager, LogChannel& log);

    // The package the program asks for; a missing one fails with the reason, and nothing is
    // created in its place.
    bool loadTopLevel(const std::string& path);

    // Kahn's order, always taking the bytewise smallest ready name. Directory order when there
    // are no edges or not every edge can be resolved (a cycle, or a source that is no member).
    static std::vector<std::string> orderByDependencies(const std::vector<std::string>& members,
                                                        const std::vector<Edge>& edges);

    // Required-package paths come from package data: only relative paths that stay below the
    // working directory are followed.
    static bool isSafeExternPath(const std::string& path);

    // The order in which a load hands the members of an open package (all but its meta.xml) to
    // their loaders, for tools that explain a package. False when its meta.xml does not parse,
    // which fails the load.
    static bool memberOrder(Archive& archive, std::vector<std::string>& order);

private:
    // Members by name with their res element of the package's meta.xml.
    using Described = std::map<std::string, const TiXmlElement*>;

    enum class Meta
    {
        Absent,      // no member of that name
        Unreadable,  // the member cannot be read or fails its CRC (the archive holds the reason)
        Invalid,     // not well-formed XML
        Read,        // parsed; the description may still be missing
    };

    // stack: the packages being loaded, outermost first, each by file name and by path.
    bool load(const std::string& path, std::vector<std::string> stack);
    // Parses the package's meta.xml into meta, if there is one, and points description at its
    // PackageMeta element (null without one).
    static Meta readMeta(Archive& archive, TiXmlDocument& meta, const TiXmlElement*& description);
    // The members in directory order, without the metadata.
    static std::vector<std::string> memberNames(const Archive& archive);
    // Loads every package the extern elements name, in order; false at the first that fails.
    bool loadRequired(const TiXmlElement& description, const std::vector<std::string>& stack);
    // Fills described from the res elements and returns members in dependency order.
    static std::vector<std::string> describeMembers(const TiXmlElement& description,
                                                    const std::vector<std::string>& members,
                                                    Described& described);
    // Hands each member to the loader of its extension; a member that cannot be had is skipped.
    void loadMembers(Archive& archive, const std::string& path, const std::vector<std::string>& members,
                     const Described& described);

    ResManager& m_manager;
    LogChannel& m_log;
};

}  // namespace vek::cmn
