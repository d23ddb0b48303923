/*
 * Connects the bill editor window to the rest of the program. OpenOrderEditor runs the shared
 * opening sequence: the right check, Init, the message id and see mode, self-deletion on close,
 * then exec or show. TabBill prepares the bill that a record's bill tab opens. registerBillEditor
 * installs two openers: the dispatcher's "dlgOrder", which replays the recorded setup calls, and
 * the bill store's opener of generated bills, which goes through OpenOrderEditor. Init must
 * succeed before any setter or show; a window whose Init failed is deleted unseen.
 */
#include "bills/editor/RegisterBillEditor.h"

#include "bills/clsOrder.h"
#include "bills/editor/dlgOrder.h"
#include "bills/mdlJxcBuild.h"
#include "core/Registry.h"
#include "users/mdlSystemPerm.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

namespace mdlBillEditor {

namespace {

// The owner is the active window, else the top-level widget named "frmMain", else none.
QWidget *billEditorOwner()
{
    if (QWidget *w = QApplication::activeWindow())
        return w;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("frmMain"))
            return w;
    return nullptr;
}

} // namespace

dlgOrder *OpenOrderEditor(const std::shared_ptr<clsOrder> &bill, int typeId, int msgId, bool modal, int seeMode,
                          QWidget *owner)
{
    // The right is checked only when a message id is given; a refusal returns before any window
    // exists.
    if (msgId > 0 && mdlSystem::IsNotValidOperMsg(msgId, 1))
        return nullptr;
    auto *d = new dlgOrder(owner ? owner : billEditorOwner());
    if (!d->Init(bill, typeId, modal ? 1 : 0, 0, QString())) {
        delete d;
        return nullptr;
    }
    d->SetMsgID(msgId);
    if (seeMode != 0)
        d->SetSeeMode(seeMode);
    // This is set only after a successful Init. A modal window is deleted when exec ends, so null
    // is returned rather than a dangling pointer.
    d->setAttribute(Qt::WA_DeleteOnClose, true);
    if (modal) {
        d->exec();
        return nullptr;
    }
    d->show();
    d->activateWindow();
    return d;
}

std::shared_ptr<clsOrder> TabBill(const TabBillArgs &a)
{
    // Nothing opens for a tab without a bill type, or for an edit whose row has no bill number.
    if (a.tabOrderType == 0 || (a.operation == 3 && a.billCode.trimmed().isEmpty()))
        return nullptr;
    auto bill = std::make_shared<clsOrder>();
    // Any operation other than 3 opens a new bill.
    bill->OperType = a.operation == 3 ? 3 : 2;
    if (a.operation == 3)
        bill->Code = a.billCode.trimmed();
    bill->ObjID = a.recordId;
    bill->CustomerCode = a.recordCode;
    const int t = a.tabOrderType;
    // The record's name fills the vendor for tab types 1, 4, 5, 31 and 33, and the customer for
    // the others. Types 51 and 3651 take the record's code as OldCode instead.
    if (t == 1 || t == 4 || t == 5 || t == 31 || t == 33)
        bill->Vender = a.recordName;
    else if (t == 51 || t == 3651)
        bill->OldCode = a.recordCode;
    else
        bill->Customer = a.recordName;
    // Type 3651 opens as 51. For 48 the row's type is used: a row with 43 opens 43, and a row with
    // 0 opens 41.
    int type = t == 3651 ? 51 : t;
    // A tab of several sales bills opens the row's own type; a new bill there is a delivery.
    if (t == 48)
        type = a.rowOrderType > 0 ? a.rowOrderType : 41;
    bill->SetOrderType(type);
    return bill;
}

void registerBillEditor()
{
    lwcore::Registry &r = lwcore::Registry::instance();
    // The dispatcher's new bills: Init(bill, type, modal, object, message), then SetMsgID.
    r.addWindowOpener(QStringLiteral("dlgOrder"), [](const lwcore::WindowRequest &request) {
        std::shared_ptr<clsOrder> bill;
        int typeId = 0;
        int modal = request.modal ? 1 : 0;
        int objId = 0;
        int msgId = request.id;
        int seeMode = 0;
        QPointer<QWidget> parentForm;
        QString msg;
        for (const lwcore::SetupCall &call : request.calls) {
            if (call.member == QLatin1String("Init")) {
                typeId = call.args.value(1).toInt();
                // A stored bill named by its number (the report window, the lists): the editor loads it.
                const QVariant first = call.args.value(0);
                // Only a non-empty text first argument makes a bill object to load; otherwise the
                // bill stays null and the editor starts a new one.
                if (first.typeId() == QMetaType::QString && !first.toString().isEmpty()) {
                    bill = std::make_shared<clsOrder>();
                    bill->Code = first.toString();
                    bill->SetOrderType(typeId);
                    bill->OperType = 3;
                }
                // The window is modal when either the Init argument or the request asks for it.
                modal = call.args.value(2).toInt() || request.modal;
                objId = call.args.value(3).toInt();
                msg = call.args.value(4).toString();
            } else if (call.member == QLatin1String("SetMsgID")) {
                msgId = call.args.value(0).toInt();
            } else if (call.member == QLatin1String("SetSeeMode")) {
                seeMode = call.args.value(0).toInt();
            } else if (call.member == QLatin1String("SetParentForm")) {
                // The window that takes each saved bill back (a record browser's bill tab).
                parentForm = qobject_cast<QWidget *>(call.args.value(0).value<QObject *>());
            } else {
                return call.member + QStringLiteral(": not a member of dlgOrder");
            }
        }
        auto *d = new dlgOrder(billEditorOwner());
        if (!d->Init(bill, typeId, modal, objId, msg)) {
            delete d;
            return QStringLiteral("bill type %1 has no definition").arg(typeId);
        }
        d->SetMsgID(msgId);
        if (seeMode != 0)
            d->SetSeeMode(seeMode);
        // The guarded pointer is null when no SetParentForm call came or its widget is already
        // gone.
        d->SetParentForm(parentForm);
        d->setAttribute(Qt::WA_DeleteOnClose, true);
        if (modal) {
            d->exec();
        } else {
            d->show();
            d->activateWindow();
        }
        return QString();
    });
    // Bills generated from bills open here (the right of the generating window was checked).
    mdlJxc::SetBillEditorOpener([](const std::shared_ptr<clsOrder> &bill, int initType, int msgId, bool modal) {
        // The window returned by OpenOrderEditor is not kept here.
        OpenOrderEditor(bill, initType, msgId, modal);
    });
}

} // namespace mdlBillEditor
