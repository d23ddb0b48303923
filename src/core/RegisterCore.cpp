#include "core/RegisterCore.h"

#include "core/Registry.h"
#include "core/mdlColor.h"

namespace lwcore {

void registerCore()
{
    // Nothing of the core is registered yet; the grid row colours are the grid subsystem's account load
    // (grid/RegisterGrid.cpp).
}

} // namespace lwcore
