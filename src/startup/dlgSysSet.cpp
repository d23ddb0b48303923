/*
 * Builds a non-modal options window that is opened only once at a time. A tree of page keys on the
 * left ("01K" to "08K", grouped under "0K" and "1K") chooses the page of a stacked widget, at the
 * slot given by the key's number minus one. Page providers registered through AddPageProvider fill
 * further slots. Form_Load calls InitSetting, which copies the program's global settings and
 * parameters into the controls. Apply refuses bad numbers, then writes the registry settings, the
 * ini database type, the colours, the category printers and the database parameters in that order,
 * and reloads the globals. If loading stops early, Apply and OK are disabled, so half-filled
 * controls cannot overwrite stored values, while folder choices on the file page are stored at
 * once and not on Apply.
 */
#include "startup/dlgSysSet.h"

#include "core/SystemConv.h"
#include "core/mdlAccountDb.h"
#include "core/mdlAccountParm.h"
#include "core/mdlColor.h"
#include "core/mdlFile.h"
#include "core/mdlFilePaths.h"
#include "core/mdlReg.h"
#include "core/mdlRegPos.h"
#include "core/mdlSettings.h"
#include "core/mdlSoftIdentity.h"
#include "lists/mdlIndexTreeHelpers.h"
#include "lists/mdlSystemLists.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/ui/DialogHub.h"
#include "platform/ui/KeyedTree.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "reports/printing/clsPrint.h"
#include "startup/frmLoginDB.h"
#include "startup/mdlSystemConn.h"
#include "startup/mdlSystemEnv.h"
#include "startup/mdlSystemParm.h"
#include "startup/mdlSystemSetting.h"
#include "startup/mdlWorkFolder.h"
#include "users/mdlSystemPerm.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSplitter>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <cmath>
#include <optional>

namespace {

// One stacked-widget slot per page key, 01K to 08K. Slots 5 and 6 (keys 05K and 06K) are built
// only by providers.
constexpr int kPageCount = 8;
const char *const kAdminWarning = "您没有权限执行此项操作，只有管理员才有此权限！";
const char *const kAdminWhere = "在【文件】-【用户设置】可以设置权限！";

// A function-local static, so registration works before any dialog exists. Providers must be added
// before a dialog is constructed, because only the constructor reads this list.
std::vector<dlgSysSet::PageProvider> &sysSetProviders()
{
    static std::vector<dlgSysSet::PageProvider> list;
    return list;
}

// The QPointer clears itself when the dialog is deleted on close. OpenInstance then returns null,
// and ShowSysSet builds a new window.
QPointer<dlgSysSet> &sysSetInstance()
{
    static QPointer<dlgSysSet> p;
    return p;
}

// The parameter codes of the check boxes of page 01K, in the order the page shows them.
struct SysSetCheck {
    const char *code;
    const char *caption;
};
// Each code is both its key in gDicParmSet and its key in chkParm.
const SysSetCheck kBillChecks[] = {
    {"NeedAudit", "单据过帐前需要审核"},       {"AllowSameMakeOrder", "单据制单和审核可以是同一个人"},
    {"OnlySeeMe", "无审核权限仅能看自己开单"}, {"YYCheck", "引用订单时只能引用审核"},
    {"DelState", "单据不允许删除，自动作废"},  {"PrintOne", "非管理员权限不允许多次打印"},
    {"AuditSame", "单据审核和反审必须是同一个人"},
};
// The first two codes are also created explicitly in buildTrade, so the loop there skips them.
const SysSetCheck kStockChecks[] = {
    {"AllowZeroKC", "允许负库存出库"},         {"AllowFKCJZ", "期末允许负库存结账"},
    {"THAutoCalcDD", "退货时自动计算订单执行量"}, {"AutoBuildLLD", "采购入库时自动生成领料单"},
    {"PrintExec", "单据打印后自动变为执行状态"},
};

// The folders of page 02K: caption and setting, in the page's order.
struct SysSetFolder {
    const char *caption;
    const char *setting;
    QString *value;
};
// Each entry pairs a caption, the registry setting name and the global that holds the current
// folder. loadFolders reads the globals through these pointers.
std::vector<SysSetFolder> sysSetFolders()
{
    return {{"帐套目录", "DftPathWork", &gDftPathWork},     {"照片文件", "DftPathPhoto", &gDftPathPhoto},
            {"商品价格文件", "DftPathMtl", &gDftPathMtl},   {"报表文件", "DftPathRpt", &gDftPathRpt},
            {"备份文件", "DftPathBackup", &gDftPathBackup}, {"日志文件", "DftPathLog", &gDftPathLog},
            {"输出文件", "DftPathOutput", &gDftPathOutput}};
}

// The scale bar-code patterns (the list shows each pattern once).
const char *const kBarCodeModes[] = {"FFWWWWWNNNNNC", "FFWWWWWEEEEEC", "FWWWWWWNNNNNC", "FFWWWWWNNNNNEEEEEC",
                                     "FFWWWWWEEEEENNNNNC"};

// A code missing from the dictionary yields empty text.
QString parmText(const char *code)
{
    return gDicParmSet.value(QString::fromLatin1(code));
}

// On only when the leading number of the stored text is 1, so a missing or empty value counts as
// off.
bool parmOn(const char *code)
{
    return lwconv::leadingLong(parmText(code)) == 1;
}

// Parameters store booleans as the text "1" or "0".
QString boxText(const QCheckBox *box)
{
    return box->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
}

// A field called numeric: the number its leading characters form, as text ("" and "abc" give "0").
QString numericText(const QLineEdit *edit)
{
    return QString::number(lwconv::leadingLong(edit->text()));
}

// A digits-only field's number within [lo, hi]; the refusal names the field and the range ("" counts as 0).
QString sysSetRangeRefusal(const char *caption, const QLineEdit *edit, int lo, int hi)
{
    // Example: txtMoneyLen "5" with range 0 to 4 is refused, "" counts as 0 and passes, and text
    // that typedDecimal cannot read or that has a fraction is refused.
    const QString t = edit->text().trimmed();
    const auto v = t.isEmpty() ? std::optional<double>(0) : lwconv::typedDecimal(t);
    if (v && *v >= lo && *v <= hi && *v == std::floor(*v))
        return {};
    return QStringLiteral("【%1】只能是 %2 到 %3 之间的整数，输入了“%4”，请重新输入！").arg(QString::fromUtf8(caption)).arg(lo).arg(hi).arg(t);
}

// What the trade page's numbers may be: decimals a money column keeps (4) and a sane number of quantity
// decimals, days up to ten years, a tax rate in percent. Empty when all hold.
QString sysSetNumberRefusal(const dlgSysSet &d)
{
    // Checked in this order, and the first refusal found is returned, so the user corrects one
    // field at a time.
    for (const QString &why : {sysSetRangeRefusal("工程量小数点位数", d.txtAmountLen, 0, 6),
                               sysSetRangeRefusal("金额小数点位数", d.txtMoneyLen, 0, 4),
                               sysSetRangeRefusal("单据提醒天数", d.txtZDDays, 0, 3650),
                               sysSetRangeRefusal("维护提醒天数", d.txtWHDays, 0, 3650)})
        if (!why.isEmpty())
            return why;
    // The tax-rate field accepts any text and may hold a fraction: "17.5" passes, while "101" or
    // unreadable text is refused.
    const QString cess = d.txtCess->text().trimmed();
    const auto rate = cess.isEmpty() ? std::optional<double>(0) : lwconv::typedDecimal(cess);
    if (!rate || *rate < 0 || *rate > 100)
        return QStringLiteral("【缺省税率(%)】只能是 0 到 100 之间的数字，输入了“%1”，请重新输入！").arg(cess);
    return {};
}

QLineEdit *digitsOnly(QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    // The validator accepts only ASCII digits, including the empty string, so these fields never
    // hold a sign or a point.
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), e));
    e->setMaximumWidth(80);
    return e;
}

