/*
 * Registers the record-browser dialog's window opener, one command for each main-window list id,
 * and the record pickers. Each command builds a WindowRequest aimed at the dialog's form name and
 * fills its set-up calls, modality and consumed flag from MainWindowListCalls. It hands the
 * request to whatever opener the registry holds under that name. The calls are later applied in
 * list order, so Init or InitEx always precedes the option setters that follow it.
 */
#include "records/dialog/RegisterRecordDialog.h"

#include "core/Registry.h"
#include "records/dialog/dlgCustomer.h"
#include "records/dialog/mdlDocPickers.h"

#include <QVariant>

namespace {

// The member name is matched literally by the dialog's ApplyCall, so it must be spelled exactly as
// the dialog's method.
lwcore::SetupCall dlgCall(const char *member, QVariantList args = {})
{
    return {QString::fromLatin1(member), std::move(args)};
}

// Used for id 1189 only. "会员管理" gives Init(3), the three contractor or supplier captions give
// Init(1), and any other caption gives Init(2). The return value is the caption unchanged and the
// caller ignores it.
QString dlgTypeFromCaption(const QString &caption, QList<lwcore::SetupCall> &calls)
{
    if (caption == QStringLiteral("会员管理")) {
        calls << dlgCall("Init", {3, QVariant()});
    } else if (caption == QStringLiteral("乙方单位") || caption == QStringLiteral("供应商管理") || caption == QStringLiteral("建设单位")) {
        calls << dlgCall("Init", {1, QVariant()});
    } else if (caption == QStringLiteral("医疗机构")) {
        calls << dlgCall("InitEx", {1021, QStringLiteral("DBTblList"), QVariant()}) << dlgCall("SetShowNav", {true});
        // Leaving here skips the SetShowProp/SetParm pair that every other caption receives, so
        // "医疗机构" keeps the core's own prop-pane default.
        return caption;
    } else {
        calls << dlgCall("Init", {2, QVariant()}); // "往来单位", "客户管理" and any other caption
    }
    calls << dlgCall("SetShowProp", {false}) << dlgCall("SetParm", {caption});
    return caption;
}

} // namespace

namespace mdlSystem {

// An id not listed gives an empty call list, modeless and not consumed; null out-pointers are
// simply not written.
QList<lwcore::SetupCall> MainWindowListCalls(int id, const QString &caption, bool *modal, bool *consumed)
{
    QList<lwcore::SetupCall> c;
    bool isModal = false;
    bool isConsumed = false;
    switch (id) {
    case 1043:
        c << dlgCall("Init", {7, QVariant()});
        break;
    case 1161:
        c << dlgCall("InitEx", {4018, QStringLiteral("DBTblList"), QVariant()}) << dlgCall("SetShowNav", {true})
          << dlgCall("SetShowProp", {true});
        break;
    case 1189:
        c << dlgCall("SetMsgID", {1189});
        dlgTypeFromCaption(caption, c);
        isConsumed = true;
        break;
    case 1192:
        c << dlgCall("SetMsgID", {1192}) << dlgCall("Init", {7, QVariant()}) << dlgCall("SetShowProp", {false});
        isConsumed = true;
        break;
    case 1198:
        c << dlgCall("SetMsgID", {1198}) << dlgCall("InitEx", {604, QStringLiteral("DBTblList"), QVariant()})
          << dlgCall("SetShowProp", {false}) << dlgCall("SetShowNav", {true}) << dlgCall("SetLoadAll", {1})
          << dlgCall("SetParm", {caption});
        isConsumed = true;
        break;
    case 1213:
        c << dlgCall("Init", {2, QVariant()});
        // Only this caption is passed on as the parameter; other captions of 1213 open the plain
        // Init(2) list.
        if (caption == QStringLiteral("签约单位"))
            c << dlgCall("SetParm", {caption});
        break;
    case 1219:
        c << dlgCall("InitEx", {5036, QStringLiteral("DBTblList"), QVariant()});
        isModal = true;
        break;
    default:
        break;
    }
    if (modal)
        *modal = isModal;
    if (consumed)
        *consumed = isConsumed;
    return c;
}

QList<int> MainWindowListIds()
{
    // Must list the same ids as the cases of MainWindowListCalls: an id handled there but missing
    // here never gets a command.
    return {1043, 1161, 1189, 1192, 1198, 1213, 1219};
}

void registerRecordDialog()
{
    lwcore::Registry &r = lwcore::Registry::instance();
    r.addWindowOpener(QString::fromLatin1(dlgCustomer::kFormName), &dlgCustomer::Open);
    for (int id : MainWindowListIds()) {
        // The lambda returns the consumed flag computed for this id, true only for 1189, 1192 and
        // 1198.
        r.addCommand(id, [](const lwcore::CommandRequest &req) {
            bool modal = false;
            bool consumed = false;
            lwcore::WindowRequest w;
            w.id = req.id;
            w.caption = req.caption;
            w.target = QString::fromLatin1(dlgCustomer::kFormName);
            w.calls = MainWindowListCalls(req.id, req.caption, &modal, &consumed);
            w.modal = modal;
            const lwcore::WindowOpener open = lwcore::Registry::instance().windowOpener(w.target);
            // Without a registered opener nothing opens, yet the consumed flag is still returned.
            if (open)
                open(w);
            return consumed;
        });
    }
    mdlDoc::RegisterPickers();
}

} // namespace mdlSystem
