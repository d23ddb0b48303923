#include "exchange/RegisterExchange.h"

#include "exchange/WorkbookCodec.h"
#include "exchange/dlgReCode.h"
#include "exchange/mdlIO.h"
#include "records/browser/BrowserCommands.h"
#include "records/browser/BrowserState.h"
#include "records/frmDocument.h"

namespace {

frmDocument *docOf(const lwrecords::OpenerCall &call)
{
    return static_cast<frmDocument *>(call.window);
}

// 1075/1094 the list, 1052/1129 the shown property tab.
bool browserExport(const lwrecords::OpenerCall &call)
{
    frmDocument *doc = docOf(call);
    if (!doc || !call.row)
        return false;
    const int id = call.row->id;
    if (id == 1052 || id == 1129) {
        const auto &m = doc->state();
        const QString caption = m.mcurPropPage >= 0 && m.mcurPropPage < doc->mColProp.size()
                                    ? doc->mColProp[m.mcurPropPage].TabCaption
                                    : doc->window()->windowTitle();
        mdlIO::ProcExport(doc, doc->grdProp, caption);
        return true;
    }
    mdlIO::ProcExport(doc, doc->grdPage, doc->state().mstrCaption.isEmpty() ? doc->window()->windowTitle()
                                                                            : doc->state().mstrCaption);
    return true;
}

bool browserExportField(const lwrecords::OpenerCall &call)
{
    frmDocument *doc = docOf(call);
    if (!doc)
        return false;
    mdlIO::ProcExportField(doc, doc->grdPage, doc->state().mstrCaption);
    return true;
}

bool browserImport(const lwrecords::OpenerCall &call)
{
    frmDocument *doc = docOf(call);
    if (!doc)
        return false;
    const auto &m = doc->state();
    mdlIO::ProcImport(doc, m.mCurGroupIndex < 0 ? 0 : m.mCurGroupIndex, m.mlngGridType, m.mstrTableGroup,
                      m.mstrTableName, doc->grdPage,
                      m.mstrCaption.isEmpty() ? doc->window()->windowTitle() : m.mstrCaption);
    return true;
}

bool browserReCode(const lwrecords::OpenerCall &call)
{
    frmDocument *doc = docOf(call);
    if (!doc)
        return false;
    mdlIO::ObjectReCode(doc, doc->grdPage, doc->GetTableName());
    return true;
}

} // namespace

namespace mdlSystem {

void registerExchange()
{
    lwexchange::InstallWorkbookCodec();
    lwrecords::SetBrowserOpener(QStringLiteral("mdlIO.ProcExport"), browserExport);
    lwrecords::SetBrowserOpener(QStringLiteral("mdlIO.ProcExportField"), browserExportField);
    lwrecords::SetBrowserOpener(QStringLiteral("mdlIO.ProcImport"), browserImport);
    lwrecords::SetBrowserOpener(QStringLiteral("dlgReCode"), browserReCode);
}

} // namespace mdlSystem
