#pragma once

#include <stdexcept>
#include <string>

namespace vek::cmn {

// The engine's one exception type: raised when an empty resource reference is dereferenced.
// It lives beside CheckedPtr, which throws it, and keeps the services' namespace its users know.
class ResException : public std::runtime_error
{
public:
    explicit ResException(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace vek::cmn
