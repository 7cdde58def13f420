#pragma once

#include <string>
#include <vector>

namespace vekpack {

// Exit statuses: 0 success, 1 an error (one line on standard error), 2 a usage error.
const int kOk = 0;
const int kFailed = 1;
const int kUsage = 2;

int create(const std::string& archive, bool force);
// One FILE argument of add: the member name and the file it comes from.
struct Addition
{
    std::string name;
    std::string file;
};

// "NAME=FILE" or "FILE" (named FILE with '/' separators); false with a reason when either part
// is empty.
bool parseAddition(const std::string& argument, Addition& addition, std::string& problem);

int add(const std::string& archive, const std::vector<Addition>& additions);
int remove(const std::string& archive, const std::vector<std::string>& names);
int list(const std::string& archive);
int extract(const std::string& archive, const std::string& directory, const std::vector<std::string>& names);
int verify(const std::string& archive);

// Whether a member may be written under a folder: relative, without '..' segments, backslashes
// or empty segments.
bool isSafeMemberName(const std::string& name);

}  // namespace vekpack
