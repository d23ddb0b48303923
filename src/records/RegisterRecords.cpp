#include "records/RegisterRecords.h"

#include "core/Registry.h"
#include "records/frmDocument.h"

namespace mdlSystem {

void registerRecords()
{
    lwcore::Registry &r = lwcore::Registry::instance();
    r.addDocumentFactory(lwcore::kAnyModule, [](int softId) -> QWidget * { return frmDocument::Open(softId); });
}

} // namespace mdlSystem
