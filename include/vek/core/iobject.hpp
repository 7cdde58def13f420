#pragma once

namespace vek::core {

// Root interface: lets unrelated objects be passed around and told apart with dynamic_cast.
class IObject
{
public:
    virtual ~IObject() = default;
};

}  // namespace vek::core
