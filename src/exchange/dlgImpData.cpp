/*
 * A record import dialog with one shared instance. A chosen workbook, database file or CSV file is
 * read into the preview grid grdTbl, whose row 1 maps each column to a field. Init, InitEx and
 * InitTree set the target: records in a table with a group, lines for the caller's grid, or tree
 * entries. Import checks the chosen rows with CheckRows, then either copies them into the caller's
 * grid or writes them with WriteRecords or WritePropRows, and loads new records back into that
 * grid. The flag importRunning blocks closing, cancelling and a second import while a write runs.
 * Options are restored in the constructor and saved in the destructor.
 */
#include "exchange/dlgImpData.h"

#include "bills/editor/dlgOrder.h"
#include "bills/mdlJxcGuards.h"
#include "core/mdlAccountDb.h"
#include "core/mdlFile.h"
#include "core/mdlFilePaths.h"
#include "core/mdlReg.h"
#include "core/mdlRegPos.h"
#include "core/mdlSession.h"
#include "core/mdlSettings.h"
#include "core/mdlSystemProgress.h"
#include "exchange/clsExcel.h"
#include "exchange/ImpPreview.h"
#include "exchange/ImpWriter.h"
#include "grid/mdlGridLoad.h"
#include "grid/mdlGridMove.h"
#include "hospitality/mdlHotelGrid.h"
#include "lists/mdlSystemColumnLists.h"
#include "lists/mdlSystemGroupPerm.h"
#include "platform/db/Quarrydb11.h"
#include "platform/ui/DialogHub.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "records/browser/RecordListSql.h"
#include "startup/mdlSystemParm.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// The one dialog the program reuses. The QPointer becomes null when the dialog, which deletes
// itself on close, is destroyed, so SharedOrNew then builds a new one.
QPointer<dlgImpData> &sharedImport()
{
    static QPointer<dlgImpData> dlg;
    return dlg;
}

// True only while runWriter is writing. closeEvent, reject, ProcCancel, Exit and importLines check
// it; guarded clears it if an exception escapes.
bool &importRunning()
{
    static bool running = false;
    return running;
}

// The order must match the boxes arrays in the constructor and saveSettings, which read and write
// these keys by position. chkImpCol is not among them, so it starts unchecked in every new dialog.
const char *kOptionNames[] = {"chkCheck", "chkCheckName", "chkCodeAuto", "chkDftDate", "chkAutoGroup", "chkImpRowPos"};

QString optionKey(const char *name)
{
    // For example, "chkCheck" gives the registry key "dlgImpDatachkCheck".
    return QStringLiteral("dlgImpData") + QString::fromLatin1(name);
}

} // namespace

