/*
 * Provides a dialog whose mode picks its title, prompt and which of four controls it shows: a
 * field drop-down, a text box, a value drop-down and a check list. The check list can be laid out
 * full height. Init stores the mode, message and group table and calls LoadEx, which fills the
 * shown controls, sometimes from the databases. The caller then runs the dialog, reads mRet (1 for
 * OK, 2 for Cancel) and reads the controls or CheckedKeys, CheckedIds or EditItemId. The placement
 * is saved per mode on every finish, and the chosen field index is saved per grid type on OK.
 * FlowListNamesUser and FlowsOpenToUser pick the flows whose user list names the current user, for
 * the flow choice of mode 21.
 */
#include "fields/dialogs/dlgInput.h"

#include "core/SystemConv.h"
#include "core/mdlAccountDb.h"
#include "core/mdlFile.h"
#include "core/mdlReg.h"
#include "core/mdlRegPos.h"
#include "core/mdlSession.h"
#include "lists/mdlSystemLists.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>

#include <algorithm>

namespace lwfields {

namespace {

const QString &inputDefaultTitle()
{
    static const QString s = QStringLiteral("输入框");
    return s;
}

const QString &inputDefaultPrompt()
{
    static const QString s = QStringLiteral("请选择相应字段");
    return s;
}

// Takes the key part of an entry, up to the first bar. "Name|Caption" gives "Name", and a text
// without a bar is returned whole.
QString inputKeyOfEntry(const QString &text)
{
    const int bar = text.indexOf(QLatin1Char('|'));
    return bar < 0 ? text : text.left(bar);
}

} // namespace

bool FlowListNamesUser(const QString &userListPerm, const QString &userName)
{
    // The all-users marker anywhere in the list admits every user, even one with an empty name.
    if (userListPerm.contains(QStringLiteral("[所有人]")))
        return true;
    if (userName.isEmpty())
        return false;
    // Names are split on ASCII and full-width commas and semicolons, on bars and on whitespace,
    // and must match whole. "a1, b2" admits "a1" but not "a".
    static const QRegularExpression separators(QStringLiteral("[,，;；|\\s]+"));
    const QStringList names = userListPerm.split(separators, Qt::SkipEmptyParts);
    return names.contains(userName);
}

QList<FlowChoice> FlowsOpenToUser(Quarrydb11 &db, int gridType, const QString &userName, bool *ok)
{
    QList<FlowChoice> flows;
    // The grid type is bound as a parameter, and the flows come back ordered by StepS, then ID.
    auto rs = db.OpenRsParams(
        QStringLiteral("Select ID, Name, UserListPerm From v_OA_FlowList Where DBID = ? Order By StepS, ID"), {gridType});
    // With ok true, an empty result means no flow admits the user. With ok false, the query failed
    // and was logged.
    if (ok)
        *ok = rs != nullptr;
    if (!rs) {
        mdlFile::SaveErrorLog(QStringLiteral("mdlDoc"), QStringLiteral("GetFlowIDByUser"), QString::number(gridType),
                              db.GetLastError());
        return flows;
    }
    // Whole names of the user list: a part of another user's name does not count.
    for (; !rs->IsEOF(); rs->MoveNext())
        if (FlowListNamesUser(rs->Text(QStringLiteral("UserListPerm")), userName))
            flows.append({rs->Value(QStringLiteral("ID")).toLongLong(), rs->Text(QStringLiteral("Name"))});
    return flows;
}

dlgInput::dlgInput(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgInput"));
    setWindowTitle(inputDefaultTitle());
    lblInput = new QLabel(inputDefaultPrompt(), this);
    lblInput->setObjectName(QStringLiteral("lblInput"));
    lblInput->setWordWrap(true);
    lblInput->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    cmbField = new QComboBox(this);
    cmbField->setObjectName(QStringLiteral("cmbField"));
    cmbField->setEditable(true);
    cmbField->setInsertPolicy(QComboBox::NoInsert);
    txtEdit = new QLineEdit(this);
    txtEdit->setObjectName(QStringLiteral("txtEdit"));
    cmbEdit = new QComboBox(this);
    cmbEdit->setObjectName(QStringLiteral("cmbEdit"));
    cmbEdit->setEditable(true);
    cmbEdit->setInsertPolicy(QComboBox::NoInsert);
    lstBox = new QListWidget(this);
    lstBox->setObjectName(QStringLiteral("lstBox"));
    cmdOK = new QPushButton(QStringLiteral("确  定"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("取  消"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    // The text box and the value drop-down share one place, and each mode shows at most one of
    // them.
    place(lblInput, 360, 120, 5175, 615);
    place(cmbField, 360, 840, 3015, 300);
    place(txtEdit, 360, 1320, 5055, 270);
    place(cmbEdit, 360, 1320, 5055, 300);
    place(lstBox, 0, 0, 5535, 1680);
    place(cmdOK, 2400, 1920, 1215, 375);
    place(cmdCancel, 3840, 1920, 1215, 375);
    resize(mdlReg::TwipsToPixels(this, 5652), mdlReg::TwipsToPixels(this, 2412));
    connect(cmdOK, &QPushButton::clicked, this, &dlgInput::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &dlgInput::cmdCancel_Click);
    // activated fires only on the user's choice, so RegLoadCmbField selects the index and calls
    // cmbField_Click itself.
    connect(cmbField, &QComboBox::activated, this, [this](int) { cmbField_Click(); });
    // A double-clicked list entry confirms the dialog as OK does.
    connect(lstBox, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *) { cmdOK_Click(); });
}

dlgInput::~dlgInput() = default;

void dlgInput::place(QWidget *w, int left, int top, int width, int height)
{
    // A box or list is never lower than its text needs on this screen and font: a designed height below
    // that cuts the letters off at top and bottom.
    int pixels = mdlReg::TwipsToPixels(this, height);
    // Only line edits and drop-downs are raised to their minimum height, while labels, the list
    // and buttons keep the designed height.
    if (qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w))
        pixels = std::max(pixels, w->minimumSizeHint().height());
    w->setGeometry(mdlReg::TwipsToPixels(this, left), mdlReg::TwipsToPixels(this, top),
                   mdlReg::TwipsToPixels(this, width), pixels);
}

QString dlgInput::fieldSettingName() const
{
    // The field choice is stored per grid type, which modes 3 and 9 take from the message.
    return QStringLiteral("dlgInputcmbField%1").arg(m_gridType);
}

void dlgInput::Init(int mode, const QString &message, const QString &groupTable)
{
    m_mode = mode;
    m_message = message;
    m_groupTable = groupTable;
    LoadEx(mode);
}

void dlgInput::applyListLayout()
{
    // The window becomes 9000 twips tall, the list runs from 1000 twips below the top to 1200
    // twips above the bottom, and the buttons sit 1000 twips above the bottom.
    const int height = mdlReg::TwipsToPixels(this, 9000);
    resize(width(), height);
    lstBox->setGeometry(0, mdlReg::TwipsToPixels(this, 1000), lstBox->width(), height - mdlReg::TwipsToPixels(this, 2200));
    const int buttonTop = height - mdlReg::TwipsToPixels(this, 1000);
    cmdOK->move(cmdOK->x(), buttonTop);
    cmdCancel->move(cmdCancel->x(), buttonTop);
    lstBox->show();
}

void dlgInput::fillChecks(const QString &sql, bool fromSys, bool gridColumns)
{
    // fromSys reads the system database and otherwise the account database. Without that
    // connection the list stays empty and nothing is logged.
    const auto &db = fromSys ? gDbSys : gDbAdo;
    if (!db)
        return;
    auto rs = db->OpenRs(sql);
    if (!rs) {
        mdlFile::SaveErrorLog(this, QStringLiteral("LoadEx"), sql, db->GetLastError());
        return;
    }
    // The message is wrapped in bars so that only whole keys match. "Name|Code" becomes
    // "|Name|Code|", which ticks "Code" but not "Cod".
    const QString current = QLatin1Char('|') + m_message + QLatin1Char('|');
    for (; !rs->IsEOF(); rs->MoveNext()) {
        QString text;
        bool ticked = false;
        if (gridColumns) {
            const QString key = rs->Text(QStringLiteral("Key"));
            text = key + QLatin1Char('|') + rs->Text(QStringLiteral("Caption"));
            ticked = current.contains(QLatin1Char('|') + key + QLatin1Char('|'));
        } else {
            text = rs->Text(QStringLiteral("Name"));
            // A row whose IsHide starts with a non-zero number starts ticked.
            ticked = lwconv::leadingNumber(rs->Text(QStringLiteral("IsHide"))) != 0;
        }
        auto *item = new QListWidgetItem(text, lstBox);
        // The row's ID is kept with the entry so that CheckedIds can return it.
        item->setData(Qt::UserRole, rs->Value(QStringLiteral("ID")).toLongLong());
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    }
}

void dlgInput::fillFlows()
{
    cmbEdit->clear();
    if (!gDbAdo)
        return;
    for (const FlowChoice &f : FlowsOpenToUser(*gDbAdo, m_gridType, gCurUserName))
        cmbEdit->addItem(f.name, f.id);
    // No flow is preselected, so EditItemId gives 0 until the user picks one.
    cmbEdit->setCurrentIndex(-1);
}

void dlgInput::LoadEx(int mode)
{
    // The placement is loaded once per dialog, under the mode of the first LoadEx.
    if (!m_placementLoaded) {
        mdlReg::LoadFormPosEx(this, QStringLiteral("dlgInput%1").arg(mode));
        m_placementLoaded = true;
    }
    // The title and the prompt are reset because a previous mode may have changed them.
    setWindowTitle(inputDefaultTitle());
    lblInput->show();
    lstBox->hide();
    // Of the four switchable controls, exactly the listed ones are made visible, and the prompt
    // label is not among them.
    auto show = [this](std::initializer_list<QWidget *> shown) {
        for (QWidget *w : {static_cast<QWidget *>(cmbField), static_cast<QWidget *>(txtEdit),
                           static_cast<QWidget *>(cmbEdit), static_cast<QWidget *>(lstBox)})
            w->setVisible(std::find(shown.begin(), shown.end(), w) != shown.end());
    };
    switch (mode) {
    case 2:
        setWindowTitle(QStringLiteral("请输入密码"));
        lblInput->setText(m_message);
        show({txtEdit});
        txtEdit->setEchoMode(QLineEdit::Password);
        break;
    case 3:
    case 9:
        // Modes 3 and 9 take the grid type from the number the message starts with.
        m_gridType = lwconv::leadingLong(m_message);
        lblInput->setText(mode == 3 ? QStringLiteral("请选择对应的字段信息进行批量修改")
                                    : QStringLiteral("请选择要导出的字段,在下面输入每行的列数"));
        show(mode == 3 ? std::initializer_list<QWidget *>{cmbField, cmbEdit}
                       : std::initializer_list<QWidget *>{cmbField, txtEdit});
        break;
    case 4:
        setWindowTitle(QStringLiteral("请选择计费方法"));
        lblInput->setText(QStringLiteral("请选择计费方法"));
        show({cmbEdit});
        mdlSystem::LoadCmbList(cmbEdit, QStringLiteral("ratetype"), true, 0);
        break;
    case 6:
        setWindowTitle(QStringLiteral("设置当班时间段"));
        lblInput->setText(QStringLiteral("请输入班次时间段 类似 02:00:00 这样！当班时间会自动 从当天的 02:00:00 到 "
                                         "第二天的  01:59:59"));
        show({txtEdit});
        txtEdit->setText(m_message);
        break;
    case 7:
        setWindowTitle(m_message);
        lblInput->setText(m_message);
        show({lstBox});
        // The list fills the window's top, where the prompt would stand; the title carries the message.
        lblInput->hide();
        break;
    case 11:
        setWindowTitle(QStringLiteral("赠单消费"));
        lblInput->setText(QStringLiteral("请选择用户，并在下面输入密码！需要有管理员权限才能赠单！"));
        show({cmbField, txtEdit});
        lwlists::LoadComboListBySql(cmbField, gDbAdo,
                                    QStringLiteral("Select * From Sys_Users Where ParentID<>0 Order By OrderNo"),
                                    QStringLiteral("Name"), QString(), true);
        // The message is put into the user drop-down's edit text, and any earlier password is
        // cleared.
        cmbField->setEditText(m_message);
        txtEdit->setEchoMode(QLineEdit::Password);
        txtEdit->clear();
        break;
    case 14:
        setWindowTitle(QStringLiteral("隐藏下拉订单列表"));
        lblInput->setText(QStringLiteral("选择不想显示的订单形式"));
        show({lstBox});
        applyListLayout();
        fillChecks(QStringLiteral("Select * From OrderList  Order By SoftID,ID"), true, false);
        break;
    case 15:
    case 19:
    case 20: {
        static const char *const titles[] = {"设置校验字段", "设置保密字段", "设置严管字段"};
        static const char *const prompts[] = {
            "请设置需要校验的字段",
            "管理员将不受此保密字段限制，一般操作员只能查看自己录入资料的详细信息，而不能查看他人录入资料的保密字段信息",
            "管理员将不受此严管字段限制，一般操作员只能在新增的时候录入严管字段的信息，无法修改严管字段信息"};
        // This maps mode 15 to index 0, 19 to 1 and 20 to 2.
        const int i = mode == 15 ? 0 : (mode == 19 ? 1 : 2);
        setWindowTitle(QString::fromUtf8(titles[i]));
        lblInput->setText(QString::fromUtf8(prompts[i]));
        show({lstBox});
        applyListLayout();
        QString sql = QStringLiteral("Select * From GridDisp  Where GridType=%1").arg(m_gridType);
        // Only the grid column list of mode 15 is left unordered.
        if (mode != 15)
            sql += QStringLiteral(" Order By OrderNo");
        // Grid columns are ticked when their key appears among the bar-separated keys of the
        // message.
        fillChecks(sql, true, true);
        break;
    }
    case 16:
        setWindowTitle(QStringLiteral("请输入评审意见"));
        lblInput->setText(QStringLiteral("请输入评审意见"));
        show({cmbEdit});
        cmbEdit->clear();
        mdlSystem::LoadCmbList(cmbEdit, QStringLiteral("AuthCont"), true, 0);
        // The first entry is the default, and an entry equal to the message replaces it; when
        // several are equal, the last one wins.
        if (cmbEdit->count() > 0)
            cmbEdit->setCurrentIndex(0);
        if (!m_message.isEmpty()) {
            for (int i = 0; i < cmbEdit->count(); ++i) {
                if (cmbEdit->itemText(i) == m_message)
                    cmbEdit->setCurrentIndex(i);
            }
        }
        break;
    case 21:
        setWindowTitle(QStringLiteral("请选择审核流程"));
        lblInput->setText(QStringLiteral("请选择审核流程"));
        show({cmbEdit});
        fillFlows();
        break;
    case 22:
        setWindowTitle(QStringLiteral("请选择权限模板"));
        lblInput->setText(QStringLiteral("请选择权限模板"));
        show({cmbEdit});
        cmbEdit->clear();
        lwlists::LoadComboListBySql(cmbEdit, gDbAdo, QStringLiteral("Select * From Sys_Users Where IsTemp=1"),
                                    QStringLiteral("Name"), QString(), false);
        break;
    default:
        break; // the designed layout: prompt, field list, value list and text box
    }
    txtEdit->selectAll();
}

void dlgInput::cmbField_Click()
{
    // Only modes 3 and 9 fill the value list from the chosen field.
    if (m_mode != 3 && m_mode != 9)
        return;
    const QString key = inputKeyOfEntry(cmbField->currentText());
    cmbEdit->clear();
    mdlSystem::LoadCmbList(cmbEdit, key, true, 0);
    // For GroupID the value list is replaced by the group table's rows, or left empty when no
    // table was given.
    if (key == QLatin1String("GroupID")) {
        cmbEdit->clear();
        if (!m_groupTable.isEmpty())
            lwlists::LoadComboListBySql(cmbEdit, gDbAdo, QStringLiteral("Select * From ") + m_groupTable,
                                        QStringLiteral("Name"), QString(), true);
    }
    // The new value is the user's choice: the list's first entry is not put forward as if chosen.
    cmbEdit->setCurrentIndex(-1);
}

void dlgInput::RegLoadCmbField()
{
    if (cmbField->count() == 0)
        return;
    const int index = mdlReg::GetRegSetting(fieldSettingName(), 0).toInt();
    // A stored index outside the current list, as after the list has shrunk, is ignored.
    if (index < 0 || index >= cmbField->count())
        return;
    cmbField->setCurrentIndex(index);
    cmbField_Click();
}

void dlgInput::cmdOK_Click()
{
    mRet = 1;
    // The field index is saved only when there are fields, so an empty list does not overwrite the
    // stored choice.
    if (cmbField->count() > 0)
        mdlReg::SetRegSetting(fieldSettingName(), cmbField->currentIndex());
    // Hidden, not closed: the caller reads the controls.
    done(QDialog::Accepted);
}

void dlgInput::cmdCancel_Click()
{
    mRet = 2;
    // Closing a visible dialog goes through reject(), so the overridden done still saves the
    // placement.
    close();
}

void dlgInput::done(int result)
{
    // The placement is saved under the current mode on every finish, whether OK, Cancel or close.
    mdlReg::SaveFormPosEx(this, QStringLiteral("dlgInput%1").arg(m_mode));
    QDialog::done(result);
}

QStringList dlgInput::CheckedKeys() const
{
    QStringList keys;
    for (int i = 0; i < lstBox->count(); ++i) {
        if (lstBox->item(i)->checkState() == Qt::Checked)
            keys << inputKeyOfEntry(lstBox->item(i)->text());
    }
    return keys;
}

QList<qint64> dlgInput::CheckedIds() const
{
    QList<qint64> ids;
    for (int i = 0; i < lstBox->count(); ++i) {
        if (lstBox->item(i)->checkState() == Qt::Checked)
            ids << lstBox->item(i)->data(Qt::UserRole).toLongLong();
    }
    return ids;
}

qint64 dlgInput::EditItemId() const
{
    const int i = cmbEdit->currentIndex();
    // An id is returned only when the edit text equals the current entry's text. Typed text that
    // differs from it, or having no current entry, gives 0.
    return i >= 0 && cmbEdit->currentText() == cmbEdit->itemText(i) ? cmbEdit->itemData(i).toLongLong() : 0;
}

} // namespace lwfields