// Every caption of the dialog has a control name: the interface texts find an item by it, and a caption
// without one would keep its designed text under a second text set.
template <class W>
W *sysSetNamed(W *w, const char *name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

QLabel *sysSetLabel(const char *name, const QString &caption, QWidget *parent)
{
    return sysSetNamed(new QLabel(caption, parent), name);
}

QCheckBox *check(QWidget *parent, const char *name, const char *caption, QLayout *layout)
{
    auto *c = sysSetNamed(new QCheckBox(QString::fromUtf8(caption), parent), name);
    layout->addWidget(c);
    return c;
}

// The box of a parameter is called after the parameter: "chk" and its code.
QCheckBox *parmCheck(QWidget *parent, const char *code, const char *caption, QLayout *layout)
{
    // The box is created without a name and then named "chk" plus the code, for example
    // "chkNeedAudit".
    QCheckBox *c = check(parent, "", caption, layout);
    c->setObjectName(QStringLiteral("chk") + QString::fromLatin1(code));
    return c;
}

} // namespace

// Providers are placed and loaded in the order they are registered.
void dlgSysSet::AddPageProvider(PageProvider provider)
{
    sysSetProviders().push_back(std::move(provider));
}

dlgSysSet *dlgSysSet::OpenInstance()
{
    return sysSetInstance().data();
}

// If a window is already open, it only switches page (when a key is given) and comes to the front.
// Otherwise a new window is created, loaded and shown.
void dlgSysSet::ShowSysSet(QWidget *owner, const QString &pageKey)
{
    if (dlgSysSet *open = OpenInstance()) {
        if (!pageKey.isEmpty()) {
            // SetParm records the key before SelectPage, so the key is kept even when SelectPage
            // finds no such page.
            open->SetParm(QVariant(), pageKey);
            open->SelectPage(pageKey);
        }
        open->showNormal();
        open->raise();
        open->activateWindow();
        return;
    }
    auto *dlg = new dlgSysSet(owner);
    // The window is deleted when closed, which also clears the instance pointer.
    dlg->setAttribute(Qt::WA_DeleteOnClose);
    if (!pageKey.isEmpty())
        dlg->Init(pageKey);
    // A refused load (missing rights) closes the new window at once. closeEvent then saves no
    // placement, because Form_Load has set m_unloaded.
    if (!dlg->Form_Load()) {
        dlg->close();
        return;
    }
    // Registered only after a successful load, so a refused window is never brought back by
    // OpenInstance.
    sysSetInstance() = dlg;
    dlg->show();
    // The window still opens after a partial load so the user can look at it. The message explains
    // why saving is turned off.
    if (dlg->LoadFailed())
        lw::MsgBox(QStringLiteral("系统选项没有全部读出：%1\n为了不覆盖已保存的设置，【应用】和【确定】已停用。").arg(dlg->LoadFailure()),
                   lw::vbExclamation);
}

