/*
 * A dialog in which the user picks a wage set type from GZ_ZTB and one of its wage sheets, with
 * the set's earned items (TypeF 0) shown in a grid whose IsUse column marks the fields to import.
 * Init must come before Form_Load, because Form_Load sets up the grid and restores the position by
 * the grid type Init stores. Afterwards the caller reads mRet (1 confirmed, 2 cancelled) and
 * mlngGZZTID, the chosen sheet's id. Changing the type reloads the sheet list and the grid through
 * cmbZT_Click. Position and chosen type are saved once, in Form_Unload.
 */
#include "workflow/dlgImpSet.h"

#include "core/mdlAccountDb.h"
#include "core/mdlFile.h"
#include "core/mdlReg.h"
#include "core/mdlRegPos.h"
#include "core/mdlToolBarImage.h"
#include "grid/dlgGridSet.h"
#include "grid/mdlGridLoad.h"
#include "hospitality/mdlHotelGrid.h"
#include "lists/mdlSystemLists.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/ui/DialogHub.h"
#include "platform/ui/flexgrid/FlexGrid.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QToolBar>
#include <QVBoxLayout>

#include <exception>

namespace {

// These keys are handed to the list loaders, and Form_Unload stores the type's index under
// kImpSetZT.
const QString kImpSetZT = QStringLiteral("dlgImpSetcmbZT");
const QString kImpSetGZZT = QStringLiteral("dlgImpSetcmbGZZT");

QAction *impSetButton(QToolBar *bar, const char *key, const QString &caption)
{
    // The key is kept both as the object name and as a "Key" property. The toolbar handler
    // dispatches on the object name.
    QAction *a = bar->addAction(caption);
    a->setObjectName(QString::fromLatin1(key));
    a->setProperty("Key", QString::fromLatin1(key));
    return a;
}

} // namespace

dlgImpSet::dlgImpSet(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgImpSet"));
    setWindowTitle(QStringLiteral("工资帐套导入设置"));
    resize(560, 480);
    tbrTop = new QToolBar(this);
    tbrTop->setObjectName(QStringLiteral("tbrTop"));
    tbrTop->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    impSetButton(tbrTop, "OK", QStringLiteral("确定"));
    impSetButton(tbrTop, "Cancel", QStringLiteral("取消"));

    cmbZT = new QComboBox(this);
    cmbZT->setObjectName(QStringLiteral("cmbZT"));
    cmbGZZT = new QComboBox(this);
    cmbGZZT->setObjectName(QStringLiteral("cmbGZZT"));
    auto *choices = new QGridLayout;
    auto *lblDBType = new QLabel(QStringLiteral("帐套类型"), this);
    lblDBType->setObjectName(QStringLiteral("lblDBType"));
    choices->addWidget(lblDBType, 0, 0);
    choices->addWidget(cmbZT, 0, 1);
    auto *lblGZ = new QLabel(QStringLiteral("工资帐套"), this);
    lblGZ->setObjectName(QStringLiteral("lblGZ"));
    choices->addWidget(lblGZ, 1, 0);
    choices->addWidget(cmbGZZT, 1, 1);
    choices->setColumnStretch(1, 1);

    grdPage = new lw::ui::FlexGrid(this);
    grdPage->setObjectName(QStringLiteral("grdPage"));

    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(4, 4, 4, 4);
    box->addWidget(tbrTop);
    box->addLayout(choices);
    auto *lblFields = new QLabel(QStringLiteral("导入字段选择"), this);
    lblFields->setObjectName(QStringLiteral("lblFields"));
    box->addWidget(lblFields);
    box->addWidget(grdPage, 1);

    connect(tbrTop, &QToolBar::actionTriggered, this, [this](QAction *a) { tbrTop_ButtonClick(a->objectName()); });
    connect(grdPage, &lw::ui::FlexGrid::mouseDown, this, [this](int button, int, int, int) {
        // Only button 2 opens the menu. The chosen action's data is the id CmdBars_Execute
        // expects, and the menu, created anew on each click, is deleted later.
        if (button != 2)
            return;
        QMenu *menu = ShowPopupMenu();
        if (QAction *chosen = menu->exec(QCursor::pos()))
            CmdBars_Execute(chosen->data().toInt());
        menu->deleteLater();
    });
}

dlgImpSet::~dlgImpSet()
{
    Form_Unload();
}

void dlgImpSet::Init(int gridType)
{
    m_gridType = gridType;
    // Stays cancelled until OK sets it to 1, so closing the window any other way reads as a
    // cancel.
    mRet = 2;
    mlngGZZTID = 0;
}

