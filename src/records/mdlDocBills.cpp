/*
 * Opens the bill editor for a record browser, or hands the opening to a test runner when one is
 * set. runner() keeps that runner in a function-local static that both functions share.
 */
#include "records/mdlDocBills.h"

#include "bills/clsOrder.h"
#include "bills/editor/dlgOrder.h"

#include <QApplication>

namespace mdlDoc {

namespace {

BillEditorRunner &runner()
{
    static BillEditorRunner r;
    return r;
}

} // namespace

bool RunBillEditor(const BillEditorOpening &opening)
{
    if (runner())
        return runner()(opening);
    // One bill editor at a time.
    for (QWidget *w : QApplication::topLevelWidgets()) {
        // A visible editor that refuses to close stops the opening with false.
        if (w->objectName() == QLatin1String("dlgOrder") && w->isVisible() && !w->close())
            return false;
    }
    auto *d = new dlgOrder(opening.owner);
    // If Init fails, the dialog is deleted and nothing is shown.
    if (!d->Init(opening.bill, opening.orderType, 1, opening.objId, opening.memberText)) {
        delete d;
        return false;
    }
    d->SetMsgID(opening.msgId);
    d->SetNeedAuth(opening.needAuth);
    d->SetParentForm(opening.caller);
    d->setAttribute(Qt::WA_DeleteOnClose, true);
    d->exec();
    return true;
}

void SetBillEditorRunnerForTests(BillEditorRunner r)
{
    runner() = std::move(r);
}

} // namespace mdlDoc