dlgSysSet::dlgSysSet(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgSysSet"));
    setWindowTitle(QStringLiteral("系统选项"));
    setModal(false);
    auto *outer = new QVBoxLayout(this);
    auto *split = new QSplitter(this);
    tvwNav = new lw::KeyedTree(split);
    tvwNav->setObjectName(QStringLiteral("tvwNav"));
    tvwNav->setHeaderHidden(true);
    auto *right = new QWidget(split);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    lblCaption = new QLabel(right);
    lblCaption->setObjectName(QStringLiteral("lblCaption"));
    QFont f = lblCaption->font();
    f.setBold(true);
    lblCaption->setFont(f);
    tabMain = new QStackedWidget(right);
    rightLayout->addWidget(lblCaption);
    rightLayout->addWidget(tabMain, 1);
    split->setStretchFactor(1, 1);
    split->setSizes({160, 560});
    outer->addWidget(split, 1);

    // Eight blank slot widgets are added first, so each page index matches its key whatever is
    // built into it.
    QWidget *pages[kPageCount];
    for (QWidget *&p : pages) {
        p = new QWidget(tabMain);
        tabMain->addWidget(p);
    }
    buildTrade(pages[0]);
    buildFiles(pages[1]);
    buildColors(pages[2]);
    buildOperation(pages[3]);
    {
        auto *l = new QVBoxLayout(pages[6]);
        pageVersion = new dlgSysSetVersionPage(pages[6]);
        l->addWidget(pageVersion);
    }
    buildPrinting(pages[7]);
    // Each provider builds its page. A null page, or a key outside 01K to 08K, is dropped. Every
    // other page is placed in the slot its key names and kept in m_extraPages for loading and
    // saving.
    for (const PageProvider &provider : sysSetProviders()) {
        std::unique_ptr<dlgSysSetPage> page = provider(tabMain);
        const int index = page ? PageIndexOfKey(page->pageKey()) : -1;
        if (index < 0 || index >= kPageCount)
            continue;
        auto *l = new QVBoxLayout(pages[index]);
        l->addWidget(page->widget());
        m_extraPages.push_back(std::move(page));
    }

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    cmdApply = new QPushButton(QStringLiteral("应用(&A)"), this);
    cmdApply->setObjectName(QStringLiteral("cmdApply"));
    cmdOK = new QPushButton(QStringLiteral("确  定"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel = new QPushButton(QStringLiteral("取  消"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    for (QPushButton *b : {cmdApply, cmdOK, cmdCancel})
        buttons->addWidget(b);
    outer->addLayout(buttons);
    cmdOK->setDefault(true);

    // Clicks and current-item changes both end in SelectPage. SelectPage sets the current item
    // only when it differs, so the round trip stops there.
    connect(tvwNav, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) { SelectPage(lw::KeyedTree::key(item)); });
    connect(tvwNav, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        if (item)
            SelectPage(lw::KeyedTree::key(item));
    });
    connect(cmdApply, &QPushButton::clicked, this, [this] {
        QString why;
        if (!Apply(&why))
            lw::MsgBox(why, lw::vbExclamation);
    });
    // OK closes only after a successful Apply. A refusal keeps the window open and shows the
    // reason.
    connect(cmdOK, &QPushButton::clicked, this, [this] {
        QString why;
        if (!Apply(&why)) {
            lw::MsgBox(why, lw::vbExclamation);
            return;
        }
        close();
    });
    connect(cmdCancel, &QPushButton::clicked, this, [this] {
        // Cancel writes nothing further; anything ChooseFolder already stored stays stored.
        ModalResult = 2;
        close();
    });
    resize(760, 560);
}

dlgSysSet::~dlgSysSet() = default;

// Page 01K holds the parameter check boxes, the decimal places, the cost method, the tax rate and
// the scale bar-code pattern.
void dlgSysSet::buildTrade(QWidget *page)
{
    auto *layout = new QGridLayout(page);
    auto *bills = sysSetNamed(new QGroupBox(QStringLiteral("制作单据选项"), page), "fraBill");
    auto *billLayout = new QVBoxLayout(bills);
    for (const SysSetCheck &c : kBillChecks)
        chkParm.insert(QString::fromLatin1(c.code), parmCheck(bills, c.code, c.caption, billLayout));
    auto *stock = sysSetNamed(new QGroupBox(QStringLiteral("仓库选项设置"), page), "fraStock");
    auto *stockLayout = new QVBoxLayout(stock);
    // These two are added before chkAutoCKTip, so they appear above it. The loop below then adds
    // the other stock codes (THAutoCalcDD, AutoBuildLLD and PrintExec) after it.
    chkParm.insert(QStringLiteral("AllowZeroKC"), parmCheck(stock, "AllowZeroKC", "允许负库存出库", stockLayout));
    chkParm.insert(QStringLiteral("AllowFKCJZ"), parmCheck(stock, "AllowFKCJZ", "期末允许负库存结账", stockLayout));
    chkAutoCKTip = check(stock, "chkAutoCKTip", "当前库存不足时自动提醒", stockLayout);
    for (const SysSetCheck &c : kStockChecks) {
        const QString code = QString::fromLatin1(c.code);
        if (!chkParm.contains(code))
            chkParm.insert(code, parmCheck(stock, c.code, c.caption, stockLayout));
    }
    layout->addWidget(bills, 0, 0);
    layout->addWidget(stock, 0, 1);

    auto *lens = sysSetNamed(new QGroupBox(QStringLiteral("工程量/金额 小数点位数"), page), "fraLen");
    auto *lensLayout = new QGridLayout(lens);
    txtAmountLen = digitsOnly(lens);
    txtMoneyLen = digitsOnly(lens);
    lensLayout->addWidget(sysSetLabel("lblAmountLen", QStringLiteral("工程量小数点位数："), lens), 0, 0);
    lensLayout->addWidget(txtAmountLen, 0, 1);
    lensLayout->addWidget(sysSetLabel("lblMoneyLen", QStringLiteral("金额小数点位数："), lens), 1, 0);
    lensLayout->addWidget(txtMoneyLen, 1, 1);
    auto *cost = sysSetNamed(new QGroupBox(QStringLiteral("商品成本计算方式"), page), "fraPriceCalc");
    auto *costLayout = new QVBoxLayout(cost);
    // The button IDs 0 to 2 are the stored GoodsPriceCalcType values.
    optPriceCalc = new QButtonGroup(this);
    const char *methods[] = {"固定单价", "采用加权平均", "平均价"};
    for (int i = 0; i < 3; ++i) {
        auto *o = sysSetNamed(new QRadioButton(QString::fromUtf8(methods[i]), cost), "optPriceCalc");
        optPriceCalc->addButton(o, i);
        costLayout->addWidget(o);
    }
    layout->addWidget(lens, 1, 0);
    layout->addWidget(cost, 1, 1);

    auto *other = new QGridLayout;
    txtCess = new QLineEdit(page);
    txtCess->setMaximumWidth(100);
    other->addWidget(sysSetLabel("lblCess", QStringLiteral("缺省税率(%)"), page), 0, 0);
    other->addWidget(txtCess, 0, 1);
    cmbBarCodeMode = new QComboBox(page);
    // Editable, so a pattern outside the built-in list can be typed. SaveParmSetting stores the
    // current text as it is.
    cmbBarCodeMode->setEditable(true);
    other->addWidget(sysSetLabel("lblBarCodeMode", QStringLiteral("电子秤条码格式"), page), 1, 0);
    other->addWidget(cmbBarCodeMode, 1, 1);
    other->addWidget(sysSetLabel("lblBarCodeNote", QStringLiteral("W商品代码 E表示金额码 N表示重量码 C表示校验码"), page), 2, 0, 1, 2);
    layout->addLayout(other, 2, 0, 1, 2);
    layout->setRowStretch(3, 1);
    // The two auto-tip boxes mirror each other. setChecked does not emit clicked, so the mirroring
    // does not loop. chkAutoCKTip2 is created later, in buildOperation, and may still be null
    // here.
    connect(chkAutoCKTip, &QCheckBox::clicked, this, [this](bool on) {
        if (chkAutoCKTip2)
            chkAutoCKTip2->setChecked(on);
    });
}

// Page 02K holds one grid row per default folder, plus the file-sharing options.
void dlgSysSet::buildFiles(QWidget *page)
{
    auto *layout = new QVBoxLayout(page);
    auto *frame = sysSetNamed(new QGroupBox(QStringLiteral("默认文件位置"), page), "fraPath");
    auto *frameLayout = new QVBoxLayout(frame);
    grdPath = new lw::ui::FlexGrid(frame);
    grdPath->setObjectName(QStringLiteral("grdPath"));
    grdPath->setCols(3);
    grdPath->setFixedCols(1);
    grdPath->setRows(1);
    grdPath->setFixedRows(1);
    grdPath->setTextMatrix(0, 1, QStringLiteral("类别"));
    grdPath->setTextMatrix(0, 2, QStringLiteral("保存路径"));
    grdPath->setColKey(1, QStringLiteral("Name"));
    grdPath->setColKey(2, QStringLiteral("FilePath"));
    grdPath->setColWidth(1, 1500);
    grdPath->setColWidth(2, 6000);
    // Column 2 gets a cell button, which cellButtonClick below handles.
    grdPath->setColComboList(2, QStringLiteral("..."));
    grdPath->setEditable(1);
    frameLayout->addWidget(grdPath);
    layout->addWidget(frame, 1);
    // Only the folder column edits: through its button, or by typing a folder that exists or can be made.
    connect(grdPath, &lw::ui::FlexGrid::beforeEdit, this, [this](int, int c, bool *cancel) {
        if (c != 2)
            *cancel = true;
    });
    connect(grdPath, &lw::ui::FlexGrid::validateEdit, this, [this](int r, int, bool *cancel) {
        const QString typed = grdPath->editText().trimmed();
        // Text left unchanged is accepted without checks.
        if (typed == grdPath->textMatrix(r, 2))
            return;
        QString why;
        // A refusal with no reason means the user was already asked or told, so the edit is only
        // cancelled.
        if (!TypedFolder(r, typed, &why)) {
            if (!why.isEmpty())
                lw::MsgBox(why, lw::vbExclamation);
            *cancel = true;
        }
    });
    connect(grdPath, &lw::ui::FlexGrid::cellButtonClick, this, [this](int r, int) {
        // Browsing starts at the row's current folder. An empty result makes ChooseFolder return
        // without changing anything.
        const QString folder = mdlFile::BrowseFolderEx(grdPath->textMatrix(r, 2));
        ChooseFolder(r, folder);
    });

    auto *share = sysSetNamed(new QGroupBox(QStringLiteral("文件共享"), page), "fraShare");
    auto *shareLayout = new QGridLayout(share);
    chkUseServerShare = sysSetNamed(new QCheckBox(QStringLiteral("使用文件服务器共享"), share), "chkUseServerShare");
    txtServerSharePath = new QLineEdit(share);
    chkFileSaveToDB = sysSetNamed(new QCheckBox(QStringLiteral("网络版文件内容存入到数据库中"), share), "chkFileSaveToDB");
    shareLayout->addWidget(chkUseServerShare, 0, 0);
    shareLayout->addWidget(txtServerSharePath, 0, 1);
    shareLayout->addWidget(chkFileSaveToDB, 1, 0, 1, 2);
    layout->addWidget(share);
}

// True when the folder was stored and shown. False for a header or out-of-range row, an empty or
// unchanged folder, a cancelled question or a failed registry write.
bool dlgSysSet::ChooseFolder(int row, const QString &folder)
{
    if (row < grdPath->fixedRows() || row >= grdPath->rows())
        return false;
    const QString old = grdPath->textMatrix(row, 2);
    if (folder.isEmpty() || folder == old)
        return false;
    // The row data holds the setting name that loadFolders gave the row. Only the DftPathWork row
    // goes through the account-set checks.
    const bool workFolder = grdPath->rowData(row).text() == QLatin1String("DftPathWork");
    // The account sets live in the work folder: a new folder without them would make the next start open a
    // fresh set, and the company's cards, users and name would seem gone.
    enum class SetMove { None, Found, Move, NewSet } move = SetMove::None;
    // Found means the new folder already holds sets, and they will be used. Move or NewSet means
    // the old folder holds sets and the user chose between these two. None means neither folder
    // holds sets, or the path is the same after cleaning.
    if (workFolder && QDir::cleanPath(old) != QDir::cleanPath(folder)) {
        const QStringList there = mdlWorkFolder::SetFilesIn(folder);
        const QStringList here = mdlWorkFolder::SetFilesIn(old);
        if (!there.isEmpty()) {
            move = SetMove::Found;
        } else if (!here.isEmpty()) {
            const int answer = lw::MsgBox(
                QStringLiteral("帐套目录将由“%1”改为“%2”，新目录中还没有帐套，原目录中的帐套文件：%3。\n\n"
                               "单击“是”：下次启动时把帐套移到新目录，系统打开的仍是原来的帐套；\n"
                               "单击“否”：不移动，下次启动时在新目录中新建一个帐套（原来的帐套留在原目录）；\n"
                               "单击“取消”：不更改帐套目录。")
                    .arg(QDir::toNativeSeparators(old), QDir::toNativeSeparators(folder), here.join(QStringLiteral("、"))),
                lw::vbYesNoCancel | lw::vbQuestion);
            if (answer == lw::vbYes)
                move = SetMove::Move;
            else if (answer == lw::vbNo)
                move = SetMove::NewSet;
            else
                return false;
        }
    }
    // Stored at once, not at Apply: a folder chosen stays chosen after 取消.
    QString why;
    // The row's setting name is the registry key. If the write fails, the grid keeps the old text.
    if (!mdlReg::SetRegSettings({{grdPath->rowData(row).text(), folder}}, &why)) {
        lw::MsgBox(QStringLiteral("文件位置没有保存：%1").arg(why), lw::vbExclamation);
        return false;
    }
    grdPath->setTextMatrix(row, 2, folder);
    if (!workFolder)
        return true;
    // A move chosen before and not yet done comes from the folder the sets are really in.
    const QString pending = mdlWorkFolder::PendingMove();
    if (move == SetMove::Move)
        mdlWorkFolder::SetPendingMove(pending.isEmpty() ? old : pending);
    else if (move != SetMove::None || QDir::cleanPath(pending) == QDir::cleanPath(folder))
        mdlWorkFolder::SetPendingMove(QString());
    if (move == SetMove::Found)
        lw::MsgBox(QStringLiteral("新的帐套目录“%1”中已有帐套，下次启动时将打开这些帐套；原目录中的帐套保持不变。")
                       .arg(QDir::toNativeSeparators(folder)),
                   lw::vbInformation);
    return true;
}

// The typed path must be absolute. It is cleaned, created if missing, and then passed to
// ChooseFolder.
bool dlgSysSet::TypedFolder(int row, const QString &typed, QString *why)
{
    const QString caption = grdPath->textMatrix(row, 1);
    if (typed.isEmpty() || !QDir::isAbsolutePath(typed)) {
        *why = QStringLiteral("【%1】请输入完整的文件夹路径（如 /home/用户/备份），输入了“%2”。").arg(caption, typed);
        return false;
    }
    // Example: "/data/backup/" becomes "/data/backup". If that equals the stored folder,
    // ChooseFolder returns false and the edit is cancelled without a message.
    const QString folder = QDir::cleanPath(typed);
    if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder)) {
        *why = QStringLiteral("【%1】文件夹“%2”不存在，也不能创建，请重新输入！").arg(caption, folder);
        return false;
    }
    if (!ChooseFolder(row, folder)) {
        why->clear(); // the user kept the folder (he has been asked)
        return false;
    }
    // The editor text is replaced by the cleaned path, so the cell shows the form that was stored.
    grdPath->setEditText(folder);
    return true;
}

