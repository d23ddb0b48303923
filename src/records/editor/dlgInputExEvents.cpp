// The record editor's control events: header field clicks and first focus, the lines grid's edit rules,
// date cells, user-list cells and pop-up menu, the lines page's tool bar, goods lines and picked records
// taken in as lines, and the automatic stock-take rows.
#include "goods/mdlDrawFiles.h"
#include "records/editor/dlgInputEx.h"
#include "records/editor/EditorLines.h"

#include "bills/finder/dlgRelOrder.h"
#include "core/SystemConv.h"
#include "core/mdlAccountDb.h"
#include "core/mdlFile.h"
#include "core/mdlSettings.h"
#include "core/mdlSystemProgress.h"
#include "exchange/mdlIO.h"
#include "fields/ControlItem.h"
#include "fields/mdlControlLists.h"
#include "fields/mdlControlPickers.h"
#include "fields/mdlControlReactions.h"
#include "goods/clsMtl.h"
#include "goods/mdlMtl.h"
#include "grid/dlgGridSet.h"
#include "grid/mdlGridLoad.h"
#include "lists/mdlSystemGroupPerm.h"
#include "lists/mdlSystemLists.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/db/SqlQuote.h"
#include "platform/ui/DialogHub.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "records/dialog/mdlDocPickers.h"
#include "records/editor/EditorEvents.h"
#include "reports/RptRules.h"
#include "reports/printing/mdlRptVoucher.h"
#include "startup/mdlSystemParm.h"
#include "users/mdlSystemPerm.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolBar>