dlgImpData::dlgImpData(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgImpData"));
    setWindowTitle(QStringLiteral("导入记录"));
    // Closing deletes the dialog; the destructor then saves the options and the window position.
    setAttribute(Qt::WA_DeleteOnClose);
    auto *root = new QVBoxLayout(this);
    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("tbrTop"));
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // An import error is shown and logged but leaves the preview as loaded (clearOnError false),
    // so the rows can be corrected and imported again.
    actImport = bar->addAction(QStringLiteral("导入"), this,
                               [this] { guarded("ProcImpData", false, [this] { tbrTop_ButtonClick(QStringLiteral("Import")); }); });
    bar->addAction(QStringLiteral("取消"), this, [this] { tbrTop_ButtonClick(QStringLiteral("Cancel")); });
    bar->addAction(QStringLiteral("退出"), this, [this] { tbrTop_ButtonClick(QStringLiteral("Exit")); });
    root->addWidget(bar);

    // Every caption carries its control name: the interface texts find their items by it.
    const auto named = [](QWidget *w, const char *name) { w->setObjectName(QString::fromLatin1(name)); };
    auto *source = new QGroupBox(QStringLiteral("数据源"), this);
    named(source, "fraSource");
    auto *srcLay = new QGridLayout(source);
    auto *kinds = new QButtonGroup(this);
    const char16_t *kindCaptions[] = {u"&1.电子表格(*.xlsx;*.xls)", u"&2.数据库文件(*.db;*.mdb)", u"&3.CSV 文件(.csv)"};
    auto *kindRow = new QHBoxLayout;
    for (int i = 0; i < 3; ++i) {
        optDbType[i] = new QRadioButton(QString::fromUtf16(kindCaptions[i]), source);
        named(optDbType[i], "optDbType");
        // The button id equals the array index that dbType returns and that loadImpFileNow uses to
        // check the detected kind.
        kinds->addButton(optDbType[i], i);
        kindRow->addWidget(optDbType[i]);
    }
    kindRow->addStretch(1);
    srcLay->addLayout(kindRow, 0, 0, 1, 4);
    auto *lblFile = new QLabel(QStringLiteral("从文件导入："), source);
    named(lblFile, "lblFile");
    srcLay->addWidget(lblFile, 1, 0);
    txtFile = new QLineEdit(source);
    txtFile->setObjectName(QStringLiteral("txtFile"));
    srcLay->addWidget(txtFile, 1, 1);
    auto *cmdBrow = new QPushButton(QStringLiteral("..."), source);
    named(cmdBrow, "cmdBrow");
    cmdBrow->setFixedWidth(40);
    srcLay->addWidget(cmdBrow, 1, 2);
    auto *cmdBrowEx = new QPushButton(QStringLiteral("重新载入"), source);
    named(cmdBrowEx, "cmdBrowEx");
    // Enter in the file box opens the file; it must not press a button as well.
    cmdBrow->setAutoDefault(false);
    cmdBrowEx->setAutoDefault(false);
    srcLay->addWidget(cmdBrowEx, 1, 3);
    auto *lblSheet = new QLabel(QStringLiteral("工作表："), source);
    named(lblSheet, "lblSheet");
    srcLay->addWidget(lblSheet, 2, 0);
    cmbSheet = new QComboBox(source);
    cmbSheet->setObjectName(QStringLiteral("cmbSheet"));
    srcLay->addWidget(cmbSheet, 2, 1, 1, 3);
    root->addWidget(source);

    grdTbl = new lw::ui::FlexGrid(this);
    grdTbl->setObjectName(QStringLiteral("grdTbl"));
    grdTbl->setEditable(1);
    // The preview starts empty, so Import stays off until a source fills it.
    lwexchange::ResetPreview(grdTbl);
    root->addWidget(grdTbl, 1);
    // The grid keeps Escape for itself (it cancels a cell's edit there): the dialog takes it from the grid
    // and from the table inside it that holds the focus.
    grdTbl->installEventFilter(this);
    // The inner table gets the filter too, because key presses reach the widget that holds the
    // focus and not the grid frame.
    if (QWidget *inner = grdTbl->focusProxy())
        inner->installEventFilter(this);

    auto *opts = new QGridLayout;
    lblGroup = new QLabel(QStringLiteral("请选择导入组"), this);
    cmbGroup = new QComboBox(this);
    cmbGroup->setObjectName(QStringLiteral("cmbGroup"));
    chkAutoGroup = new QCheckBox(QStringLiteral("自动匹配分组"), this);
    chkCheck = new QCheckBox(QStringLiteral("编码相同时弹出提示"), this);
    chkCheckName = new QCheckBox(QStringLiteral("名称相同时弹出提示"), this);
    chkCodeAuto = new QCheckBox(QStringLiteral("根据编码自动填充信息"), this);
    chkDftDate = new QCheckBox(QStringLiteral("日期为空时默认为当前日期"), this);
    chkImpCol = new QCheckBox(QStringLiteral("编码相同时合并导入内容"), this);
    chkImpRowPos = new QCheckBox(QStringLiteral("导入内容插入到选定行之后"), this);
    named(lblGroup, "lblGroup");
    named(chkAutoGroup, "chkAutoGroup");
    named(chkCheck, "chkCheck");
    named(chkCheckName, "chkCheckName");
    named(chkCodeAuto, "chkCodeAuto");
    named(chkDftDate, "chkDftDate");
    named(chkImpCol, "chkImpCol");
    named(chkImpRowPos, "chkImpRowPos");
    opts->addWidget(lblGroup, 0, 0);
    opts->addWidget(cmbGroup, 0, 1);
    opts->addWidget(chkAutoGroup, 0, 2);
    opts->addWidget(chkCheck, 1, 0);
    opts->addWidget(chkCheckName, 1, 1);
    opts->addWidget(chkCodeAuto, 1, 2);
    opts->addWidget(chkDftDate, 2, 0);
    opts->addWidget(chkImpCol, 2, 1);
    opts->addWidget(chkImpRowPos, 2, 2);
    auto *range = new QHBoxLayout;
    auto *lblRang = new QLabel(QStringLiteral("范围："), this);
    named(lblRang, "lblRang");
    range->addWidget(lblRang);
    auto *ranges = new QButtonGroup(this);
    optRang[0] = new QRadioButton(QStringLiteral("全部行"), this);
    optRang[1] = new QRadioButton(QStringLiteral("选定行"), this);
    for (int i = 0; i < 2; ++i) {
        named(optRang[i], "optRang");
        ranges->addButton(optRang[i], i);
        range->addWidget(optRang[i]);
    }
    range->addStretch(1);
    opts->addLayout(range, 3, 0, 1, 3);
    root->addLayout(opts);

    connect(cmdBrow, &QPushButton::clicked, this, [this] { guarded("cmdBrow_Click", true, [this] { cmdBrow_Click(); }); });
    connect(cmdBrowEx, &QPushButton::clicked, this, [this] { LoadImpFile(1); });
    // A path typed or pasted into the box opens with Enter, as one chosen with the button.
    connect(txtFile, &QLineEdit::returnPressed, this, [this] { LoadImpFile(0); });
    connect(cmbSheet, &QComboBox::activated, this, [this](int) { guarded("cmbSheet_Click", true, [this] { cmbSheet_Click(); }); });
    // A group the user picks is kept in mlngGroupID; runWriter still reads the combo's current
    // item while the combo is visible.
    connect(cmbGroup, &QComboBox::activated, this, [this](int i) { mlngGroupID = cmbGroup->itemData(i).toInt(); });
    // Automatic grouping takes the group from each row, so manual choice is turned off while it is
    // on.
    connect(chkAutoGroup, &QCheckBox::toggled, this, [this](bool on) { cmbGroup->setEnabled(!on); });
    connect(grdTbl, &lw::ui::FlexGrid::beforeEdit, this, [this](int r, int, bool *cancel) {
        // Row 0 is never edited.
        if (r == 0) {
            *cancel = true;
            return;
        }
        // The mapping row chooses among the fields; the data rows may be corrected by hand.
        grdTbl->setComboList(r == 1 ? mstrFieldList : QString());
    });
    connect(grdTbl, &lw::ui::FlexGrid::validateEdit, this, [this](int r, int c, bool *) {
        // Only a change in the mapping row is applied, by recording the column's chosen field
        // against mdicField. An error here keeps the preview.
        if (r == 1)
            guarded("grdTbl_ValidateEdit", false, [&] { lwexchange::ApplyMappingChoice(grdTbl, mdicField, c, grdTbl->editText()); });
    });
    // Closing the drop-down commits the choice at once, so validateEdit runs without a further key
    // press.
    connect(grdTbl, &lw::ui::FlexGrid::comboCloseUp, this, [](int, int, bool *finish) { *finish = true; });

    // Form load: the remembered kind, range and options.
    const int kind = mdlReg::GetRegSetting(QStringLiteral("ImportDataDbType"), 0).toInt();
    // A stored kind outside 0 to 2 falls back to the workbook option.
    optDbType[kind >= 0 && kind < 3 ? kind : 0]->setChecked(true);
    const int rang = mdlReg::GetRegSetting(QStringLiteral("ImportDataRang"), 0).toInt();
    // Any stored value except 1 means all rows.
    optRang[rang == 1 ? 1 : 0]->setChecked(true);
    QCheckBox *boxes[] = {chkCheck, chkCheckName, chkCodeAuto, chkDftDate, chkAutoGroup, chkImpRowPos};
    for (int i = 0; i < 6; ++i)
        boxes[i]->setChecked(mdlReg::GetRegSetting(optionKey(kOptionNames[i]), 0).toInt() != 0);
    cmbGroup->setEnabled(!chkAutoGroup->isChecked());
    // Import stays off until a source has been read into the preview.
    actImport->setEnabled(false);
    resize(900, 620);
}

