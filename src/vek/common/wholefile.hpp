#pragma once

#include <cstddef>
#include <limits>
#include <string>
#include <vector>

namespace vek::cmn {

// Appends the bytes of the file at path, stopping once bytes holds limit of them. False when
// the file cannot be opened or a read fails (a directory opens but fails to read).
bool readWholeFile(const std::string& path, std::string& bytes,
                   std::size_t limit = std::numeric_limits<std::size_t>::max());
bool readWholeFile(const std::string& path, std::vector<char>& bytes,
                   std::size_t limit = std::numeric_limits<std::size_t>::max());

}  // namespace vek::cmn
