#include "goods/RegisterGoods.h"

#include "core/Registry.h"
#include "goods/mdlMtlStock.h"

namespace mdlSystem {

void registerGoods()
{
    // The warehouse list is read on first use; another account set has other warehouses.
    lwcore::Registry::instance().addLoad(lwcore::LoadWhen::AccountOpen, QStringLiteral("GoodsWarehouses"), [] {
        mdlMtl::gDicCK.reset();
        return true;
    });
}

} // namespace mdlSystem