dlgImpData::~dlgImpData()
{
    // Runs for each destroyed dialog, including the one closed with WA_DeleteOnClose, so the last
    // options carry over to the next dialog.
    saveSettings();
}

dlgImpData *dlgImpData::Shared()
{
    return sharedImport();
}

dlgImpData *dlgImpData::SharedOrNew(QWidget *parent)
{
    // A new dialog is made only when none is alive; when one exists the parent argument is
    // ignored.
    if (!sharedImport())
        sharedImport() = new dlgImpData(parent);
    return sharedImport();
}

bool dlgImpData::Running()
{
    return importRunning();
}

void dlgImpData::saveSettings()
{
    mdlReg::SetRegSetting(QStringLiteral("ImportDataFile"), txtFile->text());
    mdlReg::SetRegSetting(QStringLiteral("ImportDataRang"), optRang[0]->isChecked() ? 0 : 1);
    QCheckBox *boxes[] = {chkCheck, chkCheckName, chkCodeAuto, chkDftDate, chkAutoGroup, chkImpRowPos};
    for (int i = 0; i < 6; ++i)
        mdlReg::SetRegSetting(optionKey(kOptionNames[i]), boxes[i]->isChecked() ? 1 : 0);
    mdlReg::SetRegSetting(QStringLiteral("ImportDataDbType"), dbType());
    // The window position is stored under the grid type, matching LoadFormPosEx in initCommon, so
    // each kind of list keeps its own position.
    mdlReg::SaveFormPosEx(this, QString::number(mlngGridType));
}

