#pragma once

#include "vek/core/iuniqueobject.hpp"

namespace vek::cmn {

// One cached resource of the resource manager; its type id tells the resource types apart.
class IResStorage : public core::IUniqueObject
{
public:
    ~IResStorage() override = default;
};

}  // namespace vek::cmn