namespace {

// Returns the index of the first column whose key equals the given key, ignoring case, so
// "usestate" finds "UseState". It returns -1 when no column has that key, and every caller checks
// for a negative result before using it.
int eventsCol(const lw::ui::FlexGrid *g, const QString &key)
{
    // The scan starts at column 0, so fixed columns are searched as well.
    for (int c = 0; c < g->cols(); ++c)
        if (g->colKey(c).compare(key, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

// A refused click puts the box back without raising its click again.
void setCheckQuietly(QCheckBox *box, bool on)
{
    // The blocker holds back all of the box's signals until the function returns, and then lets
    // them through again.
    const QSignalBlocker quiet(box);
    box->setChecked(on);
}

// Swallows pasting (Ctrl+V, Shift+Insert and the platform's paste shortcut) into a remark box.
class RemarkPasteGuard : public QObject {
public:
    // The filter is a child of the box it is installed on, so it is destroyed together with that
    // box.
    explicit RemarkPasteGuard(QObject *parent) : QObject(parent) {}
    bool eventFilter(QObject *, QEvent *event) override
    {
        // A ShortcutOverride is handled as well as a KeyPress. Accepting it keeps a paste shortcut
        // from acting through some other route, and the KeyPress that follows is then swallowed
        // here too.
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        // The platform's paste binding is checked together with the two fixed combinations, so any
        // of them counts even where the platform maps paste differently.
        const bool paste = key->matches(QKeySequence::Paste)
            || (key->key() == Qt::Key_Insert && (key->modifiers() & Qt::ShiftModifier))
            || (key->key() == Qt::Key_V && (key->modifiers() & Qt::ControlModifier));
        // Returning true consumes the event before the box sees it. Every other key returns false
        // and reaches the box unchanged.
        if (paste)
            event->accept();
        return paste;
    }
};

} // namespace

void dlgInputEx::initRemarkBoxes()
{
    // Every remark box has the editor's own menu (the platform's has no Chinese texts). A user who may not
    // modify records of this type may read and copy the remarks but not paste into them: neither by the
    // keys nor by the menu, which then only copies.
    if (!mCtrlItems)
        return;
    // The permission check runs once here, and RemarkMenu reads the stored flag each time it
    // builds a menu. That is why this method must run before any remark menu can open.
    m_remarkGuard = mdlSystem::IsNotValidOper(mlngMsgID, 3);
    // Control items are indexed from 1 to Count().
    for (int i = 1; i <= mCtrlItems->Count(); ++i) {
        // Only items that have a multi-line box get the guard and the menu. Items that are missing
        // or have other kinds of boxes are skipped.
        QPlainTextEdit *box = mCtrlItems->Item(i) ? mCtrlItems->Item(i)->txtBoxMul() : nullptr;
        if (!box)
            continue;
        if (m_remarkGuard)
            box->installEventFilter(new RemarkPasteGuard(box));
        box->setContextMenuPolicy(Qt::CustomContextMenu);
        // The box is the connection's context, so the connection ends when the box is destroyed. A
        // fresh menu is built on every request, so each entry's enabled state matches the box at
        // that moment.
        connect(box, &QWidget::customContextMenuRequested, box, [this, box](const QPoint &at) {
            // The unique_ptr deletes the menu as soon as exec returns.
            const std::unique_ptr<QMenu> menu = RemarkMenu(box);
            menu->exec(box->mapToGlobal(at));
        });
    }
}

std::unique_ptr<QMenu> dlgInputEx::RemarkMenu(QPlainTextEdit *box) const
{
    // The menu's Qt parent is the box, but the unique_ptr decides its lifetime. Deleting it first
    // removes it from the box's children.
    auto menu = std::make_unique<QMenu>(box);
    // The selection is read once, while the menu is built, and is not checked again when an entry
    // runs.
    const bool selected = box->textCursor().hasSelection();
    // Adds an entry with its enabled state and connects it to its action. The action itself is the
    // connection's context, so the connection ends together with the menu.
    auto add = [&menu](const QString &caption, bool enabled, auto &&run) {
        QAction *a = menu->addAction(caption);
        a->setEnabled(enabled);
        QObject::connect(a, &QAction::triggered, a, run);
    };
    // With the guard on, the menu holds only copy, which is enabled when text is selected. It has
    // no entry that changes the text.
    if (m_remarkGuard) {
        add(QStringLiteral("复制"), selected, [box] { box->copy(); });
        return menu;
    }
    // A read-only or disabled box disables every editing entry. Copy and select-all depend only on
    // the selection and the content.
    const bool writable = !box->isReadOnly() && box->isEnabled();
    add(QStringLiteral("撤销"), writable && box->document()->isUndoAvailable(), [box] { box->undo(); });
    add(QStringLiteral("重做"), writable && box->document()->isRedoAvailable(), [box] { box->redo(); });
    menu->addSeparator();
    add(QStringLiteral("剪切"), writable && selected, [box] { box->cut(); });
    add(QStringLiteral("复制"), selected, [box] { box->copy(); });
    add(QStringLiteral("粘贴"), writable && box->canPaste(), [box] { box->paste(); });
    // The copy of the cursor returned by textCursor() still edits the box's document, so the
    // selection is removed from the text itself.
    add(QStringLiteral("删除"), writable && selected, [box] { box->textCursor().removeSelectedText(); });
    menu->addSeparator();
    // Select-all is offered whenever the document has content, even when the box cannot be edited.
    add(QStringLiteral("全选"), !box->document()->isEmpty(), [box] { box->selectAll(); });
    return menu;
}

// ---- header field clicks -------------------------------------------------------------------------

void dlgInputEx::OnFieldClick(lwfields::ControlItem *item)
{
    // Clicks are ignored while mbEnableEvent is off or when no item is given.
    if (!mbEnableEvent || !item)
        return;
    // The field name is lower-cased once, so every comparison in the handlers uses lower-case
    // literals.
    const QString n = item->FieldName.toLower();
    try {
        // Control types 1, 3 and 4 go to the combo, check and button handlers. Any other control
        // type only marks the record as modified.
        switch (item->ControlType) {
        case 1: onComboClick(item, n); break;
        case 3: onCheckClick(item, n); break;
        case 4: onButtonClick(item, n); break;
        default: mbModified = true; break;
        }
    } catch (const std::exception &e) {
        // Exceptions from the handlers, such as the one for a missing UseState column, are logged
        // here and not passed on. In that case mbModified is left as it was.
        mdlFile::SaveErrorLog(this, QStringLiteral("mCtrlItems_Click"), item->FieldName, QString::fromUtf8(e.what()));
    }
}

void dlgInputEx::onComboClick(lwfields::ControlItem *item, const QString &n)
{
    if (n == QLatin1String("jystate")) {
        // An example: the text "在检" gives 0 and any other text gives 1. This value is later passed
        // to LineCellLocked when a line cell is about to be edited.
        mlngNotInCheck = item->Text() == QStringLiteral("在检") ? 0 : 1;
    } else if (n == QLatin1String("groupid")) {
        QComboBox *box = item->cmbBox();
        // The group ID is the number at the start of the current item's data. It is 0 when nothing
        // is chosen or when the box is missing.
        mlngGroupID = box && box->currentIndex() >= 0 ? int(lwconv::leadingLongOrZero(box->currentData().toString())) : 0;
        lwfields::ControlItem *keeper = field(QStringLiteral("BGMan"));
        // The BGMan list is reloaded only for grid type 5107, and only when the UseGroup
        // parameter, trimmed, is "1".
        if (mlngGridType == 5107 && keeper && keeper->cmbBox()
            && mdlSystem::GetParmValue(QStringLiteral("UseGroup"), QStringLiteral("0")).trimmed() == QLatin1String("1")) {
            keeper->cmbBox()->clear();
            // The group ID is an int inserted with arg, so the query holds only a number and no
            // quoted text.
            lwlists::LoadComboListBySql(keeper->cmbBox(), gDbAdo,
                                        QStringLiteral("Select * From v_Sys_users where GroupID=%1 And AuthGrade>0").arg(mlngGroupID),
                                        QStringLiteral("Name"), QString(), true);
            // The keeper list is marked as already loaded.
            keeper->IsLoadList = true;
        }
    } else if (n == QLatin1String("zciotype")) {
        if (mlngGridType == 6027) {
            // An issue record saves with "OK"; any other kind is filed through the "入库确定" button.
            const bool out = item->Text() == QStringLiteral("出库");
            cmdAddLike->setVisible(!out);
            actOK->setEnabled(out);
        }
    } else if (n == QLatin1String("jffrom") || n == QLatin1String("lytype")) {
        // Totals are recomputed when jffrom or lytype changes.
        CalcGridTotal();
    } else if (n == QLatin1String("wxstate")) {
        ApplyRepairState();
    }
    // The shared click handler runs for every combo field, after the field-specific step above.
    mdlControl::CtrlItems_Click(mCtrlItems.get(), item);
    mbModified = true;
}

void dlgInputEx::onCheckClick(lwfields::ControlItem *item, const QString &n)
{
    QCheckBox *box = item->chkBox();
    // A missing check box counts as unchecked.
    const bool on = box && box->isChecked();
    if (n == QLatin1String("dbtype")) {
        // rows() includes any fixed rows, so the limit is counted on the whole grid and not only
        // on the lines.
        if (on && grdPage && grdPage->rows() >= 3) {
            lw::MsgBox(QStringLiteral("多台设备不能做部门级之间调拨！"), lw::vbExclamation);
            // The box is unchecked again without a click being raised, and the early return leaves
            // mbModified unchanged.
            setCheckQuietly(box, false);
            return;
        }
    } else if (n == QLatin1String("dbtype1")) {
        if (on) {
            // Checking dbtype1 clears GroupID and disables it.
            if (lwfields::ControlItem *g = field(QStringLiteral("GroupID"))) {
                g->SetText(QString());
                g->SetEnabled(false);
            }
        } else {
            // The box only informs, with a single OK button. NewDepartMent is then set to
            // OldDepartMent's text in every case.
            lw::MsgBox(QStringLiteral("是否取消临时调拨，取消后，调入单位自动变成为调拨来源了"), lw::vbOKOnly);
            if (lwfields::ControlItem *from = field(QStringLiteral("OldDepartMent")))
                setFieldText(QStringLiteral("NewDepartMent"), from->Text());
        }
    } else if (n == QLatin1String("delflag")) {
        if (on && grdPage) {
            // Checking delflag sets UseState to "已报废" on every line row. If the grid has no
            // UseState column, the throw is caught and logged by OnFieldClick.
            const int c = eventsCol(grdPage, QStringLiteral("UseState"));
            if (c < 0)
                throw std::runtime_error("明细没有 UseState 列");
            for (int r = grdPage->fixedRows(); r < grdPage->rows(); ++r)
                grdPage->setTextMatrix(r, c, QStringLiteral("已报废"));
        }
    } else if (n == QLatin1String("cwflag")) {
        // Undoing a financial write-off of a stored record needs the execute right.
        if (!on && mAdoRs && !mAdoRs->IsEOF() && mAdoRs->HasField(QStringLiteral("cwflag"))
            && lwconv::leadingNumber(mAdoRs->Text(QStringLiteral("cwflag"))) != 0 && mdlSystem::IsNotValidOper(mlngMsgID, 6)) {
            // The stored state is put back quietly, and the return keeps mbModified unchanged.
            setCheckQuietly(box, true);
            lw::MsgBox(QStringLiteral("需要取得财务核销执行权限，才能反核销操作!"), lw::vbExclamation);
            return;
        }
    } else {
        // Unlike combos, check fields run the shared click handler only when none of the names
        // above matched.
        mdlControl::CtrlItems_Click(mCtrlItems.get(), item);
    }
    mbModified = true;
}

void dlgInputEx::onButtonClick(lwfields::ControlItem *item, const QString &n)
{
    // The field that opened a picker is recorded. AppendSelUser later reads mstrCurField to decide
    // which column a chosen user goes into.
    mstrCurField = item->FieldName;
    if (n == QLatin1String("objid") || n == QLatin1String("objname")) {
        // The object's list by the record type's range; the asset records pick from the assets.
        const lweditor::ObjectPicker picker = lweditor::ObjectPickerFor(mlngGridType);
        // masterRecord may be empty, and then the picker falls through to the "not provided"
        // notice.
        const auto &master = mdlControl::Pickers().masterRecord;
        // The object picker depends on the record type: record type 5011 opens the equipment
        // picker with the live-asset condition, picker kind 2 opens the customer picker, and any
        // other case uses the master opener.
        if (picker.recordType == 5011)
            mdlDoc::ShowEquipSel(this, 0, ObjectAssetCondition());
        else if (picker.kind == 2)
            mdlDoc::ShowCustomerSel(this, 0, QString());
        else if (!master || !master(this, mstrTableGroup, ObjectAssetCondition()))
            mdlSystem::ShowNotProvided(QStringLiteral("选择对象"));
    } else if (n == QLatin1String("filepathopen")) {
        // The record's own file: found where the system keeps it, or rebuilt from its stored bytes.
        mdlDraw::RsOpenFile(mAdoRs, mstrTableName);
    } else if (n == QLatin1String("authmanlist") || n == QLatin1String("userlistsee") || n == QLatin1String("userlistperm")) {
        // All three user-list fields open the same user picker, with mode 1.
        mdlDoc::ShowUserSel(this, 1);
    } else if (n == QLatin1String("groupid") || n == QLatin1String("oldgroupid")) {
        auto &openers = mdlControl::Pickers();
        // The tree picker is optional. Without it the user is shown the "not provided" notice.
        if (openers.treeSel)
            openers.treeSel(this, mlngMsgID, mlngObjID, mstrTableGroup, 0);
        else
            mdlSystem::ShowNotProvided(QStringLiteral("选择分组"));
    } else if (n == QLatin1String("lbsubject")) {
        mdlDoc::ShowUserSelEx(this);
    } else {
        mdlControl::CtrlItems_Click(mCtrlItems.get(), item);
    }
    mbModified = true;
}

void dlgInputEx::OnFieldGotFocus(lwfields::ControlItem *item)
{
    if (!item)
        return;
    const QString n = item->FieldName.toLower();
    QComboBox *box = item->cmbBox();
    if (n == QLatin1String("groupid")) {
        // The list is skipped when it is already loaded, when there is no group table or combo, or
        // when the table name is not a plain name. The check matters because the name is spliced
        // into the SQL text.
        if (item->IsLoadList || mstrTableGroup.isEmpty() || !box || !SqlQuote::isPlainName(mstrTableGroup))
            return;
        static const QStringList limited{QStringLiteral("pub_cusgroup"), QStringLiteral("equip_group"),
                                         QStringLiteral("mem_group"), QStringLiteral("ht_group")};
        // Only these four group tables, compared in lower case, get the group-permission filter.
        // Any other table lists all of its groups.
        const QString filter = limited.contains(mstrTableGroup.toLower())
                                   ? mdlSystem::GetGroupPermSql(mstrTableGroup, QStringLiteral("ID"), 0, 0, 0)
                                   : QString();
        // A filter that is blank after trimming gives the unfiltered query.
        const QString sql = filter.trimmed().isEmpty()
                                ? QStringLiteral("Select * From %1  Order By ParentID,OrderNo").arg(mstrTableGroup)
                                : QStringLiteral("Select * From %1 Where %2  Order By ParentID, OrderNo").arg(mstrTableGroup, filter);
        auto rs = db()->OpenRs(sql);
        if (!rs) {
            mdlFile::SaveErrorLog(this, QStringLiteral("mCtrlItems_GotFocus"), sql, db()->GetLastError());
            return;
        }
        // The shown text is read before FillComboByRs refills the box. After the refill it is used
        // to find and select the same group again.
        const QString shown = box->currentText();
        QString key;
        // FillComboByRs also writes a key value through its fourth argument, but key is not used
        // afterwards.
        lwlists::FillComboByRs(box, *rs, QStringLiteral("Name"), key, false);
        // The group the record already names stays chosen.
        if (const int i = box->findText(shown); i >= 0)
            box->setCurrentIndex(i);
        item->IsLoadList = true;
        return;
    }
    if (n == QLatin1String("sfkname")) {
        // The payment list needs a parent record that has an ID. Without one the box keeps
        // whatever it holds now.
        if (item->IsLoadList || !box || !mRsParent || mRsParent->RecordCount() < 1 || mRsParent->IsEOF()
            || !mRsParent->HasField(QStringLiteral("ID")))
            return;
        // The parent ID is bound as a parameter: the number at the start of its text, so "12" and
        // "12a" both give 12.
        auto rs = db()->OpenRsParams(QStringLiteral("Select * From HT_SFJH Where ObjID=?"),
                                     {qint64(lwconv::leadingNumber(mRsParent->Text(QStringLiteral("ID"))))});
        if (!rs) {
            mdlFile::SaveErrorLog(this, QStringLiteral("mCtrlItems_GotFocus"), QStringLiteral("HT_SFJH"), db()->GetLastError());
            return;
        }
        QString key;
        lwlists::FillComboByRs(box, *rs, QStringLiteral("SFKName"), key, false);
        item->IsLoadList = true;
        return;
    }
    if (n == QLatin1String("vender") && mstrTableName.compare(QLatin1String("HTB"), Qt::CaseInsensitive) == 0) {
        // A contract's other party is the customer of a sales contract and the supplier of a purchase one: the
        // list offers both, customers first, each name once.
        if (item->IsLoadList || !box)
            return;
        // The current text is saved before the list is cleared and put back after both lists are
        // loaded.
        const QString shown = item->Text();
        box->clear();
        const struct {
            const char *table, *group;
        } lists[] = {{"Pub_Customer", "Pub_CusGroup"}, {"Pub_Vender", "Pub_VenGroup"}};
        for (const auto &l : lists) {
            const QString sql = QStringLiteral("Select Name From %1 Where %2 Order By OrderNo, ID")
                                    .arg(QLatin1String(l.table), mdlControl::GroupFilter(QLatin1String(l.group)));
            auto rs = db()->OpenRs(sql);
            // If one list fails to open, the error is logged and the other list is still loaded.
            if (!rs) {
                mdlFile::SaveErrorLog(this, QStringLiteral("mCtrlItems_GotFocus"), sql, db()->GetLastError());
                continue;
            }
            for (; !rs->IsEOF(); rs->MoveNext()) {
                const QString name = rs->Fields(0).Text().trimmed();
                // Blank names are skipped. A name that is already present, matched exactly with
                // case, is added only once, so a party listed as both customer and supplier
                // appears once.
                if (!name.isEmpty() && box->findText(name, Qt::MatchFixedString | Qt::MatchCaseSensitive) < 0)
                    box->addItem(name);
            }
        }
        item->IsLoadList = true;
        item->SetText(shown);
        return;
    }
    // Every other field goes to the shared got-focus handler together with the grid type.
    mdlControl::CtrlItems_GotFocus(mCtrlItems.get(), item, mlngGridType);
}

// ---- the lines grid --------------------------------------------------------------------------------

void dlgInputEx::initLinesEvents()
{
    // LineCellLocked receives the current cancel flag and returns the final one, so any earlier
    // refusal is passed into that decision.
    connect(grdPage, &lw::ui::FlexGrid::beforeEdit, this, [this](int, int c, bool *cancel) {
        *cancel = lweditor::LineCellLocked(mlngGridType, mlngPropType, mlngNotInCheck, grdPage->colKey(c), *cancel);
    });
    // The date editor starts from the cell's own date, with today's date passed in as the other
    // choice. The cell is remembered in mlngPickRow and mlngPickCol.
    connect(grdPage, &lw::ui::FlexGrid::dateEditInit, this, [this](int r, int c, QDate *value) {
        *value = lweditor::LineDateStart(grdPage->textMatrix(r, c), QDate::currentDate());
        mlngPickRow = r;
        mlngPickCol = c;
    });
    // Only button 2 opens the lines menu, in mode 0.
    connect(grdPage, &lw::ui::FlexGrid::mouseDown, this, [this](int button, int, int, int) {
        if (button == 2)
            ShowPopupMenu(0);
    });
    // Cell buttons act only in the three user-list columns.
    connect(grdPage, &lw::ui::FlexGrid::cellButtonClick, this, [this](int r, int c) {
        const QString key = grdPage->colKey(c).toLower();
        if (key != QLatin1String("userlistsee") && key != QLatin1String("authmanlist") && key != QLatin1String("userlistperm"))
            return;
        // The clicked row becomes the current row, because AppendSelUser with target 1 writes to
        // grdPage->row().
        grdPage->setRow(r);
        mstrCurField = key;
        // The target is 1 only while the modal user picker is open, and it is reset to 0 when the
        // picker returns.
        mlngUserSelTarget = 1;
        mdlDoc::ShowUserSel(this, 1);
        mlngUserSelTarget = 0;
    });
}

void dlgInputEx::initLineButtons()
{
    // User-list cells carry a button that opens the user picker.
    for (int c = grdPage->fixedCols(); c < grdPage->cols(); ++c) {
        const QString key = grdPage->colKey(c).toLower();
        if (key == QLatin1String("userlistsee") || key == QLatin1String("authmanlist") || key == QLatin1String("userlistperm"))
            grdPage->setColComboList(c, QStringLiteral("..."));
    }
}

std::vector<lweditor::PopupEntry> dlgInputEx::PopupEntries(int mode) const
{
    return lweditor::LinesPopupEntries(mode, mlngGridType);
}

void dlgInputEx::ShowPopupMenu(int mode)
{
    if (!grdPage)
        return;
    // The menu lives on the stack for the length of this call.
    QMenu menu(this);
    // Each action carries its command ID in its data, and RunPopupCommand reads it back from
    // there.
    for (const lweditor::PopupEntry &e : PopupEntries(mode))
        menu.addAction(e.caption)->setData(e.id);
    // exec returns null when the menu is dismissed, and then no command runs.
    if (QAction *chosen = menu.exec(QCursor::pos()))
        RunPopupCommand(chosen->data().toInt());
}

void dlgInputEx::RunPopupCommand(int id)
{
    switch (id) {
    case 1124: {
        // Asset lines come only from an asset (their cells cannot be typed): "插入" picks them as "引用" does.
        if (mlngPropType == 6 && mlngGridType != 4051 && !GoodsLinesPage()) {
            ProcPropButton(QStringLiteral("Sel"));
            break;
        }
        // A blank line is created with EditFlag 1 and added as a new row through InsertMtl.
        auto line = std::make_shared<clsMtl>();
        line->EditFlag = 1;
        InsertMtl(line, true);
        break;
    }
    // 1126 deletes lines, 3 opens the grid settings for the lines grid, 4 opens them for the
    // authority grid with layout 95, and -4 runs the automatic stock-take. Any other ID does
    // nothing.
    case 1126:
        DelProp();
        break;
    case 3: {
        dlgGridSet dlg(this);
        dlg.Init(grdPage, mlngGridTypeC, 0, nullptr);
        dlg.exec();
        break;
    }
    case 4: {
        if (!grdAuth)
            break;
        dlgGridSet dlg(this);
        dlg.Init(grdAuth, 95, 0, nullptr);
        dlg.exec();
        break;
    }
    case -4:
        AutoEquipPD();
        break;
    default:
        break;
    }
}

void dlgInputEx::AutoEquipPD()
{
    lwfields::ControlItem *dep = field(QStringLiteral("DepartMent"));
    if (!dep) {
        lw::MsgBox(QStringLiteral("无部门设置字段，无法自动盘点！"), lw::vbOKOnly);
        return;
    }
    if (!grdPage)
        return;
    const QString department = dep->Text().trimmed();
    // The department is bound as a parameter after trimming. The extra "ID as ObjID" column fills
    // an ObjID column with the asset's own ID.
    auto rs = db()->OpenRsParams(QStringLiteral("Select *,ID as ObjID From v_EquipMent Where UseDepartment =?"), {department});
    if (!rs) {
        mdlFile::SaveErrorLog(this, QStringLiteral("AutoEquipPD"), QString(), db()->GetLastError());
        return;
    }
    // The lines grid is filled from the department's assets, and the totals and modified flag
    // follow.
    mdlGridEx::LoadGridByRs(grdPage, rs, true, 0, false);
    CalcGridTotal();
    mbModified = true;
}

void dlgInputEx::InsertSBByID(const QString &code, const QString &, qint64 id)
{
    if (!grdPage)
        return;
    // A code that is already listed in the Code column is not added again. A grid without a Code
    // column skips this check.
    const int c = eventsCol(grdPage, QStringLiteral("Code"));
    for (int r = grdPage->fixedRows(); c >= 0 && r < grdPage->rows(); ++r)
        if (grdPage->textMatrix(r, c) == code)
            return;
    // The table is the related table when there is one and EquipMent otherwise. A name that is not
    // plain stops the call, because it is spliced into the SQL.
    const QString table = mstrTableRel.isEmpty() ? QStringLiteral("EquipMent") : mstrTableRel;
    if (!SqlQuote::isPlainName(table))
        return;
    auto rs = db()->OpenRsParams(QStringLiteral("Select * From %1 Where ID=?").arg(table), {id});
    // A missing row ends the call silently. Only a failure to open the query is logged.
    if (!rs || rs->IsEOF()) {
        if (!rs)
            mdlFile::SaveErrorLog(this, QStringLiteral("InsertSBByID"), table, db()->GetLastError());
        return;
    }
    // InsertSBByRs writes into amount, but the value is not used afterwards.
    double amount = 0;
    InsertSBByRs(*rs, amount);
    CalcGridTotal();
}

void dlgInputEx::AppendSelUser(int target, const QString &, const QString &name)
{
    // Target 2 appends the name to the next-authoriser text box.
    if (target == 2) {
        if (txtNextAuthManList)
            txtNextAuthManList->setText(lweditor::AppendListName(txtNextAuthManList->text(), name));
        return;
    }
    if (target == 3) {
        // Target 3 writes to the authority grid cell remembered in m_authPickRow and
        // m_authPickCol, and only if that cell is within the data area.
        if (grdAuth && m_authPickRow >= grdAuth->fixedRows() && m_authPickRow < grdAuth->rows() && m_authPickCol >= 0
            && m_authPickCol < grdAuth->cols())
            grdAuth->setTextMatrix(m_authPickRow, m_authPickCol,
                                   lweditor::AppendListName(grdAuth->textMatrix(m_authPickRow, m_authPickCol), name));
        return;
    }
    // Target 1 writes to the lines grid's current row. Nothing is done when the current row is a
    // fixed row.
    if (target != 1 || !grdPage || grdPage->row() < grdPage->fixedRows())
        return;
    const QString key = mstrCurField.toLower();
    // Only the userlistsee and authmanlist fields take names here.
    if (key != QLatin1String("userlistsee") && key != QLatin1String("authmanlist"))
        return;
    const int c = eventsCol(grdPage, mstrCurField);
    if (c < 0)
        return;
    const int r = grdPage->row();
    // An example: a cell that already lists users gets the new name appended by AppendListName,
    // and the names already there are kept.
    grdPage->setTextMatrix(r, c, lweditor::AppendListName(grdPage->textMatrix(r, c), name));
    mbModified = true;
}

// ---- the lines page's tool bar and goods lines --------------------------------------------------------

void dlgInputEx::ProcPropButton(const QString &key)
{
    // The current field is cleared so that no header field from an earlier click stays set during
    // a tool-bar action.
    mstrCurField.clear();
    if (key == QLatin1String("Add")) {
        auto line = std::make_shared<clsMtl>();
        line->EditFlag = 1;
        InsertMtl(line, true);
    } else if (key == QLatin1String("Sel")) {
        // The picker used for "Sel" depends on both the grid type and the prop type.
        switch (lweditor::LinesPickerFor(mlngGridType, mlngPropType)) {
        case lweditor::LinesPicker::Goods:
            if (mdlControl::Pickers().goods)
                mdlControl::Pickers().goods(this);
            else
                mdlSystem::ShowNotProvided(QStringLiteral("商品选择"));
            break;
        case lweditor::LinesPicker::Assets:
            mdlDoc::ShowEquipSel(this, 1, LinesAssetCondition());
            break;
        case lweditor::LinesPicker::Employees:
            mdlDoc::ShowEmpSel(this, 1);
            break;
        case lweditor::LinesPicker::Related: {
            // The rows of the type's related table, picked in the shared related-bill picker.
            dlgRelOrder *picker = dlgRelOrder::SharedPicker();
            // The related-bill picker is given the related table, the date field, mlngGridTypeC +
            // 1 and this editor.
            picker->InitRel(mstrTableRel, mstrDateCode, mlngGridTypeC + 1, this);
            dlgRelOrder::ShowPicker(picker);
            break;
        }
        }
    } else if (key == QLatin1String("Delete")) {
        DelProp();
    } else if (key == QLatin1String("Excel") || key == QLatin1String("Export")) {
        // "Excel" and "Export" do the same export of the lines grid, under the editor's caption.
        mdlIO::ProcExport(this, grdPage, mstrCaption);
    } else if (key == QLatin1String("Print")) {
        // The selected lines through the type's template: <report folder>/<folder>/<template base>.tab.
        const QString tpl = mdlRptRules::TemplatePath(gDftPathRpt, mstrParentPath, mstrRptFileName);
        mdlRpt::PrintPreviewGrid(mlngGridTypeC, grdPage, mlngMsgID, tpl);
    }
}

QString dlgInputEx::ObjectAssetCondition() const
{
    // The card a movement or a repair is about is a card still in service: every movement refuses a scrapped
    // one, and a scrapped card is repaired no more.
    return lweditor::NamesLiveAssetOnly(mlngGridType) ? lweditor::NotScrappedCondition() : QString();
}

QString dlgInputEx::LinesAssetCondition() const
{
    // A disposal lists other main assets; a transfer the assets of the department they leave.
    if (mlngGridType == 5106)
        return QStringLiteral(" ID <>%1 And (IsMain=0 Or IsMain Is Null) ").arg(mlngID);
    // A movement never lists scrapped cards.
    const QString kept = lweditor::MovesAssets(mlngGridType) ? lweditor::NotScrappedCondition() : QString();
    // For grid type 6053 with an OldDepartMent set, the list is limited to that department, quoted
    // by SqlQuote::text. When the scrap condition is set, it is joined with " And".
    if (mlngGridType == 6053)
        if (lwfields::ControlItem *from = field(QStringLiteral("OldDepartMent")); from && !from->Text().isEmpty())
            return QStringLiteral(" UseDepartMent=") + SqlQuote::text(from->Text()) + (kept.isEmpty() ? QString() : QStringLiteral(" And") + kept);
    // Any other type gets only the scrap condition, or an empty string.
    return kept;
}

bool dlgInputEx::InsertMtl(const std::shared_ptr<clsMtl> &line, bool bAddRow)
{
    if (!grdPage || !line)
        return false;
    // The result of Clone() is the object that gets priced and written into the grid.
    std::shared_ptr<clsMtl> m = line->Clone();
    m->SetOriginPrice(m->CostPrice);
    // A line whose code is already in the CLCode column is refused and false is returned. A grid
    // without that column accepts any code.
    const int c = eventsCol(grdPage, QStringLiteral("CLCode"));
    for (int r = grdPage->fixedRows(); c >= 0 && r < grdPage->rows(); ++r)
        if (grdPage->textMatrix(r, c) == m->Code)
            return false;
    // A returned row above the data rows means no row was made, so nothing is written.
    const int row = mdlGridEx::GridAddRow(grdPage, bAddRow);
    if (row < grdPage->fixedRows())
        return false;
    // An amount of zero becomes 1, so a new line always counts at least one.
    if (m->Amount() == 0)
        m->SetAmount(1);
    // If the line cannot be written, the error is logged with the goods code, the row stays, and
    // no totals are recomputed.
    if (!mdlMtl::UpdateMtlToGrid(*grdPage, m, row, true)) {
        mdlFile::SaveErrorLog(this, QStringLiteral("InsertMtl"), m->Code, QStringLiteral("line not written"));
        return false;
    }
    CalcGridTotal();
    mbModified = true;
    return true;
}

bool dlgInputEx::InsertMtl(lwfields::PickedGoods &goods)
{
    // A goods the catalogue picked comes with its whole catalogue line (unit, model, bar code) and, not yet
    // issued, leaves the parts store with the repair as a scanned one does; a code and name from another
    // list come only as they are.
    std::shared_ptr<clsMtl> line;
    // The catalogue is searched only for a positive ID with a non-empty code. Any other input
    // builds a blank line.
    if (goods.id > 0 && !goods.code.isEmpty())
        line = mdlMtl::GetMtlFromDBByCode(goods.code, 2, QString(), QStringLiteral("Code"));
    const bool catalogued = line && !line->Code.isEmpty();
    if (!catalogued) {
        line = std::make_shared<clsMtl>();
        line->EditFlag = 1;
    }
    // The picked code, name, ID and price overwrite the catalogue values, while the catalogue's
    // other fields stay as they are.
    line->Code = goods.code;
    line->name = goods.name;
    line->ID = int(goods.id);
    line->CostPrice = goods.originPrice;
    return InsertMtl(line, false);
}

bool dlgInputEx::InsertMtlEx(const QString &code, const QString &name, const QString &)
{
    // Only the code and name are set here, and the third argument is ignored.
    lwfields::PickedGoods goods;
    goods.code = code;
    goods.name = name;
    return InsertMtl(goods);
}

// ---- the bar-code box on goods pages and related rows ------------------------------------------------

bool dlgInputEx::GoodsLinesPage() const
{
    // Goods pages: the goods kind, or a lines layout of goods (a goods code and no asset column), as the
    // parts used in a repair.
    return mlngPropType == 1
        || (grdPage && eventsCol(grdPage, QStringLiteral("CLCode")) >= 0 && eventsCol(grdPage, QStringLiteral("ObjID")) < 0);
}

void dlgInputEx::ShowObjectName()
{
    // The name is filled in only when its text box is read-only and the group table is EquipMent.
    lwfields::ControlItem *name = field(QStringLiteral("Name"));
    if (!name || !name->txtBox() || !name->txtBox()->isReadOnly()
        || mstrTableGroup.compare(QLatin1String("EquipMent"), Qt::CaseInsensitive) != 0)
        return;
    std::shared_ptr<Recordset> asset = mRsParent;
    if ((!asset || asset->IsEOF()) && mlngObjID > 0) // added for an asset whose row the caller did not hand over
        asset = db()->OpenRsParams(QStringLiteral("Select Name From EquipMent Where ID=?"), {mlngObjID});
    // The Name field changes only when a current row with a Name column was found.
    if (asset && !asset->IsEOF() && asset->HasField(QStringLiteral("Name")))
        name->SetText(asset->Text(QStringLiteral("Name")));
}

void dlgInputEx::InsertByBarCode()
{
    // Goods pages are checked first, and asset pages with prop type 6 come next. On any other page
    // a scan does nothing.
    if (GoodsLinesPage())
        InsertMtlByCode();
    else if (mlngPropType == 6)
        InsertSBByBarCode();
}

bool dlgInputEx::InsertMtlByCode()
{
    if (!grdPage)
        return false;
    // The scanned code is trimmed before it is compared or looked up.
    const QString s = txtBarCode->text().trimmed();
    const int bc = eventsCol(grdPage, QStringLiteral("BarCode"));
    // Listed rows are compared with the code in the BarCode column. A grid without that column
    // goes straight to the look-up.
    for (int r = grdPage->fixedRows(); bc >= 0 && r < grdPage->rows(); ++r) {
        if (grdPage->textMatrix(r, bc) != s)
            continue;
        // A listed goods scanned again: one more of it.
        std::shared_ptr<clsMtl> line = grdPage->rowData(r).object<clsMtl>();
        if (!line) {
            line = std::make_shared<clsMtl>();
            mdlMtl::UpdateGridRowToMtl(*grdPage, r, *line);
        }
        // An example: a line holding 2 becomes 3, is written back to the same row, and the box is
        // cleared.
        line->SetAmount(line->Amount() + 1);
        mdlMtl::UpdateMtlToGrid(*grdPage, line, r, true);
        CalcGridTotal();
        mbModified = true;
        txtBarCode->clear();
        return true;
    }
    // A look-up that failed because the server could not be reached is tried once more on a new connection.
    const auto lookUp = [&s](const QString &field) {
        std::shared_ptr<clsMtl> found = mdlMtl::GetMtlFromDBByCode(s, 2, QString(), field);
        // The retry runs only when nothing was found, the connection reports an error and
        // reconnecting succeeds. A code that is simply unknown is not looked up again.
        if ((!found || found->Code.isEmpty()) && gDbAdo && gDbAdo->LastError().isError() && gDbAdo->ReconnectAfterFailure())
            found = mdlMtl::GetMtlFromDBByCode(s, 2, QString(), field);
        return found;
    };
    const auto failed = [](const std::shared_ptr<clsMtl> &found) {
        // A result counts as failed only when nothing was found and the connection reports an
        // error. Not finding anything, with no error, is not a failure.
        return (!found || found->Code.isEmpty()) && gDbAdo && gDbAdo->LastError().isError();
    };
    std::shared_ptr<clsMtl> m = lookUp(QStringLiteral("BarCode"));
    // The goods code is searched only when the bar-code search found nothing without an error.
    if (!failed(m) && (!m || m->Code.isEmpty()))
        m = lookUp(QStringLiteral("Code"));
    if (failed(m)) {
        // The box keeps the code; the user is told why nothing was added.
        lw::MsgBox(QStringLiteral("条码【%1】的商品没有读到，没有加入明细：%2\n条码留在输入框中，请在连接恢复后按回车重新加入。")
                       .arg(s, gDbAdo->LastError().userText()),
                   lw::vbExclamation);
        return false;
    }
    if (!m || m->Code.isEmpty())
        return false; // nothing has that code: the box keeps it for the user to correct
    // A goods found by a scan always starts at one, and then goes through InsertMtl's duplicate
    // check.
    m->SetAmount(1);
    InsertMtl(m, true);
    txtBarCode->clear();
    return true;
}

bool dlgInputEx::InsertRelOrderInfo(lw::ui::FlexGrid *grdSrc)
{
    // Nothing is imported unless at least one source row is selected.
    if (!grdSrc || !grdPage || grdSrc->selectedRows() < 1)
        return false;
    // The selected rows are collected first, before any rows are added.
    QList<int> rows;
    for (int i = 0; i < grdSrc->selectedRows(); ++i)
        rows << grdSrc->selectedRow(i);
    const int srcId = eventsCol(grdSrc, QStringLiteral("ID"));
    const int id = eventsCol(grdPage, QStringLiteral("ID")), relId = eventsCol(grdPage, QStringLiteral("RelID"));
    // The selected rows are walked in reverse, and each one is appended at the end of the lines
    // grid.
    for (auto it = rows.crbegin(); it != rows.crend(); ++it) {
        const int s = *it;
        const int r = grdPage->rows();
        grdPage->setRows(r + 1);
        // Cells are copied by column key from the source's data columns. Source columns without a
        // key, or without a matching column, are skipped.
        for (int i = grdSrc->fixedCols(); i < grdSrc->cols(); ++i) {
            const int c = eventsCol(grdPage, grdSrc->colKey(i));
            if (c >= 0 && !grdSrc->colKey(i).isEmpty())
                grdPage->setTextMatrix(r, c, grdSrc->textMatrix(s, i));
        }
        // An example: source ID "57" gives RelID "57" and ID "0". A source grid without an ID
        // column gives a RelID of 0.
        const qint64 rel = srcId >= 0 ? lwconv::leadingLongOrZero(grdSrc->textMatrix(s, srcId)) : 0;
        if (id >= 0)
            grdPage->setTextMatrix(r, id, QStringLiteral("0"));
        if (relId >= 0)
            grdPage->setTextMatrix(r, relId, QString::number(rel));
    }
    // The header totals follow the new lines.
    CalcGridTotal();
    mbModified = true;
    // The count shown is the number of selected source rows.
    lw::MsgBox(QStringLiteral("成功导入%1条记录!").arg(rows.size()), lw::vbInformation);
    return true;
}
