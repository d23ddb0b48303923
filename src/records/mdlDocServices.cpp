/*
 * Holds small record-browser helpers. IsOutlineTable picks the tables shown as an outline. The
 * database helpers read a record's grid type, the next approval step of a flow and a member
 * summary. InitDateMenu fills a button's menu with the date presets, and TbrButtonMenuClick
 * applies a preset to two date editors. Database helpers use gDbAdo, check the table name with
 * IsPlainName before pasting it into SQL, log failures under module "mdlSystem" and return an
 * empty result on failure. Each menu action carries its preset key in the "Key" property, which is
 * the key form TbrButtonMenuClick takes.
 */
#include "records/mdlDocServices.h"

#include "core/SystemConv.h"
#include "core/mdlAccountDb.h"
#include "core/mdlFile.h"
#include "core/mdlReg.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "records/browser/DatePresets.h"
#include "records/browser/RecordListSql.h"

#include <QDateTimeEdit>
#include <QMenu>
#include <QToolButton>

namespace mdlDoc {

bool IsOutlineTable(const QString &table)
{
    // The name is lowered first, so "HTB" and "Equipment" match too.
    const QString t = table.toLower();
    return t == QLatin1String("htb") || t == QLatin1String("equipment") || t == QLatin1String("equip_lbsubject");
}

} // namespace mdlDoc

namespace mdlSystem {

namespace {

void docServicesLog(const QString &procedure, const QString &context, const QString &what)
{
    mdlFile::SaveErrorLog(QStringLiteral("mdlSystem"), procedure, context, what);
}

} // namespace

QVariant GetGridTypeByID(const QString &table, int id)
{
    if (!gDbAdo || !lwrecords::IsPlainName(table)) {
        docServicesLog(QStringLiteral("GetGridTypeByID"), table, QStringLiteral("表名无效或数据库未打开"));
        return QVariant();
    }
    const auto rs = gDbAdo->OpenRsParams(QStringLiteral("Select GridType From ") + table + QStringLiteral(" Where ID=?"),
                                         {id});
    if (!rs) {
        docServicesLog(QStringLiteral("GetGridTypeByID"), table, gDbAdo->GetLastError());
        return QVariant();
    }
    // There are three outcomes: a null QVariant when the read cannot be made, 0 when no row has
    // the ID, and otherwise the stored grid type as a number.
    if (rs->IsEOF())
        return 0;
    return lwconv::leadingLongOrZero(rs->Text(QStringLiteral("GridType")));
}

QString GetNextFlowStep(int flowKey, int parentId, const QString &table, int &step)
{
    // Set first, so every early return leaves step at 1.
    step = 1;
    if (!gDbAdo || !lwrecords::IsPlainName(table)) {
        docServicesLog(QStringLiteral("GetNextFlowStep"), table, QStringLiteral("表名无效或数据库未打开"));
        return QString();
    }
    const auto last = gDbAdo->OpenRsParams(QStringLiteral("Select Top 1 * From ") + table
                                               + QStringLiteral(" Where ObjID=? Order By FlowCurNo Desc"),
                                           {parentId});
    if (!last) {
        docServicesLog(QStringLiteral("GetNextFlowStep"), table, gDbAdo->GetLastError());
        return QString();
    }
    // Examples: a last row with FlowCurNo 2 and "通过" gives step 3, and without it gives step 2. No
    // earlier row leaves step 1.
    if (!last->IsEOF()) {
        step = lwconv::leadingLongOrZero(last->Text(QStringLiteral("FlowCurNo")));
        // A missing or empty result has not passed: the same step is due again.
        const bool passed = last->HasField(QStringLiteral("AuthResult"))
                            && last->Text(QStringLiteral("AuthResult")) == QStringLiteral("通过");
        if (passed)
            ++step;
    }
    const auto detail = gDbAdo->OpenRsParams(QStringLiteral("Select * From OA_FLowDetail Where ObjID=? And OrderNo=?"),
                                             {flowKey, step});
    if (!detail) {
        docServicesLog(QStringLiteral("GetNextFlowStep"), table, gDbAdo->GetLastError());
        return QString();
    }
    // Returns "" when the flow has no step with that number, as past its last step.
    return detail->IsEOF() ? QString() : detail->Text(QStringLiteral("Name"));
}

QString GetMemInfoText(int orderType, const QString &customer, QString &memGrade, Recordset *member)
{
    // Only order types 46 and 47 pass. memGrade is written only when text is returned.
    if (orderType <= 45 || orderType > 47 || !member || member->IsEOF())
        return QString();
    memGrade = member->Text(QStringLiteral("MemGrade"));
    return QStringLiteral("客户：") + customer + QStringLiteral(" 等级:") + memGrade + QStringLiteral(" 可用金额:")
           + member->Text(QStringLiteral("TotalJE")) + QStringLiteral(" 可用积分:") + member->Text(QStringLiteral("TotalJF"));
}

QVariant ProcSendMsg()
{
    return QVariant();
}

void InitDateMenu(QToolButton *button, int mode)
{
    // Modes other than 0 and 1 are ignored.
    if (!button || (mode != 0 && mode != 1))
        return;
    button->setPopupMode(QToolButton::MenuButtonPopup);
    // The popup mode is set on every call, but the menu is filled only once. The "dateMenu"
    // property marks a filled button, so later calls keep its actions.
    if (button->property("dateMenu").toInt() == 1)
        return;
    QMenu *menu = button->menu();
    if (!menu) {
        menu = new QMenu(button);
        button->setMenu(menu);
    }
    // An existing menu of the button is reused, and its old actions are cleared.
    menu->clear();
    for (const lwrecords::DatePreset &p : lwrecords::DatePresets())
        menu->addAction(p.caption)->setProperty("Key", p.key);
    button->setProperty("dateMenu", 1);
}

bool TbrButtonMenuClick(const QString &key, QDateTimeEdit *start, QDateTimeEdit *end)
{
    const QString text = mdlReg::GetRegSetting(QStringLiteral("DayTimeStart"), QStringLiteral("00:00:00")).toString();
    // Text that does not parse as H:mm:ss gives an invalid time, which is passed on as it is.
    const QTime dayStart = QTime::fromString(text.trimmed(), QStringLiteral("H:mm:ss"));
    const auto range = lwrecords::DatePresetRange(key, QDate::currentDate(), dayStart);
    // With no range, the editors are left unchanged and the key and day-start text are logged.
    if (!range) {
        docServicesLog(QStringLiteral("TbrButtonMenuClick"), QString(),
                       QStringLiteral("日期范围无效：") + key + QLatin1Char(' ') + text);
        return false;
    }
    // Each editor is optional; a null one is skipped.
    if (start)
        start->setDateTime(range->start);
    if (end)
        end->setDateTime(range->end);
    return true;
}

} // namespace mdlSystem
