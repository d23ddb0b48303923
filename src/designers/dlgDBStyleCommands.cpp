// The screen designer's commands: the main tool bar, the template list's tool bar, the pop-up menus of the
// type list and the design grid, and the preview of the designed screen in the record editor.
#include "designers/dlgDBStyle.h"

#include "core/mdlAccountDb.h"
#include "core/mdlFile.h"
#include "designers/dlgDBStyleRules.h"
#include "exchange/mdlIO.h"
#include "grid/dlgGridSet.h"
#include "grid/mdlGridMove.h"
#include "grid/mdlGridRows.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/ui/DialogHub.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "records/editor/dlgInputEx.h"

#include <QCursor>
#include <QMenu>

#include <exception>

void dlgDBStyle::tbrToolBar_ButtonClick(const QString &key)
{
    try {
        // OK does not close the window while HasSame finds a misplaced field. HasSame then returns
        // true whether or not the user agrees to the deletion, so OK has to be pressed again once
        // the reloaded grid is sound.
        if (key == QLatin1String("OK")) {
            // A field placed twice is reported first; the window closes once the screen is sound.
            if (HasSame())
                return;
            mRet = 1;
            accept();
        } else if (key == QLatin1String("Help")) {
            lw::MsgBox(QStringLiteral("注意 对于分组ID( GroupID )在设计字段时注意，注意不要随便删除！"), lw::vbOKOnly);
        } else if (key == QLatin1String("Close")) {
            // Close sets the result to 2 before reject(), so ShowModal can tell it apart from OK
            // (1) and from any other way of closing (0).
            mRet = 2;
            reject();
        } else if (key == QLatin1String("PrintPreview")) {
            ProcPreview();
        }
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(this, QStringLiteral("tbrToolBar_ButtonClick"), QString(), QString::fromUtf8(e.what()));
    }
}

void dlgDBStyle::ProcPreview()
{
    // The table name is pasted into the SQL text, so preview runs only for a name that passes the
    // plain-identifier check, and only when the account connection exists.
    if (mstrTblName.isEmpty() || !dlgDBStyleRules::IsPlainIdentifier(mstrTblName) || !gDbAdo) {
        lw::MsgBox(QStringLiteral("当前类型没有指定数据表（tblName），无法预览！"), lw::vbExclamation);
        return;
    }
    // The condition 1=-1 matches no row, so the recordset brings only the table's columns for the
    // editor to lay out the designed screen.
    const auto rs = gDbAdo->OpenRs(QStringLiteral("Select * From %1 Where 1=-1").arg(mstrTblName));
    if (!rs) {
        lw::MsgBox(QStringLiteral("无法打开数据表[%1]：%2").arg(mstrTblName, gDbAdo->GetLastError()), lw::vbExclamation);
        return;
    }
    // The editor gets the current type's ID, the design grid as it stands and the empty recordset,
    // and runs modal over this window.
    dlgInputEx editor(this);
    editor.Init(2, mlngObjID, 1, grdField, rs, QString(), nullptr, QString(), 0);
    editor.exec();
}