// Page 03K holds the font size and the colour grid.
void dlgSysSet::buildColors(QWidget *page)
{
    auto *layout = new QVBoxLayout(page);
    auto *font = new QHBoxLayout;
    font->addWidget(sysSetLabel("lblFont", QStringLiteral("字体"), page));
    font->addWidget(sysSetLabel("lblFontSize", QStringLiteral("字号"), page));
    cmbFontSize = new QComboBox(page);
    cmbFontSize->setEditable(true);
    font->addWidget(cmbFontSize);
    font->addStretch(1);
    layout->addLayout(font);
    grdColor = new lw::ui::FlexGrid(page);
    grdColor->setObjectName(QStringLiteral("grdColor"));
    grdColor->setCols(5);
    grdColor->setFixedCols(1);
    grdColor->setRows(1);
    grdColor->setFixedRows(1);
    const char *heads[] = {"", "类别", "名称", "前景颜色", "背景颜色"};
    const char *keys[] = {"", "Name1", "Name2", "ForeColor", "BackColor"};
    for (int c = 1; c < 5; ++c) {
        grdColor->setTextMatrix(0, c, QString::fromUtf8(heads[c]));
        grdColor->setColKey(c, QString::fromLatin1(keys[c]));
        grdColor->setColWidth(c, c <= 2 ? 1800 : 1200);
    }
    grdColor->setColComboList(3, QStringLiteral("..."));
    grdColor->setColComboList(4, QStringLiteral("..."));
    grdColor->setEditable(1);
    layout->addWidget(grdColor, 1);
    connect(grdColor, &lw::ui::FlexGrid::beforeEdit, this, [](int, int c, bool *cancel) {
        if (c < 3)
            *cancel = true;
    });
    // Typed text never commits. Colours change only through the cell buttons and the two buttons
    // below.
    connect(grdColor, &lw::ui::FlexGrid::validateEdit, this, [](int, int, bool *cancel) { *cancel = true; });
    connect(grdColor, &lw::ui::FlexGrid::cellButtonClick, this, [this](int r, int c) {
        // The flag is set before the pick, so SaveSysSetting will write the grid whatever the
        // picker returns.
        IsChangeColor = true;
        qint32 colour = 0;
        mdlColor::PickCellColor(grdColor, r, c, colour);
    });
    auto *buttons = new QHBoxLayout;
    cmdBackColor = sysSetNamed(new QPushButton(QStringLiteral("设置背景色"), page), "cmdBackColor");
    cmdResetColor = sysSetNamed(new QPushButton(QStringLiteral("恢复默认颜色(&R)"), page), "cmdResetColor");
    buttons->addWidget(cmdBackColor);
    buttons->addWidget(cmdResetColor);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    connect(cmdBackColor, &QPushButton::clicked, this, [this] {
        const qint32 start = gColorBack[10];
        // Colours are kept as red | green<<8 | blue<<16, so the stored value 0x0080FF gives red
        // 255, green 128 and blue 0. A negative value starts the picker at white.
        const QColor initial = start < 0 ? QColor(Qt::white) : QColor(start & 0xFF, (start >> 8) & 0xFF, (start >> 16) & 0xFF);
        const std::optional<QColor> chosen = lw::GetColor(QStringLiteral("背景颜色"), initial);
        if (!chosen)
            return;
        IsChangeColor = true;
        // Packed the same way: red 255, green 128 and blue 0 give 33023.
        const qint32 c = chosen->red() | (chosen->green() << 8) | (chosen->blue() << 16);
        gColorBack[10] = c;
        grdColor->setBackColor(quint32(c));
    });
    connect(cmdResetColor, &QPushButton::clicked, this, [this] {
        IsChangeColor = true;
        mdlColor::ResetColorGrid(grdColor);
    });
}

