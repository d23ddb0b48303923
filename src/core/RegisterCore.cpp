#include "core/RegisterCore.h"

#include "core/Registry.h"
#include "core/mdlColor.h"
#include "core/mdlRegLan.h"
#include "core/mdlRegPos.h"

namespace lwcore {

void registerCore()
{
    // The interface texts: every form whose placement is restored, and every control a window hands over,
    // passes through them (they do nothing unless the switches of kvsys.ini ask for them). The grid row
    // colours are the grid subsystem's account load (grid/RegisterGrid.cpp).
    mdlReg::SetFormLanHook(&mdlReg::RunFormLan);
}

} // namespace lwcore