void dlgImpSet::Form_Load()
{
    mdlReg::LoadFormPosEx(this, QString::number(m_gridType));
    mdlSystem::InitToolBarImage(tbrTop);
    try {
        mdlGridEx::InitGrid(grdPage, m_gridType, true, 0);
        grdPage->setEditable(1);
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(this, QStringLiteral("Form_Load"), QStringLiteral("InitGrid"), QString::fromUtf8(e.what()));
    }
    // Disconnected before filling so that loading the list does not run cmbZT_Click for each
    // change and a second load does not connect twice. The explicit call after reconnecting loads
    // the current type once.
    disconnect(cmbZT, nullptr, this, nullptr);
    cmbZT->clear();
    lwlists::LoadComboListByTable(cmbZT, gDbAdo, QStringLiteral("GZ_ZTB"), QStringLiteral("Name"), kImpSetZT, true);
    connect(cmbZT, &QComboBox::currentIndexChanged, this, [this] { cmbZT_Click(); });
    cmbZT_Click();
    // Lets Form_Unload save only after a load, and only once.
    m_loaded = true;
}

void dlgImpSet::cmbZT_Click()
{
    const int setId = cmbZT->currentIndex() < 0 ? 0 : cmbZT->currentData().toInt();
    // Both views are emptied first, so no type, no database or a failed read leaves none of the
    // previous type's sheets or items.
    cmbGZZT->clear();
    grdPage->setRows(grdPage->fixedRows());
    if (!gDbAdo || setId <= 0)
        return;
    const QString sheetsSql = QStringLiteral("Select ID, Name From GZ_GZZT Where ZTID=? Order By GZYear, GZMonth, ID");
    if (const auto sheets = gDbAdo->OpenRsParams(sheetsSql, {setId})) {
        QString key = kImpSetGZZT;
        lwlists::FillComboByRs(cmbGZZT, *sheets, QStringLiteral("Name"), key, true);
    } else {
        mdlFile::SaveErrorLog(this, QStringLiteral("cmbZT_Click"), sheetsSql, gDbAdo->GetLastError());
    }
    // Only TypeF 0 items are listed. Failed reads here are logged, not shown.
    const QString itemsSql = QStringLiteral("Select * From GZ_ZTDetail Where TypeF=0 And ObjID=? Order By OrderNo, ID");
    if (const auto items = gDbAdo->OpenRsParams(itemsSql, {setId}))
        mdlGridEx::LoadGridByRs(grdPage, items, true, 0, false);
    else
        mdlFile::SaveErrorLog(this, QStringLiteral("cmbZT_Click"), itemsSql, gDbAdo->GetLastError());
}

void dlgImpSet::tbrTop_ButtonClick(const QString &key)
{
    const QString k = key.toLower();
    try {
        if (k == QLatin1String("ok")) {
            // Without a chosen sheet, the dialog stays open with focus on the sheet list.
            if (cmbGZZT->currentIndex() < 0) {
                lw::MsgBox(QStringLiteral("请选择要导入的工资帐套！"), lw::vbExclamation);
                cmbGZZT->setFocus();
                return;
            }
            mlngGZZTID = cmbGZZT->currentData().toInt();
            mRet = 1;
            // Hidden rather than closed, so closeEvent does not run now. The caller reads mRet and
            // mlngGZZTID afterwards, and the destructor's Form_Unload saves.
            hide();
        } else if (k == QLatin1String("cancel") || k == QLatin1String("exit")) {
            mRet = 2;
            // close() runs closeEvent, which saves the position and the chosen type.
            close();
        }
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(this, QStringLiteral("tbrTop_ButtonClick"), key, QString::fromUtf8(e.what()));
    }
}

QMenu *dlgImpSet::ShowPopupMenu()
{
    auto *menu = new QMenu(this);
    menu->addAction(QStringLiteral("选择所有"))->setData(2);
    menu->addAction(QStringLiteral("取消所有选择"))->setData(3);
    menu->addAction(QStringLiteral("显示隐藏列"))->setData(4);
    return menu;
}

void dlgImpSet::CmdBars_Execute(int id)
{
    try {
        // Ids 2 and 3 set or clear the IsUse column of the grid's rows, and id 4 opens the grid's
        // column settings.
        if (id == 2 || id == 3) {
            mdlHotel::SelectGridByCol(grdPage, id == 2 ? QStringLiteral("selall") : QStringLiteral("unselall"),
                                      QStringLiteral("IsUse"));
        } else if (id == 4) {
            dlgGridSet d(QApplication::activeWindow());
            d.Init(grdPage, m_gridType, 0, nullptr);
            d.exec();
        }
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(QStringLiteral("mdlPublic"), QStringLiteral("ShowPopupMenu"), QString::number(id),
                              QString::fromUtf8(e.what()));
    }
}

void dlgImpSet::Form_Unload()
{
    // Both the destructor and closeEvent call this, and only the first call after Form_Load saves.
    if (!m_loaded)
        return;
    m_loaded = false;
    mdlReg::SaveFormPosEx(this, mstrCurTypeID);
    mdlReg::SetRegSetting(kImpSetZT, cmbZT->currentIndex());
}

void dlgImpSet::closeEvent(QCloseEvent *event)
{
    Form_Unload();
    QDialog::closeEvent(event);
}