// Page 04K holds the Enter-key movement, the general switches, the day counts, the reminders and
// the consumption defaults.
void dlgSysSet::buildOperation(QWidget *page)
{
    auto *layout = new QGridLayout(page);
    auto *enter = sysSetNamed(new QGroupBox(QStringLiteral("按 Enter 键光标移动方向"), page), "fraKeyEnter");
    auto *enterLayout = new QVBoxLayout(enter);
    // The button IDs 0 to 3 are the stored KeyEnter values, and InitSetting refuses any other
    // value.
    optKeyEnter = new QButtonGroup(this);
    const char *moves[] = {"【编码】-【数量】", "【编码】-【数量】-【单价】", "移动到下一列", "不移动"};
    for (int i = 0; i < 4; ++i) {
        auto *o = sysSetNamed(new QRadioButton(QString::fromUtf8(moves[i]), enter), "optKeyEnter");
        optKeyEnter->addButton(o, i);
        enterLayout->addWidget(o);
    }
    layout->addWidget(enter, 0, 0);

    auto *general = new QVBoxLayout;
    chkKeyDownAppend = check(page, "chkKeyDownAppend", "按向下按钮自动增加一空白行", general);
    chkAutoLog = check(page, "chkAutoLog", "记录用户所有增加修改删除记录日志", general);
    chkShowSysIcon = check(page, "chkShowSysIcon", "程序关闭时自动添加到托盘", general);
    auto *days = new QGridLayout;
    txtZDDays = digitsOnly(page);
    txtWHDays = digitsOnly(page);
    days->addWidget(sysSetLabel("lblZDDays", QStringLiteral("每月制度总天数"), page), 0, 0);
    days->addWidget(txtZDDays, 0, 1);
    days->addWidget(sysSetLabel("lblWHDays", QStringLiteral("每月完好总天数"), page), 1, 0);
    days->addWidget(txtWHDays, 1, 1);
    general->addLayout(days);
    chkUseZRDaysLY = check(page, "chkUseZRDaysLY", "利用天数是否为自然天数", general);
    chkUseZRDaysWH = check(page, "chkUseZRDaysWH", "完好天数是否为自然天数", general);
    general->addStretch(1);
    layout->addLayout(general, 0, 1);

    auto *remind = sysSetNamed(new QGroupBox(QStringLiteral("提醒设置"), page), "fraRemind");
    auto *remindLayout = new QVBoxLayout(remind);
    chkShowRemind = check(remind, "chkShowRemind", "软件启动后自动显示提醒内容", remindLayout);
    auto *minutes = new QHBoxLayout;
    chkShowRemindMinutes = sysSetNamed(new QCheckBox(QStringLiteral("自动显示提醒内容每间隔"), remind), "chkShowRemindMinutes");
    txtRemindMinutes = new QLineEdit(remind);
    txtRemindMinutes->setMaximumWidth(60);
    minutes->addWidget(chkShowRemindMinutes);
    minutes->addWidget(txtRemindMinutes);
    minutes->addWidget(sysSetLabel("lblRemindMinutes", QStringLiteral("分钟再提示"), remind));
    minutes->addStretch(1);
    remindLayout->addLayout(minutes);
    layout->addWidget(remind, 1, 0);

    auto *use = sysSetNamed(new QGroupBox(QStringLiteral("消费设置"), page), "fraUse");
    auto *useLayout = new QGridLayout(use);
    cmbDftCK = new QComboBox(use);
    cmbCurDept = new QComboBox(use);
    cmbDftPriceType = new QComboBox(use);
    useLayout->addWidget(sysSetLabel("lblDftCK", QStringLiteral("默认仓库"), use), 0, 0);
    useLayout->addWidget(cmbDftCK, 0, 1);
    useLayout->addWidget(sysSetLabel("lblCurDept", QStringLiteral("当前部门"), use), 1, 0);
    useLayout->addWidget(cmbCurDept, 1, 1);
    useLayout->addWidget(sysSetLabel("lblDftPriceType", QStringLiteral("默认售价"), use), 2, 0);
    useLayout->addWidget(cmbDftPriceType, 2, 1);
    chkAutoCKTip2 = sysSetNamed(new QCheckBox(QStringLiteral("在消费时 当前库存不足时自动提醒"), use), "chkAutoCKTip2");
    useLayout->addWidget(chkAutoCKTip2, 3, 0, 1, 2);
    layout->addWidget(use, 1, 1);
    layout->setRowStretch(2, 1);
    connect(chkAutoCKTip2, &QCheckBox::clicked, this, [this](bool on) { chkAutoCKTip->setChecked(on); });
}

// Page 08K holds the front and kitchen printers and the kitchen printer of each category.
void dlgSysSet::buildPrinting(QWidget *page)
{
    auto *layout = new QVBoxLayout(page);
    auto *frame = sysSetNamed(new QGroupBox(QStringLiteral("打印设置"), page), "fraPrint");
    auto *frameLayout = new QGridLayout(frame);
    chkPrintAfter = sysSetNamed(new QCheckBox(QStringLiteral("启用统一后厨打印"), frame), "chkPrintAfter");
    cmbPrinterPre = new QComboBox(frame);
    cmbPrinterAfter = new QComboBox(frame);
    frameLayout->addWidget(chkPrintAfter, 0, 0, 1, 2);
    frameLayout->addWidget(sysSetLabel("lblPrinterPre", QStringLiteral("前台打印机"), frame), 1, 0);
    frameLayout->addWidget(cmbPrinterPre, 1, 1);
    frameLayout->addWidget(sysSetLabel("lblPrinterAfter", QStringLiteral("后厨打印机"), frame), 2, 0);
    frameLayout->addWidget(cmbPrinterAfter, 2, 1);
    layout->addWidget(frame);
    fraPrintByType = sysSetNamed(new QGroupBox(page), "fraPrintByType");
    auto *typeLayout = new QVBoxLayout(fraPrintByType);
    chkPrintByType = sysSetNamed(new QCheckBox(QStringLiteral("按照商品类别设置后厨打印"), fraPrintByType), "chkPrintByType");
    typeLayout->addWidget(chkPrintByType);
    // Columns 1 to 3 show the ID, code and name of each category. Column 4 is the only editable
    // one, and its drop-down lists the printers.
    grdGroupPrint = new lw::ui::FlexGrid(fraPrintByType);
    grdGroupPrint->setObjectName(QStringLiteral("grdGroupPrint"));
    grdGroupPrint->setCols(5);
    grdGroupPrint->setFixedCols(1);
    grdGroupPrint->setRows(1);
    grdGroupPrint->setFixedRows(1);
    const char *heads[] = {"", "ID", "代码", "类别", "设置缺省打印机"};
    const char *keys[] = {"", "ID", "Code", "Name", "DftPrint"};
    for (int c = 1; c < 5; ++c) {
        grdGroupPrint->setTextMatrix(0, c, QString::fromUtf8(heads[c]));
        grdGroupPrint->setColKey(c, QString::fromLatin1(keys[c]));
    }
    grdGroupPrint->setColWidth(4, 3000);
    grdGroupPrint->setEditable(1);
    connect(grdGroupPrint, &lw::ui::FlexGrid::beforeEdit, this, [](int, int c, bool *cancel) {
        if (c != 4)
            *cancel = true;
    });
    typeLayout->addWidget(grdGroupPrint, 1);
    layout->addWidget(fraPrintByType, 1);
    // The per-category box is shown only while the unified kitchen printing is off.
    connect(chkPrintAfter, &QCheckBox::toggled, this, [this](bool on) { fraPrintByType->setVisible(!on); });
}

bool dlgSysSet::printPageBuilt() const
{
    // Only these two gSoftID values get the 08K node and have their printer settings loaded and
    // saved. The page widgets are always built.
    return gSoftID == 21 || gSoftID == 22;
}

// Turns "NNK" into NN minus 1: "03K" gives 2 and "08K" gives 7, while "0K", "00K" and "1AK" give
// -1. Callers check the upper bound.
int dlgSysSet::PageIndexOfKey(const QString &key)
{
    if (key.size() != 3 || !key.endsWith(QLatin1Char('K')))
        return -1;
    bool ok = false;
    const int n = key.left(2).toInt(&ok);
    return ok && n >= 1 ? n - 1 : -1;
}

