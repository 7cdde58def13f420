#include "vek/core/iuniqueobject.hpp"

namespace vek::core {

int nextTypeId()
{
    // A function-local counter is initialised before the first class asks for an id, whatever
    // the order in which the units' static initialisers run.
    static int counter = 0;
    return ++counter;
}

}  // namespace vek::core