void dlgImpData::closeEvent(QCloseEvent *event)
{
    // A close during a write is refused, so the preview and grid stay alive until the write ends.
    if (importRunning()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

int dlgImpData::dbType() const
{
    for (int i = 0; i < 3; ++i)
        if (optDbType[i]->isChecked())
            return i;
    // 0 when no option is checked, which then counts as a workbook.
    return 0;
}

void dlgImpData::initCommon(int lngGridType, bool withNone)
{
    // Shared setup for the three Init variants. The field dictionary is rebuilt each time, because
    // a shared dialog may have served another grid type before.
    ModalResult = 2;
    mlngGridType = lngGridType;
    mdicField.Clear();
    const QString list = mdlSystem::LoadGridDispToDic(lngGridType, mdicField, QStringLiteral("Caption"));
    // With withNone the list starts with a "无" choice, so a column can be left unmapped; InitEx
    // and InitTree offer fields only.
    mstrFieldList = withNone ? QStringLiteral("无") + list : list;
    mdlReg::LoadFormPosEx(this, QString::number(lngGridType));
}

void dlgImpData::Init(QWidget *frmP, int lngParentID, int lngGridType, const QString &strTableGroup,
                      const QString &strTable, lw::ui::FlexGrid *grid, const QString &strCaption, int lImpType)
{
    initCommon(lngGridType, true);
    mlngParentID = lngParentID;
    // The group starts as the parent id; loadGroups selects it in the combo when it is listed.
    mlngGroupID = lngParentID;
    mfrmParent = frmP;
    mstrTableGroup = strTableGroup;
    mstrTable = strTable;
    mlngImpType = lImpType;
    mgrdParent = grid;
    mbTreeMode = 0;
    mstrField.clear();
    mstrCaption = strCaption;
    setWindowTitle(strCaption.isEmpty() ? QStringLiteral("导入记录") : QStringLiteral("导入记录[") + strCaption + u']');
    lblGroup->setVisible(true);
    cmbGroup->setVisible(true);
    chkAutoGroup->setVisible(true);
    loadGroups();
}

// Prepares an import of lines into the caller's grid (mlngImpType 1) without group controls. A
// non-empty strField later routes the lines to the bar-code import when the parent is a dlgOrder.
void dlgImpData::InitEx(QWidget *frmP, lw::ui::FlexGrid *grid, int lngGridType, const QString &strTable, int lObjID,
                        const QString &strField)
{
    initCommon(lngGridType, false);
    mfrmParent = frmP;
    mgrdParent = grid;
    mlngImpType = 1;
    mbTreeMode = 0;
    mstrField = strField;
    mstrTable = strTable;
    mlngObjID = lObjID;
    mstrTableGroup.clear();
    setWindowTitle(QStringLiteral("导入记录"));
    lblGroup->setVisible(false);
    cmbGroup->setVisible(false);
    chkAutoGroup->setVisible(false);
}

// Prepares a database import in tree mode with no caller grid, so nothing is loaded back and the
// result asks the user to reload the window.
void dlgImpData::InitTree(QWidget *frmP, QWidget *, int lngGridType, const QString &strTable, int listId)
{
    initCommon(lngGridType, false);
    // The list the entries belong to; never what an earlier use of the shared dialog left behind.
    mlngParentID = listId;
    mlngGroupID = listId;
    mfrmParent = frmP;
    mgrdParent = nullptr;
    mstrTable = strTable;
    mlngImpType = 1;
    mbTreeMode = 1;
    mstrTableGroup.clear();
    setWindowTitle(QStringLiteral("导入记录"));
    lblGroup->setVisible(false);
    cmbGroup->setVisible(false);
    chkAutoGroup->setVisible(false);
}

void dlgImpData::loadGroups()
{
    cmbGroup->clear();
    // The group table name is concatenated into the SQL text, so only a plain name is read;
    // without a group table or an open database the combo stays empty.
    if (mstrTableGroup.isEmpty() || !lwrecords::IsPlainName(mstrTableGroup) || !gDbAdo)
        return;
    QString sql = QStringLiteral("Select ID, Name From ") + mstrTableGroup;
    const QString lower = mstrTableGroup.toLower();
    // These four group tables are filtered by the user's group permissions; other tables list
    // every group.
    if (lower == QLatin1String("pub_cusgroup") || lower == QLatin1String("equip_group") || lower == QLatin1String("mem_group")
        || lower == QLatin1String("ht_group")) {
        const QString filter = mdlSystem::GetGroupPermSql(mstrTableGroup, QStringLiteral("ID"), 0, 0, 0);
        if (!filter.isEmpty())
            sql += QStringLiteral(" Where ") + filter;
    }
    sql += QStringLiteral(" Order By OrderNo");
    auto rs = gDbAdo->OpenRs(sql);
    while (rs && !rs->IsEOF()) {
        cmbGroup->addItem(rs->Text(QStringLiteral("Name")), rs->Value(QStringLiteral("ID")).toInt());
        rs->MoveNext();
    }
    // When the parent's group is not listed, the combo keeps the first item that adding selected.
    for (int i = 0; i < cmbGroup->count(); ++i) {
        if (cmbGroup->itemData(i).toInt() == mlngParentID) {
            cmbGroup->setCurrentIndex(i);
            break;
        }
    }
}

void dlgImpData::cmdBrow_Click()
{
    QString folder = QFileInfo(txtFile->text()).absolutePath();
    // An empty box starts the search in the default output folder instead of in the folder of a
    // relative empty path.
    if (txtFile->text().trimmed().isEmpty())
        folder = gDftPathOutput;
    // The filter key follows the chosen kind; loadImpFileNow may still switch the kind to the
    // file's own.
    QString key = dbType() == 0 ? QStringLiteral("xls") : dbType() == 1 ? QStringLiteral("mdb") : QStringLiteral("csv");
    const QString chosen = mdlFile::ShowOpenFileDlg(folder + u'/', key, false, folder);
    txtFile->setText(QDir::toNativeSeparators(chosen));
    // An empty result makes loadImpFileNow stop after turning Import off.
    LoadImpFile(0);
}

void dlgImpData::LoadImpFile(int lMode)
{
    // lMode 0 comes from browsing or Enter and reads the first shown sheet by name; lMode 1 comes
    // from the reload button and reads it by number with FillTableEx.
    guarded("LoadImpFile", true, [&] { loadImpFileNow(lMode); });
}

// Runs fn and turns an exception into a logged error and a message, returning false. clearOnError
// also empties the preview and turns Import off, for failures while reading a source.
bool dlgImpData::guarded(const char *procedure, bool clearOnError, const std::function<void()> &fn)
{
    try {
        fn();
        return true;
    } catch (const std::exception &e) {
        // The database is not touched by a failed reading; a failed run has rolled back already.
        importRunning() = false;
        mdlFile::SaveErrorLog(this, QString::fromLatin1(procedure), txtFile->text(), QString::fromUtf8(e.what()));
        if (clearOnError) {
            lwexchange::ResetPreview(grdTbl);
            actImport->setEnabled(false);
        }
        lw::MsgBox(QStringLiteral("操作未能完成：%1\r请检查文件内容后重试，错误已记入日志。").arg(QString::fromUtf8(e.what())),
                   lw::vbExclamation);
        return false;
    }
}

void dlgImpData::refuseSource(const QString &why)
{
    lwexchange::ResetPreview(grdTbl);
    actImport->setEnabled(false);
    lw::MsgBox(why, lw::vbExclamation);
}

bool dlgImpData::previewHasColumns()
{
    // With one column or none there is nothing to map, so the source is refused and Import stays
    // off.
    if (grdTbl->cols() > 1)
        return true;
    refuseSource(QStringLiteral("无数据内容可导入！      "));
    return false;
}

void dlgImpData::loadImpFileNow(int lMode)
{
    actImport->setEnabled(false);
    const QString path = QDir::fromNativeSeparators(txtFile->text().trimmed());
    if (path.isEmpty())
        return;
    // While the list is rebuilt, cmbSheet_Click returns at once so that no half-built list is
    // read.
    m_loadingSheets = true;
    cmbSheet->clear();
    m_loadingSheets = false;
    if (!QFileInfo(path).isFile()) {
        refuseSource(QStringLiteral("文件不存在【%1】，请检查文件路径！").arg(QDir::toNativeSeparators(path)));
        return;
    }
    // The kind of source is the file's own, whichever option was on: a workbook is never read as text.
    const int kind = lwexchange::DetectSourceKind(path, dbType());
    optDbType[kind]->setChecked(true);
    if (auto *label = findChild<QLabel *>(QStringLiteral("lblSheet")))
        label->setText(kind == lwexchange::kSourceCsv ? QStringLiteral("文本编码：") : QStringLiteral("工作表："));
    if (kind == lwexchange::kSourceCsv) {
        loadCsv(path, lwexchange::kCsvAuto);
        return;
    }
    QStringList parts;
    QList<bool> hidden;
    QString why;
    if (!lwexchange::ListSourceParts(path, kind, &parts, &why, &hidden)) {
        refuseSource(why);
        return;
    }
    // When the part list is empty for a workbook, the sheet names are read with clsExcel instead.
    if (parts.isEmpty() && kind == lwexchange::kSourceExcel)
        parts = sheetsByWorkbook(path);
    if (parts.isEmpty()) {
        refuseSource(kind == lwexchange::kSourceExcel ? QStringLiteral("工作簿中没有工作表，无数据内容可导入！")
                                                      : QStringLiteral("数据库文件中没有可导入的表！"));
        return;
    }
    // The first sheet the workbook shows; a hidden one only when all are hidden.
    int first = 0;
    for (int i = 0; i < parts.size(); ++i)
        if (!hidden.value(i, false)) {
            first = i;
            break;
        }
    m_loadingSheets = true;
    // A hidden sheet is marked, so the user knows why Excel does not show it; the item keeps its name.
    for (int i = 0; i < parts.size(); ++i)
        cmbSheet->addItem(hidden.value(i, false) ? parts.at(i) + QStringLiteral("（隐藏）") : parts.at(i), parts.at(i));
    cmbSheet->setCurrentIndex(first);
    m_loadingSheets = false;
    // The reload path reads by sheet number, marks the source rows and matches with mode 1; the
    // normal path reads by name and matches with mode 0.
    if (kind == lwexchange::kSourceExcel && lMode == 1) {
        FillTableEx(first, path);
        return;
    }
    cmbSheet_Click();
}

bool dlgImpData::loadCsv(const QString &path, int encoding)
{
    // A file that cannot be opened gives empty bytes, which the encoding guess and the reader then
    // handle.
    QFile f(path);
    QByteArray bytes;
    if (f.open(QIODevice::ReadOnly))
        bytes = f.readAll();
    bool certain = true;
    // A chosen encoding is used as given; only the automatic case guesses and may report that it
    // is unsure.
    const int used = encoding == lwexchange::kCsvAuto ? lwexchange::GuessCsvEncoding(bytes, &certain) : encoding;
    m_loadingSheets = true;
    // The encoding list is filled once after loadImpFileNow has cleared it, so a reread in another
    // encoding keeps the list.
    if (cmbSheet->count() == 0) {
        cmbSheet->addItem(QStringLiteral("UTF-8"), int(lwexchange::kCsvUtf8));
        cmbSheet->addItem(QStringLiteral("GB18030（GBK）"), int(lwexchange::kCsvGb18030));
        cmbSheet->addItem(QStringLiteral("UTF-16"), int(lwexchange::kCsvUtf16));
    }
    cmbSheet->setCurrentIndex(cmbSheet->findData(used));
    m_loadingSheets = false;
    if (encoding == lwexchange::kCsvAuto) {
        // A file whose lines do not split at commas but at another mark (Excel in many countries saves
        // with semicolons): say so and let the user take that mark.
        m_csvSeparator = u',';
        const QChar found = lwexchange::GuessCsvSeparator(lwexchange::DecodeCsv(bytes, used));
        if (found != u',') {
            const QString name = found == u';' ? QStringLiteral("分号（;）")
                               : found == u'\t' ? QStringLiteral("制表符（Tab）")
                                                 : QStringLiteral("竖线（|）");
            if (lw::MsgBox(QStringLiteral("文件中的行没有用逗号分成多列，但各行都含有%1。\r是否按%1分列？").arg(name),
                           lw::vbYesNo | lw::vbQuestion)
                == lw::vbYes)
                m_csvSeparator = found;
        }
    }
    QString why;
    lw::WaitCursor wait;
    const bool ok = lwexchange::ReadSourceIntoPreview(
        grdTbl, path, lwexchange::kSourceCsv, QString(), 0, true, &why,
        [](int) { QApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }, used, m_csvSeparator);
    // The wait cursor is restored before any message box is shown.
    wait.restore();
    if (!ok) {
        refuseSource(why);
        return false;
    }
    if (!previewHasColumns())
        return false;
    grdTbl->autoSize(1, grdTbl->cols() - 1);
    actImport->setEnabled(true);
    // A new preview has not been imported, so reject asks before discarding it.
    m_loadImported = false;
    // When the encoding was a guess, the user is told which one was used and where to change it.
    if (!certain)
        lw::MsgBox(QStringLiteral("无法确定文件的文字编码，已按 %1 读取。\r如预览中的文字不对，请在“文本编码”中改选另一种编码。")
                       .arg(cmbSheet->currentText()),
                   lw::vbInformation);
    return true;
}

QStringList dlgImpData::sheetsByWorkbook(const QString &path)
{
    QStringList names;
    clsExcel book;
    if (book.OpenExcelBook(path, false)) {
        // Sheets are numbered from 1 up to SheetCount.
        for (int i = 1; i <= book.SheetCount(); ++i)
            names.append(book.SheetName(i));
        // Only read: nothing to write back.
        book.CloseExcel(false);
    }
    return names;
}

void dlgImpData::cmbSheet_Click()
{
    // Skipped while the list is rebuilt or empty.
    if (m_loadingSheets || cmbSheet->currentIndex() < 0)
        return;
    if (dbType() == lwexchange::kSourceCsv) {
        // The list holds the text encodings: the file is read again in the one chosen.
        loadCsv(QDir::fromNativeSeparators(txtFile->text().trimmed()), cmbSheet->currentData().toInt());
        return;
    }
    const QVariant name = cmbSheet->currentData();
    // The item data holds the bare sheet or table name; the shown text is used only for an item
    // without data.
    if (FillTable(name.isValid() ? name.toString() : cmbSheet->currentText()))
        ProcAutoMatch(0);
}

void dlgImpData::ProcAutoMatch(int lMode)
{
    lwexchange::AutoMatch(grdTbl, mdicField, lMode);
}

void dlgImpData::ProcSetColKey()
{
    lwexchange::SetColKeys(grdTbl, mdicField);
}

bool dlgImpData::FillTable(const QString &sTable)
{
    const QString path = QDir::fromNativeSeparators(txtFile->text().trimmed());
    QString why;
    lw::WaitCursor wait;
    const bool ok = lwexchange::ReadSourceIntoPreview(grdTbl, path, dbType(), sTable, cmbSheet->currentIndex(), true, &why,
                                                      [](int) { QApplication::processEvents(QEventLoop::ExcludeUserInputEvents); });
    wait.restore();
    if (!ok) {
        refuseSource(why);
        return false;
    }
    if (!previewHasColumns())
        return false;
    // Each column's cell in row 1 gets the mapping colour, so the row to choose fields in stands
    // out.
    for (int c = 1; c < grdTbl->cols(); ++c)
        grdTbl->setCell(lw::ui::FlexCellProp::BackColor, 1, c, QVariant(lwexchange::kMappingRowColour));
    grdTbl->autoSize(1, grdTbl->cols() - 1);
    actImport->setEnabled(true);
    m_loadImported = false;
    return true;
}

bool dlgImpData::FillTableEx(int iSheetNumber, const QString &strFile)
{
    QString why;
    lw::WaitCursor wait;
    const bool ok = lwexchange::ReadSourceIntoPreview(grdTbl, strFile, lwexchange::kSourceExcel, QString(), iSheetNumber,
                                                      false, &why,
                                                      [](int) { QApplication::processEvents(QEventLoop::ExcludeUserInputEvents); });
    wait.restore();
    if (!ok) {
        refuseSource(why);
        return false;
    }
    // A sheet without any row (not even titles) leaves nothing to map: the import stays off.
    if (grdTbl->rows() <= 2 || grdTbl->cols() <= 1) {
        refuseSource(QStringLiteral("无数据内容可导入！      "));
        return false;
    }
    lwexchange::MarkSourceRows(grdTbl);
    grdTbl->autoSize(1, grdTbl->cols() - 1);
    ProcAutoMatch(1);
    actImport->setEnabled(true);
    m_loadImported = false;
    return true;
}

void dlgImpData::tbrTop_ButtonClick(const QString &key)
{
    // Keys match case-insensitively; Exit does nothing while a write runs.
    const QString k = key.toLower();
    if (k == QLatin1String("import"))
        ProcImpData();
    else if (k == QLatin1String("cancel"))
        ProcCancel();
    else if (k == QLatin1String("exit") && !importRunning()) {
        ModalResult = 2;
        close();
    }
}

void dlgImpData::ProcCancel()
{
    if (importRunning())
        return;
    // Only hides: the dialog is neither closed nor deleted, so Shared still returns it with its
    // preview.
    hide();
    ModalResult = 2;
}

bool dlgImpData::ProcImpData()
{
    const bool allRows = optRang[0]->isChecked();
    // Data rows start at row 2.
    const int loaded = grdTbl->rows() - 2;
    // The selection is taken before importLines, which may change the grid's selection.
    const QList<int> chosen = allRows ? QList<int>() : lwexchange::RowsToImport(grdTbl, false);
    if (!importLines())
        return false;
    // Rows left out of a selection are still only loaded; a file written whole leaves nothing to abandon.
    if (allRows || chosen.size() >= loaded)
        m_loadImported = true;
    return true;
}

bool dlgImpData::importLines()
{
    if (importRunning()) {
        lw::MsgBox(QStringLiteral("正在导入数据，请等本次导入完成！"), lw::vbExclamation);
        return false;
    }
    const QString empty = QStringLiteral("无数据内容可导入！      ");
    if (grdTbl->cols() <= 1) {
        lw::MsgBox(empty, lw::vbExclamation);
        return false;
    }
    const bool allRows = optRang[0]->isChecked();
    if (allRows && grdTbl->rows() <= 2) {
        lw::MsgBox(empty, lw::vbExclamation);
        return false;
    }
    QList<int> rows = lwexchange::RowsToImport(grdTbl, allRows);
    // With the selected-rows option, an empty selection is refused; with all rows, the earlier row
    // count check covers an empty preview.
    if (!allRows && rows.isEmpty()) {
        lw::MsgBox(QStringLiteral("请选定数据内容，再导入！      "), lw::vbExclamation);
        return false;
    }
    CalcParmDic groups;
    // The group dictionary is loaded only for automatic grouping with a group table; otherwise it
    // stays empty.
    if (chkAutoGroup->isChecked() && !mstrTableGroup.isEmpty())
        mdlSystem::LoadTableToDic(mstrTableGroup, groups);
    if (!lwexchange::AnyColumnMapped(grdTbl, mdicField)) {
        lw::MsgBox(QStringLiteral("请至少选定一列匹配，在第一行中下拉选择，再导入！      "), lw::vbExclamation);
        return false;
    }
    // Runs after the mapping check, so keys are set only when at least one column is mapped.
    ProcSetColKey();

    if (mlngImpType == 1 && !mbTreeMode) {
        // Goods lines into the caller's grid.
        if (!mgrdParent) {
            lw::MsgBox(QStringLiteral("导入的目标窗口已经关闭！"), lw::vbExclamation);
            return false;
        }
        if (allRows) {
            // Every data row is selected so that the copy takes them all, and row 1 is unselected
            // so the mapping row is never copied.
            for (int r = 2; r < grdTbl->rows(); ++r)
                grdTbl->setIsSelected(r, true);
        }
        grdTbl->setIsSelected(1, false);
        if (!mstrField.isEmpty()) {
            // With a field set and a dlgOrder as parent, the lines go to its bar-code import
            // instead of the general copy.
            if (auto *order = dynamic_cast<dlgOrder *>(mfrmParent.data())) {
                order->GridImpMtlByBarCode(grdTbl);
                QApplication::processEvents();
                return true;
            }
        }
        mdlHotel::GridCopySrcToDst(grdTbl, mgrdParent, chkCodeAuto->isChecked() ? 1 : 0, mstrTable, mlngObjID,
                                   chkImpRowPos->isChecked() ? 1 : 0, chkCheck->isChecked() ? 1 : 0);
        return true;
    }
    if (!gDbAdo) {
        lw::MsgBox(QStringLiteral("没有打开的账套，无法导入！"), lw::vbExclamation);
        return false;
    }
    // Type 2 writes property rows; every other type writes records with the group dictionary.
    return mlngImpType == 2 ? ProcImpProp(rows) : ProcInsDataEx(rows, groups);
}

bool dlgImpData::ProcInsDataEx(const QList<int> &rows, const CalcParmDic &groups)
{
    return runWriter(rows, &groups);
}

bool dlgImpData::ProcImpProp(const QList<int> &rows)
{
    return runWriter(rows, nullptr);
}

bool dlgImpData::runWriter(const QList<int> &rows, const CalcParmDic *groups)
{
    // A null groups pointer marks the property writer; runWriter uses this flag throughout.
    const bool props = groups == nullptr;
    lwexchange::ImportOptions o;
    o.checkCode = chkCheck->isChecked();
    o.checkName = chkCheckName->isChecked();
    o.defaultDate = chkDftDate->isChecked();
    o.merge = chkImpCol->isChecked();
    o.autoGroup = chkAutoGroup->isChecked();
    o.treeMode = mbTreeMode != 0;
    lwexchange::ImportTarget t;
    t.table = mstrTable;
    t.ownerTable = mstrTableGroup;
    // The visible group combo decides the group; when it is hidden the group comes from
    // mlngGroupID as the Init variants set it.
    t.groupId = cmbGroup->isVisible() && cmbGroup->currentIndex() >= 0 ? cmbGroup->currentData().toInt() : mlngGroupID;
    t.parentId = mlngParentID;
    t.required = requiredFields();
    t.uniqueName = !props && namesAreUnique();
    if (!props && !mbTreeMode) {
        // A new record starts as the entry form starts it: the user as its maker and handler, the user's
        // department; a new asset in the hands of the user's group.
        t.defaults = {{QStringLiteral("BillMan"), gCurUserName}, {QStringLiteral("EmpMan"), gCurUserName},
                      {QStringLiteral("DepartMent"), gCurUserDept}};
        // These two grid types replace the first set of defaults entirely, using the department
        // and group fields of an asset card.
        if (mlngGridType == 5101 || mlngGridType == 5106)
            t.defaults = {{QStringLiteral("BillMan"), gCurUserName}, {QStringLiteral("EmpMan"), gCurUserName},
                          {QStringLiteral("UseDepartMent"), gCurDeptName}, {QStringLiteral("DepartMent"), gCurGroupName},
                          {QStringLiteral("BGMan"), gCurGroupLeader}};
        // For 5101 and 6001 the defaults apply only where a row's cell is empty, and BarCode is
        // numbered in the format barCodeFormat returns.
        if (mlngGridType == 5101 || mlngGridType == 6001) {
            // The card form shows the user as handler, today as purchase date and the next free bar code
            // on every new card: an imported card gets them where its row gives none.
            t.emptyDefaults = {{QStringLiteral("EmpMan"), gCurUserName}, {QStringLiteral("BuyDate"), QDate::currentDate()}};
            t.numberedField = QStringLiteral("BarCode");
            t.numberedFormat = barCodeFormat();
        }
    }
    // Before anything is written: every cell that cannot be read by its field's kind, the rows the entry
    // form would refuse; No writes nothing.
    {
        // CheckRows writes nothing. It reports a blocking error, the number of empty rows and the
        // cells that do not fit their fields.
        const lwexchange::ImportCheck check = lwexchange::CheckRows(*gDbAdo, grdTbl, rows, t, !props, o);
        if (!check.error.isEmpty()) {
            lw::MsgBox(check.error, lw::vbExclamation);
            return false;
        }
        // When every chosen row is empty there is nothing to write, so the import stops before any
        // question is asked.
        if (check.emptyRows == rows.size()) {
            lw::MsgBox(QStringLiteral("无数据内容可导入！      "), lw::vbExclamation);
            return false;
        }
        if (check.problems > 0) {
            // User tables get their own wording about user names and permission groups.
            const bool users = lwexchange::IsUserTable(mstrTable) && !props;
            const QString q =
                QStringLiteral("以下%1处内容不能按字段导入：\r").arg(check.problems) + check.lines.join(u'\r')
                + QStringLiteral(
                    "\r\r继续导入时，不是数字的内容按其开头的数字（没有时为0）、不是日期的内容按空日期导入，")
                + (users ? QStringLiteral("必填内容为空、不是数字或日期或过长的行不导入，"
                                          "用户名或权限组不能使用的行不导入，编码重复的行加上后缀字母导入。")
                         : QStringLiteral("必填内容为空、不是数字或日期、超出资产卡片允许范围或过长的行不导入，"
                                          "编码或名称重复的行加上后缀字母导入。"))
                + QStringLiteral("\r是否继续导入？");
            if (lw::MsgBox(q, lw::vbYesNo | lw::vbQuestion) != lw::vbYes) {
                // The summary and count are set for the caller when the user declines to go on.
                mLastSummary = QStringLiteral("没有导入任何记录。");
                mLastImported = 0;
                return false;
            }
        }
    }
    // Passed to the writers for questions that arise during the write.
    auto ask = [](const QString &q) { return lw::MsgBox(q, lw::vbYesNo | lw::vbQuestion) == lw::vbYes; };
    // The flag and the disabled button block a second run and closing until the writer returns.
    importRunning() = true;
    mbInseting = true;
    actImport->setEnabled(false);
    lwexchange::ImportResult res;
    {
        mdlSystem::ProgressScope progress(QStringLiteral("正在导入数据！"));
        mdlSystem::ProgressTicker ticker(rows.size());
        lw::WaitCursor wait;
        auto tick = [&ticker](int done, int) { ticker.step(done); };
        res = props ? lwexchange::WritePropRows(*gDbAdo, grdTbl, rows, o, t, ask, tick)
                    : lwexchange::WriteRecords(*gDbAdo, grdTbl, rows, o, t, groups, ask, tick);
    }
    importRunning() = false;
    actImport->setEnabled(true);
    mLastSummary = res.Summary();
    // A failed run counts as nothing imported; otherwise both new and merged rows count.
    mLastImported = res.ok ? res.imported + res.merged : 0;
    if (!res.ok) {
        mdlFile::SaveErrorLog(this, props ? QStringLiteral("ProcImpProp") : QStringLiteral("ProcInsDataEx"), mstrTable,
                              res.error);
        lw::MsgBox(res.error, lw::vbExclamation);
        return false;
    }
    // The new rows into the caller's grid.
    if (!mbTreeMode && mgrdParent && res.imported > 0) {
        // Property rows: the caller's grid shows one owner's rows, so only those imported for it join it
        // (rows for other owners are stored and show on their owners' tabs).
        const bool oneOwner = mlngImpType == 2;
        // Rows from res.firstId on are read in ID order; for properties only those of the caller's
        // owner (ObjID = mlngParentID) are read.
        auto rs = oneOwner ? gDbAdo->OpenRsParams(QStringLiteral("Select * From ") + mstrTable
                                                      + QStringLiteral(" Where ID>=? And ObjID=? Order By ID"),
                                                  {res.firstId, mlngParentID})
                           : gDbAdo->OpenRsParams(QStringLiteral("Select * From ") + mstrTable
                                                      + QStringLiteral(" Where ID>=? Order By ID"),
                                                  {res.firstId});
        if (rs) {
            // Rows are inserted at the selected position only for records, with the option on and
            // a current row below the fixed rows; order numbers are then renumbered.
            const bool insert = mlngImpType != 2 && chkImpRowPos->isChecked() && mgrdParent->row() >= mgrdParent->fixedRows();
            mdlGridEx::LoadGridByRs(mgrdParent, rs, false, 0, false, insert ? 1 : 0);
            if (insert) {
                int first = 0, last = 0;
                QString table = mstrTable;
                mdlGridEx::RefreshOrderNo(mgrdParent, first, last, false, gDbAdo, table);
            }
        }
    }
    if (mlngImpType == 2) {
        // ownerIds and ownerCodes are read in pairs by index, one member total per owner.
        for (int i = 0; i < res.ownerIds.size(); ++i)
            mdlJxc::UpdateMemTotal(QStringLiteral("Mem_Pay"), res.ownerIds.at(i), res.ownerCodes.at(i));
    }
    QString text = mLastSummary;
    if (mbTreeMode)
        text += QStringLiteral("\r请退出后重新加载窗体！");
    lw::MsgBox(text, lw::vbInformation);
    // True only when at least one row was written or merged.
    return res.imported + res.merged > 0;
}

QList<QPair<QString, QString>> dlgImpData::requiredFields() const
{
    QList<QPair<QString, QString>> out;
    // Without the system database or a positive grid type there are no required fields.
    if (!gDbSys || mlngGridType <= 0)
        return out;
    auto rs = gDbSys->OpenRsParams(QStringLiteral("Select * From DBTblField Where GridType=? Order By ID"), {mlngGridType});
    while (rs && !rs->IsEOF()) {
        const QString field = rs->Text(QStringLiteral("Code")).trimmed();
        // Only fields with NotNull "1" count. A field listed twice under different case is kept
        // once with its first title, so "Code" and "code" give one entry.
        if (rs->Text(QStringLiteral("NotNull")).trimmed() == QLatin1String("1") && !field.isEmpty()) {
            bool known = false;
            for (const auto &f : out)
                known = known || f.first.compare(field, Qt::CaseInsensitive) == 0;
            if (!known)
                out.append({field, rs->Text(QStringLiteral("Title")).trimmed()});
        }
        rs->MoveNext();
    }
    return out;
}

QString dlgImpData::barCodeFormat() const
{
    // As the entry form numbers bar codes: the type's number format when it is all digits, else eight.
    QString format;
    if (gDbSys && mlngGridType > 0)
        if (auto rs = gDbSys->OpenRsParams(QStringLiteral("Select Format From DBTblList Where GridType=?"), {mlngGridType});
            rs && !rs->IsEOF())
            format = rs->Text(QStringLiteral("Format")).trimmed();
    bool numeric = false;
    // For example, "000000" is all digits and is kept; "ABC-0000" or an empty format gives
    // "00000000".
    format.toLongLong(&numeric);
    return numeric ? format : QStringLiteral("00000000");
}

bool dlgImpData::namesAreUnique() const
{
    // The lists whose entry form refuses a repeated value: the columns named in the list's own parameter
    // (customers by default their code, name and contact numbers).
    static const char *const lists[] = {"pub_cusgroup", "rs_empgroup", "pub_vengroup", "ht_group", "equip_group", "pub_cjgroup",
                                        "sys_ugroup"};
    const QString group = mstrTableGroup.toLower();
    bool checked = false;
    for (const char *l : lists)
        checked = checked || group == QLatin1String(l);
    // Lists outside these group tables never enforce unique names.
    if (!checked)
        return false;
    // Only the customer list has a default column list; the others rely on the stored parameter
    // alone.
    const QString dft = group == QLatin1String("pub_cusgroup") ? QStringLiteral("Code|Name|QQ|MobileTel|Phone|CorpWebUrl") : QString();
    // The parameter "fieldlist" plus the table name holds the columns separated by "|"; names are
    // unique when Name is among them.
    const QStringList fields = mdlSystem::GetParmValue(QStringLiteral("fieldlist") + mstrTable, dft).split(u'|', Qt::SkipEmptyParts);
    for (const QString &f : fields)
        if (f.trimmed().compare(QLatin1String("Name"), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool dlgImpData::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && grdTbl && (watched == grdTbl || watched == grdTbl->focusProxy())) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Only plain Escape from the grid or its inner table closes the dialog, by the same path
        // as the close button.
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
            reject();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void dlgImpData::reject()
{
    // Refused while a write runs.
    if (importRunning())
        return;
    // The question comes only when the preview holds data rows that have not all been imported;
    // declining keeps the dialog open.
    if (grdTbl->rows() > 2 && grdTbl->cols() > 1 && !m_loadImported
        && lw::MsgBox(QStringLiteral("关闭窗口将放弃已载入的导入内容，确定要关闭吗？"), lw::vbYesNo | lw::vbQuestion)
            != lw::vbYes)
        return;
    QDialog::reject();
}