// An empty key reopens the page remembered in the registry. A given key is used and also
// remembered.
void dlgSysSet::Init(const QString &pageKey)
{
    if (pageKey.isEmpty()) {
        mstrCurSysKey = mdlReg::GetRegSetting(QStringLiteral("SysKey"), QString()).toString();
        return;
    }
    mstrCurSysKey = pageKey;
    mdlReg::SetRegSetting(QStringLiteral("SysKey"), pageKey);
}

void dlgSysSet::SetParm(const QVariant &, const QString &pageKey)
{
    // The first argument is ignored.
    mstrCurSysKey = pageKey;
}

void dlgSysSet::SelectPage(const QString &key)
{
    QTreeWidgetItem *node = tvwNav->node(key);
    // Group nodes carry -1 under UserRole+7 and are not pages, so clicking one changes nothing.
    // Keys with no slot are refused as well.
    if (!node || node->data(0, Qt::UserRole + 7).toInt() == -1)
        return;
    const int index = PageIndexOfKey(key);
    if (index < 0 || index >= tabMain->count())
        return;
    tabMain->setCurrentIndex(index);
    lblCaption->setText(node->text(0));
    mstrCurSysKey = key;
    if (tvwNav->currentItem() != node)
        tvwNav->setCurrentItem(node);
}

// Turns saving off for the rest of this window's life. Apply then returns the stored reason.
void dlgSysSet::setLoadFailed(const QString &why)
{
    m_loadFailed = true;
    m_loadFailure = why;
    cmdApply->setEnabled(false);
    cmdOK->setEnabled(false);
    mdlFile::SaveErrorLog(this, QStringLiteral("InitSetting"), QStringLiteral("ndParent"), why);
}

bool dlgSysSet::Form_Load()
{
    // The colour grid is filled before InitSetting, whether or not the rest loads.
    mdlColor::LoadColorGrid(grdColor);
    QString why;
    // InitSetting runs before the rights check, and its failure does not stop the load. Only
    // missing rights make Form_Load return false.
    if (!InitSetting(&why))
        setLoadFailed(why);
    mdlReg::LoadFormPos(this, false);
    mdlSystem::InitFontSizeCmb(cmbFontSize);
    // Font size 14 is used when the registry holds none.
    cmbFontSize->setCurrentText(mdlReg::GetRegSetting(QStringLiteral("grdFontSize"), 14).toString());
    // Both rights are asked, as an administrator holds both.
    const bool deniedUsers = mdlSystem::IsNotValidOper(1249, 1);
    const bool deniedPerm = mdlSystem::IsNotValidOper(1073, 1);
    if (deniedUsers || deniedPerm) {
        lw::MsgBox(mdlSystem::RefusalText(QString::fromUtf8(kAdminWarning), QString::fromUtf8(kAdminWhere)),
                   lw::vbExclamation);
        m_unloaded = true; // nothing is saved, not even the placement
        return false;
    }
    mdlReg::InitFormLan(this, objectName(), windowTitle());
    return true;
}

// Fills the controls from the globals, page by page. The first out-of-range global or failing
// provider stops it with a reason, leaving the later controls at their defaults.
bool dlgSysSet::InitSetting(QString *why)
{
    // Writes the reason when the caller passed a place for it, and returns false so each check can
    // return it directly.
    auto fail = [why](const QString &text) {
        if (why)
            *why = text;
        return false;
    };
    // 04K: the reminders
    chkShowRemind->setChecked(gShowRemind == 1);
    chkShowRemindMinutes->setChecked(gShowRemindMinutesFlag == 1);
    txtRemindMinutes->setText(QString::number(gRemindMinutes));

    // Uses the registry's "SysKey", with 01K as the fallback, including when the stored value is
    // empty.
    mstrCurSysKey = mdlReg::GetRegSetting(QStringLiteral("SysKey"), QStringLiteral("01K")).toString();
    if (mstrCurSysKey.isEmpty())
        mstrCurSysKey = QStringLiteral("01K");
    tvwNav->removeAllNodes();
    // Group nodes are marked -1 so SelectPage skips them. Page nodes carry their slot index.
    auto group = [this](const QString &key, const QString &text) {
        QTreeWidgetItem *n = tvwNav->addNode(nullptr, key, text, 1, 1);
        n->setData(0, Qt::UserRole + 7, -1);
        return n;
    };
    auto page = [this](QTreeWidgetItem *parent, const QString &key, const QString &text) {
        QTreeWidgetItem *n = tvwNav->addNode(parent, key, text, 1, 2);
        n->setData(0, Qt::UserRole + 7, PageIndexOfKey(key));
        return n;
    };
    QTreeWidgetItem *common = group(QStringLiteral("0K"), QStringLiteral("常规选项"));
    page(common, QStringLiteral("01K"), QStringLiteral("进销存设置"));
    page(common, QStringLiteral("02K"), QStringLiteral("文件设置"));
    page(common, QStringLiteral("03K"), QStringLiteral("颜色设置"));
    page(common, QStringLiteral("04K"), QStringLiteral("操作设置"));
    QTreeWidgetItem *advanced = group(QStringLiteral("1K"), QStringLiteral("高级选项"));
    page(advanced, QStringLiteral("07K"), QStringLiteral("版本设置"));
    if (printPageBuilt())
        page(advanced, QStringLiteral("08K"), QStringLiteral("打印设置"));
    for (const auto &extra : m_extraPages)
        page(PageIndexOfKey(extra->pageKey()) < 5 ? common : advanced, extra->pageKey(), extra->caption());
    common->setExpanded(true);
    advanced->setExpanded(true);
    // Tree signals and SelectPage may change mstrCurSysKey while nodes are added and selected. The
    // wanted key is put back, so even a key that is not in the tree is the one later saved as
    // SysKey.
    const QString wanted = mstrCurSysKey;
    if (mdlIndex::IsExistNode(wanted, tvwNav))
        SelectPage(wanted);
    mstrCurSysKey = wanted;

    loadFolders();
    pageVersion->LoadSettings();
    // Only 0 and 1 are accepted as database types.
    if (gDBType != 0 && gDBType != 1)
        return fail(QStringLiteral("数据库类型 %1 不是可选的值").arg(gDBType));

    if (gKeyEnter < 0 || gKeyEnter > 3)
        return fail(QStringLiteral("设置 KeyEnter=%1 不是可选的值").arg(gKeyEnter));
    chkShowSysIcon->setChecked(gShowSysIcon == 1);
    // The range check above means button(gKeyEnter) exists, because the buttons have IDs 0 to 3.
    optKeyEnter->button(gKeyEnter)->setChecked(true);
    chkKeyDownAppend->setChecked(gKeyDownAppend == 1);

    mdlSystem::LoadCmbList(cmbDftCK, QStringLiteral("CKSet"), true, 0);
    mdlSystem::LoadCmbList(cmbCurDept, QStringLiteral("DepartMent"), true, 0);
    mdlSystem::LoadCmbList(cmbDftPriceType, QStringLiteral("DftPriceType"), true, 0);
    // An out-of-range stored index leaves the combo on whatever LoadCmbList selected.
    if (gDftPriceType >= 0 && gDftPriceType < cmbDftPriceType->count())
        cmbDftPriceType->setCurrentIndex(gDftPriceType);
    cmbDftCK->setCurrentText(gDftCK);
    cmbCurDept->setCurrentText(gCurDept);
    chkAutoCKTip->setChecked(gAutoCKTip == 1);
    chkAutoCKTip2->setChecked(gAutoCKTip == 1);

    txtAmountLen->setText(QString::number(gAmountLen));
    txtMoneyLen->setText(QString::number(gMoneyLen));
    txtCess->setText(QString::number(gCess));

    // Each box is checked when the leading number of its parameter is 1.
    for (auto it = chkParm.cbegin(); it != chkParm.cend(); ++it)
        it.value()->setChecked(parmOn(it.key().toLatin1().constData()));
    if (gGoodsPriceCalcType < 0 || gGoodsPriceCalcType > 2)
        return fail(QStringLiteral("商品成本计算方式 %1 不是可选的值").arg(gGoodsPriceCalcType));
    // The buttons have IDs 0 to 2, so the check above means the button exists.
    optPriceCalc->button(gGoodsPriceCalcType)->setChecked(true);
    chkAutoLog->setChecked(gAutoLog == 1);

    chkUseServerShare->setChecked(lwconv::leadingLong(gUseServerShare) == 1);
    txtServerSharePath->setText(gServerSharePath);
    chkFileSaveToDB->setChecked(gFileSaveToDB == 1);

    txtZDDays->setText(QString::number(gZDDays));
    txtWHDays->setText(QString::number(gWHDays));
    chkUseZRDaysLY->setChecked(gUseZRDaysLY == 1);
    chkUseZRDaysWH->setChecked(gUseZRDaysWH == 1);

    // Cleared and refilled, so each pattern appears once however often the load runs. Because the
    // combo is editable, setCurrentText also shows a stored pattern that is not in the list.
    cmbBarCodeMode->clear();
    for (const char *mode : kBarCodeModes)
        cmbBarCodeMode->addItem(QString::fromLatin1(mode));
    cmbBarCodeMode->setCurrentText(gStrBarCodeMode);

    // Printer controls are filled only when printPageBuilt; otherwise they stay empty.
    if (printPageBuilt()) {
        chkPrintAfter->setChecked(gPrintAfter == 1);
        fraPrintByType->setVisible(gPrintAfter != 1);
        clsPrint::Instance().LoadCmbPrint(cmbPrinterPre);
        clsPrint::Instance().LoadCmbPrint(cmbPrinterAfter);
        cmbPrinterPre->setCurrentText(gPrinterDftNamePre);
        cmbPrinterAfter->setCurrentText(gPrinterDftNameAfter);
        chkPrintByType->setChecked(gPrintByType == 1);
        loadGroupPrinters();
    }
    // A provider's failure stops the load with that provider's reason.
    for (const auto &extra : m_extraPages) {
        QString pageWhy;
        if (!extra->load(&pageWhy))
            return fail(pageWhy);
    }
    mdlReg::InitFormLan(tvwNav, objectName() + tvwNav->objectName(), QStringLiteral("系统选项-操作导航"));
    return true;
}

