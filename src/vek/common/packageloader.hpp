#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace vek::cmn {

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

    // The package the program asks for; a missing file is created as an empty package.
    bool loadTopLevel(const std::string& path);

    // Kahn's order, always taking the bytewise smallest ready name. Directory order when there
    // are no edges or not every edge can be resolved (a cycle, or a source that is no member).
    static std::vector<std::string> orderByDependencies(const std::vector<std::string>& members,
                                                        const std::vector<Edge>& edges);

    // Required-package paths come from package data: only relative paths that stay below the
    // working directory are followed.
    static bool isSafeExternPath(const std::string& path);

private:
    // stack: the packages being loaded, outermost first, each by file name and by path.
    bool load(const std::string& path, std::vector<std::string> stack, bool required);

    ResManager& m_manager;
    LogChannel& m_log;
};

}  // namespace vek::cmn
