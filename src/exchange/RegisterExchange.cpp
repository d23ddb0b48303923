/*
 * Connects the record browser's commands and named import entry points to the mdlIO routines, and
 * must be called once through registerExchange. Each browser opener treats the call's window as a
 * frmDocument and chooses a grid, a caption and table details from the document's state before
 * handing them to mdlIO. importOpener is a single entry point for three names: it reads the first
 * call's member and its arguments by position, and returns an empty string on success or an error
 * message otherwise.
 */
#include "exchange/RegisterExchange.h"

#include "core/Registry.h"
#include "platform/ui/flexgrid/FlexGrid.h"

#include "exchange/WorkbookCodec.h"
#include "exchange/dlgReCode.h"
#include "exchange/mdlIO.h"
#include "records/browser/BrowserCommands.h"
#include "records/browser/BrowserState.h"
#include "records/frmDocument.h"

namespace {

frmDocument *docOf(const lwrecords::OpenerCall &call)
{
    // The window is cast without a type check. The openers below test the result only for null.
    return static_cast<frmDocument *>(call.window);
}

// 1075/1094 the list, 1052/1129 the shown property tab.
bool browserExport(const lwrecords::OpenerCall &call)
{
    frmDocument *doc = docOf(call);
    // The command row is needed here because its id decides which grid to export.
    if (!doc || !call.row)
        return false;
    const int id = call.row->id;
    if (id == 1052 || id == 1129) {
        const auto &m = doc->state();
        // The tab caption is used only when mcurPropPage indexes mColProp. For example, a page of
        // -1 falls back to the window title.
        const QString caption = m.mcurPropPage >= 0 && m.mcurPropPage < doc->mColProp.size()
                                    ? doc->mColProp[m.mcurPropPage].TabCaption
                                    : doc->window()->windowTitle();
        mdlIO::ProcExport(doc, doc->grdProp, caption);
        return true;
    }
    // An empty state caption falls back to the window title.
    mdlIO::ProcExport(doc, doc->grdPage, doc->state().mstrCaption.isEmpty() ? doc->window()->windowTitle()
                                                                            : doc->state().mstrCaption);
    return true;
}

bool browserExportField(const lwrecords::OpenerCall &call)
{
    frmDocument *doc = docOf(call);
    if (!doc)
        return false;
    // The caption is passed as it is, even when empty, with no fallback to the window title.
    mdlIO::ProcExportField(doc, doc->grdPage, doc->state().mstrCaption);
    return true;
}

bool browserImport(const lwrecords::OpenerCall &call)
{
    frmDocument *doc = docOf(call);
    if (!doc)
        return false;
    const auto &m = doc->state();
    // A negative group index is clamped to 0, so -1 becomes 0.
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

// 1533: bound to the empty command, which leaves the window and its list as they are.
bool browserEmpty(const lwrecords::OpenerCall &call)
{
    frmDocument *doc = docOf(call);
    // A null document reaches ProcEmpty with a null grid, and the call still reports true.
    mdlIO::ProcEmpty(doc, doc ? doc->grdPage : nullptr);
    return true;
}

// The import entry points asked for by name (the goods catalogue): one call named after the entry point,
// with the entry point's arguments in its order; windows and grids travel as objects.
QString importOpener(const lwcore::WindowRequest &request)
{
    if (request.calls.isEmpty())
        return QStringLiteral("no call");
    const lwcore::SetupCall &call = request.calls.first();
    const QVariantList &a = call.args;
    // If an argument is missing or is not an object of the wanted type, these give null.
    auto widget = [&a](int i) { return qobject_cast<QWidget *>(a.value(i).value<QObject *>()); };
    auto grid = [&a](int i) { return qobject_cast<lw::ui::FlexGrid *>(a.value(i).value<QObject *>()); };
    if (call.member == QLatin1String("ProcImport") || call.member == QLatin1String("ProcImportProp")) {
        if (a.size() < 7)
            return call.member + QStringLiteral(": 7 arguments expected");
        (call.member == QLatin1String("ProcImport") ? mdlIO::ProcImport : mdlIO::ProcImportProp)(
            widget(0), a.at(1).toInt(), a.at(2).toInt(), a.at(3).toString(), a.at(4).toString(), grid(5), a.at(6).toString());
        return QString();
    }
    if (call.member == QLatin1String("GridImportMtl")) {
        if (a.size() < 5)
            return call.member + QStringLiteral(": 5 arguments expected");
        mdlIO::GridImportMtl(widget(0), grid(1), a.at(2).toInt(), a.at(3).toString(), a.at(4).toInt());
        return QString();
    }
    return QStringLiteral("unknown call ") + call.member;
}

} // namespace

namespace mdlSystem {

void registerExchange()
{
    // The workbook codec is installed before any opener that could export or import a workbook is
    // registered.
    lwexchange::InstallWorkbookCodec();
    lwrecords::SetBrowserOpener(QStringLiteral("mdlIO.ProcExport"), browserExport);
    lwrecords::SetBrowserOpener(QStringLiteral("mdlIO.ProcExportField"), browserExportField);
    lwrecords::SetBrowserOpener(QStringLiteral("mdlIO.ProcImport"), browserImport);
    lwrecords::SetBrowserOpener(QStringLiteral("dlgReCode"), browserReCode);
    lwrecords::SetBrowserOpener(QStringLiteral("mdlIO.ProcEmpty"), browserEmpty);
    auto &r = lwcore::Registry::instance();
    // All three names share importOpener, which dispatches on call.member, not on the name it was
    // registered under.
    for (const char *name : {"mdlIO.ProcImport", "mdlIO.ProcImportProp", "mdlIO.GridImportMtl"})
        r.addWindowOpener(QString::fromLatin1(name), importOpener);
}

} // namespace mdlSystem