void dlgSysSet::loadFolders()
{
    grdPath->setRows(grdPath->fixedRows());
    for (const SysSetFolder &f : sysSetFolders()) {
        grdPath->addItem(QString());
        const int r = grdPath->rows() - 1;
        grdPath->setTextMatrix(r, 1, QString::fromUtf8(f.caption));
        grdPath->setTextMatrix(r, 2, *f.value);
        // The row data keeps the setting name that ChooseFolder uses as its registry key.
        grdPath->setRowData(r, lw::ui::FlexRowData::fromText(QString::fromLatin1(f.setting)));
    }
}

void dlgSysSet::loadGroupPrinters()
{
    grdGroupPrint->setRows(grdGroupPrint->fixedRows());
    // The column's drop-down is refilled from the printer list before the rows are loaded.
    grdGroupPrint->setColComboList(4, clsPrint::Instance().GetCmbListString());
    if (!gDbAdo)
        return;
    auto rs = gDbAdo->OpenRsParams(QStringLiteral("Select ID, Code, Name, DftPrint From Pub_CJGroup Order By OrderNo"), {});
    const QString dft = clsPrint::Instance().GetDftPrintName();
    while (rs && !rs->IsEOF()) {
        grdGroupPrint->addItem(QString());
        const int r = grdGroupPrint->rows() - 1;
        for (int c = 0; c < 3; ++c)
            grdGroupPrint->setTextMatrix(r, c + 1, rs->Fields(c).Value().toString());
        const QString printer = rs->Fields(3).Value().toString();
        // A category with no stored printer shows the default printer, and a later save writes
        // that name into the row.
        grdGroupPrint->setTextMatrix(r, 4, printer.isEmpty() ? dft : printer);
        rs->MoveNext();
    }
}

// Updates all categories in one transaction. The loop stops at the first failing update, and then
// no commit is made. With no database it reports success.
bool dlgSysSet::saveGroupPrinters(QString *why)
{
    if (!gDbAdo)
        return true;
    DbTransaction tx(*gDbAdo);
    bool ok = tx.ok();
    for (int r = grdGroupPrint->fixedRows(); ok && r < grdGroupPrint->rows(); ++r) {
        // The ID is read from the visible column 1, and non-numeric text becomes 0.
        ok = gDbAdo->ExecParams(QStringLiteral("Update Pub_CJGroup Set DftPrint=? Where ID=?"),
                                {grdGroupPrint->textMatrix(r, 4), lwconv::leadingLongOrZero(grdGroupPrint->textMatrix(r, 1))});
    }
    if (ok && tx.commit())
        return true;
    if (why)
        *why = QStringLiteral("商品类别的缺省打印机没有保存：%1").arg(gDbAdo->GetLastError());
    return false;
}

// Collects the settings for the registry. The reminder keys get gSoftID appended (gSoftID 21 gives
// "ShowRemind21"); the other keys are shared.
void dlgSysSet::collectSettings(QList<QPair<QString, QVariant>> &s) const
{
    const QString sid = QString::number(gSoftID);
    s.append({QStringLiteral("ShowRemind") + sid, chkShowRemind->isChecked() ? 1 : 0});
    s.append({QStringLiteral("ShowRemindMinutesFlag") + sid, chkShowRemindMinutes->isChecked() ? 1 : 0});
    s.append({QStringLiteral("RemindMinutes") + sid, txtRemindMinutes->text()});
    s.append({QStringLiteral("ShowSysIcon"), chkShowSysIcon->isChecked() ? 1 : 0});
    // checkedId is -1 when no button is checked, and that is stored as 0.
    s.append({QStringLiteral("KeyEnter"), qMax(optKeyEnter->checkedId(), 0)});
    s.append({QStringLiteral("KeyDownAppend"), chkKeyDownAppend->isChecked() ? 1 : 0});
    // The current page key is saved, so the next opening returns to the same page.
    s.append({QStringLiteral("SysKey"), mstrCurSysKey});
    s.append({QStringLiteral("DftCK"), cmbDftCK->currentText().trimmed()});
    s.append({QStringLiteral("CurDept"), cmbCurDept->currentText().trimmed()});
    s.append({QStringLiteral("AutoCKTip"), chkAutoCKTip->isChecked() ? 1 : 0});
    s.append({QStringLiteral("DftPriceType"), cmbDftPriceType->currentIndex()});
    if (printPageBuilt()) {
        s.append({QStringLiteral("PrintAfter"), chkPrintAfter->isChecked() ? 1 : 0});
        s.append({QStringLiteral("PrinterDftNamePre"), cmbPrinterPre->currentText()});
        s.append({QStringLiteral("PrinterDftNameAfter"), cmbPrinterAfter->currentText()});
        s.append({QStringLiteral("PrintByType"), chkPrintByType->isChecked() ? 1 : 0});
    }
    s.append({QStringLiteral("AutoLog"), chkAutoLog->isChecked() ? 1 : 0});
    s.append({QStringLiteral("grdFontSize"), cmbFontSize->currentText()});
    // Provider pages append their own settings last.
    for (const auto &extra : m_extraPages)
        extra->collectSettings(s);
}

