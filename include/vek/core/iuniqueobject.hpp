#pragma once

namespace vek::core {

// Draws the next class-wide type id from the one process-wide counter (1, 2, 3 ...).
int nextTypeId();

// Gives every class that declares one a type id of its own; a class that does not override
// getTypeId() answers its base's id.
class IUniqueObject
{
public:
    virtual int getTypeId() const = 0;
    virtual ~IUniqueObject() = default;
};

}  // namespace vek::core