void dlgDBStyle::tbrTop_ButtonClick(const QString &key)
{
    // Every template command inserts the template table's name into SQL, so none of them runs
    // unless that name is a plain identifier.
    if (!dlgDBStyleRules::IsPlainIdentifier(mstrDftRptTable))
        return;
    try {
        if (key == QLatin1String("Add")) {
            // The new template row is tied to the current type through its ObjID column.
            mdlGridEx::GridAddRowToDB(grdProp, 6, gDbSys, mstrDftRptTable, QStringLiteral("ObjID"), double(mlngObjID), 0);
        } else if (key == QLatin1String("Delete")) {
            // When no row is flagged, the current data row is flagged, so that Delete acts on the
            // row under the cursor.
            if (grdProp->selectedRows() == 0 && grdProp->row() >= grdProp->fixedRows())
                grdProp->setIsSelected(grdProp->row(), true);
            mdlGridEx::GridDelFromDB(grdProp, gDbSys, mstrDftRptTable, false, false, 0);
        } else if (key == QLatin1String("Export") || key == QLatin1String("Excel")) {
            mdlIO::ProcExport(this, grdProp, windowTitle());
        } else if (key == QLatin1String("Top") || key == QLatin1String("First")) {
            // Top/First and Bottom/Last are pairs of keys for one move, so either tool bar's
            // naming works.
            mdlGridEx::ProcGridMove(grdProp, 4, true, gDbSys, mstrDftRptTable);
        } else if (key == QLatin1String("Up")) {
            mdlGridEx::ProcGridMove(grdProp, 2, true, gDbSys, mstrDftRptTable);
        } else if (key == QLatin1String("Down")) {
            mdlGridEx::ProcGridMove(grdProp, 3, true, gDbSys, mstrDftRptTable);
        } else if (key == QLatin1String("Bottom") || key == QLatin1String("Last")) {
            mdlGridEx::ProcGridMove(grdProp, 5, true, gDbSys, mstrDftRptTable);
        } else if (key == QLatin1String("Exit")) {
            reject();
        }
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(this, QStringLiteral("tbrTop_ButtonClick"), key, QString::fromUtf8(e.what()));
    }
}

QMenu *dlgDBStyle::BuildPopupMenu(int menuType)
{
    // The menu is parented to the window. Each action carries its command number as data and runs
    // CmdBars_Execute with it.
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("Popup"));
    const auto item = [this, menu](int id, const QString &caption) {
        QAction *a = menu->addAction(caption);
        a->setData(id);
        connect(a, &QAction::triggered, this, [this, id] { CmdBars_Execute(id); });
    };
    // Menu 0 belongs to the type list and menu 1 to the design grid; any other number gives an
    // empty menu.
    if (menuType == 0) {
        item(1, QStringLiteral("显示隐藏列"));
        if (mlngGroupMode == 1) {
            item(6, QStringLiteral("增加录入界面样式"));
            const int r = grdPage->row();
            // Deleting is offered only for an outlined data row below the first data row, which is
            // where a derived entry-screen type sits in group mode.
            if (r > grdPage->fixedRows() && r < grdPage->rows() && grdPage->rowOutlineLevel(r) > 0)
                item(7, QStringLiteral("删除界面录入样式"));
        }
    } else if (menuType == 1) {
        item(5, QStringLiteral("增加一行"));
        item(4, QStringLiteral("删除选定行"));
        item(3, QStringLiteral("删除选定字段"));
        item(2, QStringLiteral("自动填充"));
    }
    return menu;
}

void dlgDBStyle::showPopupMenu(int menuType)
{
    try {
        QMenu *menu = BuildPopupMenu(menuType);
        menu->exec(QCursor::pos());
        // exec() blocks until the menu closes. deleteLater frees it only after the chosen action's
        // handler has run.
        menu->deleteLater();
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(this, QStringLiteral("ShowPopupMenu"), QString(), QString::fromUtf8(e.what()));
    }
}

void dlgDBStyle::CmdBars_Execute(int id)
{
    switch (id) {
    case 1: {
        dlgGridSet d(this);
        // Command 1 opens the column settings of the type list under the type list's own grid
        // type.
        d.Init(grdPage, mlngPageGridType, 0, nullptr);
        d.exec();
        break;
    }
    case 2:
        grdLeft();
        break;
    // The command number becomes ProcDel's operation: 3 removes the field under the cursor, 4
    // removes the chosen layout rows.
    case 3:
    case 4:
        ProcDel(id);
        break;
    case 5:
        ProcAdd();
        break;
    // Commands 6 and 7 derive a new entry-screen type or delete one, through the same member.
    case 6:
        ProcAddDelGridType(0);
        break;
    case 7:
        ProcAddDelGridType(1);
        break;
    default:
        break;
    }
}