// Writes every parameter in one transaction, in a fixed order: the first list, the version page's
// parameters, the second list, then the providers. After the first failure nothing more is
// written, and the rollback undoes what was written.
bool dlgSysSet::SaveParmSetting(QString *why)
{
    if (!gDbAdo) {
        if (why)
            *why = QStringLiteral("没有打开的帐套，系统参数没有保存");
        return false;
    }
    const QList<QPair<QString, QString>> first = {
        {QStringLiteral("NeedAudit"), boxText(chkParm.value(QStringLiteral("NeedAudit")))},
        {QStringLiteral("AuditSame"), boxText(chkParm.value(QStringLiteral("AuditSame")))},
        {QStringLiteral("AllowSameMakeOrder"), boxText(chkParm.value(QStringLiteral("AllowSameMakeOrder")))},
        {QStringLiteral("AllowFKCJZ"), boxText(chkParm.value(QStringLiteral("AllowFKCJZ")))},
        {QStringLiteral("AllowZeroKC"), boxText(chkParm.value(QStringLiteral("AllowZeroKC")))},
        {QStringLiteral("THAutoCalcDD"), boxText(chkParm.value(QStringLiteral("THAutoCalcDD")))},
        {QStringLiteral("AutoBuildLLD"), boxText(chkParm.value(QStringLiteral("AutoBuildLLD")))},
        // As typed, with full-width digits made plain ("１７" is stored "17", as every reader parses it).
        {QStringLiteral("Cess"), lwconv::halfWidth(txtCess->text()).trimmed()},
        {QStringLiteral("OnlySeeMe"), boxText(chkParm.value(QStringLiteral("OnlySeeMe")))},
        {QStringLiteral("YYCheck"), boxText(chkParm.value(QStringLiteral("YYCheck")))},
        {QStringLiteral("DelState"), boxText(chkParm.value(QStringLiteral("DelState")))},
        {QStringLiteral("PrintOne"), boxText(chkParm.value(QStringLiteral("PrintOne")))},
        {QStringLiteral("PrintExec"), boxText(chkParm.value(QStringLiteral("PrintExec")))},
        {QStringLiteral("StrBarCodeMode"), cmbBarCodeMode->currentText()},
    };
    // numericText turns empty or non-digit text into "0", so an empty day or decimal field stores
    // 0.
    const QList<QPair<QString, QString>> second = {
        {QStringLiteral("ZDDays"), numericText(txtZDDays)},
        {QStringLiteral("WHDays"), numericText(txtWHDays)},
        {QStringLiteral("UseZRDaysLY"), boxText(chkUseZRDaysLY)},
        {QStringLiteral("UseZRDaysWH"), boxText(chkUseZRDaysWH)},
        {QStringLiteral("MoneyLen"), numericText(txtMoneyLen)},
        {QStringLiteral("AmountLen"), numericText(txtAmountLen)},
        {QStringLiteral("GoodsPriceCalcType"), QString::number(qMax(optPriceCalc->checkedId(), 0))},
        {QStringLiteral("ServerSharePath"), txtServerSharePath->text()},
        {QStringLiteral("UseServerShare"), boxText(chkUseServerShare)},
        {QStringLiteral("FileSaveToDB"), boxText(chkFileSaveToDB)},
    };
    QStringList failed;
    DbTransaction tx(*gDbAdo);
    bool ok = tx.ok();
    auto write = [&](const QList<QPair<QString, QString>> &parms) {
        for (const auto &p : parms) {
            // The failing name is recorded, and ok then blocks every later write.
            if (ok && !mdlSystem::SetParmValue(p.first, p.second)) {
                failed << p.first;
                ok = false;
            }
        }
    };
    write(first);
    // The version page's four upgrade parameters come between the bar-code pattern and the days.
    if (ok && !pageVersion->SaveParmSetting()) {
        failed << QStringLiteral("SoftVerDB");
        ok = false;
    }
    write(second);
    for (const auto &extra : m_extraPages) {
        QString pageWhy;
        if (ok && !extra->saveParms(&pageWhy)) {
            failed << pageWhy;
            ok = false;
        }
    }
    // When only the commit fails, failed stays empty and the reason reports a failed commit.
    if (ok && tx.commit())
        return true;
    tx.rollback();
    // The writes changed the dictionary before the rollback: read the stored values back.
    mdlSystem::LoadPubParmSet();
    if (why)
        *why = QStringLiteral("系统参数没有保存（%1）：%2")
                   .arg(failed.isEmpty() ? QStringLiteral("提交失败") : failed.join(QStringLiteral("、")), gDbAdo->GetLastError());
    return false;
}

// Steps in order: registry settings, the ini database type, colours (only when changed), category
// printers (only when gSoftID is 22), database parameters, then the globals are reloaded. The
// first failure returns with its reason, and the steps before it stay written.
bool dlgSysSet::SaveSysSetting(QString *why)
{
    QList<QPair<QString, QVariant>> settings;
    collectSettings(settings);
    QString settingWhy;
    if (!mdlReg::SetRegSettings(settings, &settingWhy)) {
        QStringList names;
        // Every setting that was attempted is listed, together with the registry's reason.
        for (const auto &s : settings)
            names << s.first;
        if (why)
            *why = QStringLiteral("以下设置没有保存：%1\n%2").arg(names.join(QStringLiteral("、")), settingWhy);
        mdlFile::SaveErrorLog(this, QStringLiteral("SaveSysSetting"), QStringLiteral("ndParent"), settingWhy);
        return false;
    }
    if (!gIniFile.WriteString(QStringLiteral("DBSet"), QStringLiteral("DBType"), QString::number(pageVersion->SelectedDBType()))) {
        if (why)
            *why = QStringLiteral("数据库类型没有保存：%1").arg(gIniFile.WriteError);
        return false;
    }
    if (IsChangeColor && !mdlColor::SaveColorGrid(grdColor)) {
        if (why)
            *why = QStringLiteral("颜色设置没有保存");
        return false;
    }
    if (gSoftID == 22 && !saveGroupPrinters(why))
        return false;
    if (!SaveParmSetting(why))
        return false;
    mdlSystem::LoadSysSetting();
    mdlSystem::LoadPubParmSet();
    QApplication::processEvents();
    return true;
}

// Returns false with a reason after a failed load, a refused number or a failed save. On success
// it clears the change flags and sets ModalResult to 1.
bool dlgSysSet::Apply(QString *why)
{
    if (m_loadFailed) {
        if (why)
            *why = m_loadFailure;
        return false;
    }
    // Numbers the program cannot use are refused before anything is written.
    if (const QString bad = sysSetNumberRefusal(*this); !bad.isEmpty()) {
        if (why)
            *why = bad;
        return false;
    }
    // The type stored before this save is read from the ini file, with "0" as the default, to tell
    // whether the user changed it.
    const int kindBefore = mdlSystem::ParseDBType(
        gIniFile.ReadStringEx(QStringLiteral("DBSet"), QStringLiteral("DBType"), QStringLiteral("0")).toString());
    // The version page's database setting is written before everything else.
    pageVersion->SaveDBSetting();
    if (!SaveSysSetting(why)) {
        // Some settings may already be in the file: the running program takes what was written, so that
        // what it uses and what the next start reads agree.
        mdlSystem::LoadSysSetting();
        return false;
    }
    // The running program keeps its mode and connection: the user learns when the new one takes effect.
    if (const int kind = pageVersion->SelectedDBType(); kind != kindBefore)
        lw::MsgBox(kind == 0 ? QStringLiteral("已改为单机版，重新启动程序后生效。")
                             : QStringLiteral("已改为网络版，重新启动程序后生效。"),
                   lw::vbInformation, mdlSoftParm::AppTitle());
    // The change flags are cleared, so a second Apply does not write the colours again.
    IsChangeColor = IsChangeGrid = IsChangeShow = IsChangeCmbList = false;
    ModalResult = 1;
    return true;
}

void dlgSysSet::closeEvent(QCloseEvent *event)
{
    // Saves the placement on the first close only, and never after a refused load, because
    // Form_Load has already set m_unloaded.
    if (!m_unloaded) {
        m_unloaded = true;
        mdlReg::SaveFormPos(this);
    }
    QDialog::closeEvent(event);
}
