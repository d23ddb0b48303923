// The asset scenarios of the fault child, on three asset cards in one department, of three methods:
//   transfer      a completed transfer record (6053) of two of the cards to another department and keeper,
//                 saved through the record editor's save path with its roll-up onto the cards;
//   depreciation  the monthly depreciation run of June 2026 over the cards.
// The record editor is opened inside the unit of work: its opening reads, the save writes.
#include "../FaultChildScenario.h"

#include "fields/ControlItem.h"
#include "fields/FieldEditor.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "records/editor/dlgInputEx.h"
#include "reports/mdlRptDepreciation.h"
#include "core/mdlAccountDb.h"

#include <QComboBox>
#include <QDate>
#include <QDateTime>

#include <cstdio>

namespace {

// The cards of the scenarios: three in one department, of three methods, made once.
bool faultCards()
{
    auto rs = gDbAdo->OpenRs(QStringLiteral("Select Count(*) From EquipMent Where Code Like 'FT%'"));
    if (!rs)
        return false;
    if (rs->Fields(0).Value().toInt() > 0)
        return true;
    const QString insert = QStringLiteral(
        "Insert Into EquipMent (ID, Code, Name, UseState, UseDepartMent, BGMan, Amount, AmountKC, Price, OriginValue, "
        "EndValue, JRate, UseYears, ZJType, ZJMethod, BeginDate, DelFlag) Values (?, ?, ?, '完好', '一部', '张三', 1, 1, ?, ?, "
        "?, 5, ?, 1, ?, '2024-03-15', 0)");
    const struct {
        int id;
        const char *code, *name, *method;
        double value;
        int years;
    } cards[] = {{9001, "FT01", "车床", "平均年限法", 120000, 10},
                 {9002, "FT02", "铣床", "年数总和法", 86000, 8},
                 {9003, "FT03", "钻床", "双倍余额法", 43000, 5}};
    for (const auto &c : cards) {
        if (!gDbAdo->ExecParams(insert, {c.id, QString::fromLatin1(c.code), QString::fromUtf8(c.name), c.value, c.value,
                                         c.value * 0.05, c.years, QString::fromUtf8(c.method)}))
            return false;
    }
    return true;
}

void faultSetField(dlgInputEx &d, const char *name, const QString &text)
{
    if (lwfields::ControlItem *i = d.mCtrlItems ? d.mCtrlItems->GetItem(QString::fromLatin1(name)) : nullptr)
        i->SetText(text);
    else
        std::printf("NOFIELD %s\n", name);
}

// A completed transfer of FT01 and FT02 to 二部 and 王五, through the record editor as a user saves it.
bool faultTransfer()
{
    auto rs = gDbAdo->OpenRs(QStringLiteral("Select * From Equip_DBM Where ID= -1 Order By ID"));
    dlgInputEx d;
    d.Init(2, 6053, 0, nullptr, rs, QString(), nullptr, QString(), 0);
    if (!d.Open() || !d.mCtrlItems)
        return false;
    faultSetField(d, "NewDepartMent", QStringLiteral("二部"));
    faultSetField(d, "NewBGMan", QStringLiteral("王五"));
    faultSetField(d, "DBState", QStringLiteral("已完成"));
    if (lwfields::ControlItem *group = d.mCtrlItems->GetItem(QStringLiteral("GroupID")))
        if (group->cmbBox() && group->cmbBox()->currentIndex() < 0 && group->cmbBox()->count() > 0)
            group->cmbBox()->setCurrentIndex(0);
    d.mstrCurField.clear();
    d.SetControlText(QStringLiteral("FT01"), QStringLiteral("车床"), 9001);
    d.SetControlText(QStringLiteral("FT02"), QStringLiteral("铣床"), 9002);
    return d.ProcSave(false);
}

bool faultDepreciation()
{
    QString why;
    const bool ok = mdlRpt::CalcEquipZJ(QDateTime(QDate(2026, 6, 30), QTime(12, 0)), QString(), nullptr, &why);
    if (!ok)
        std::printf("WHY %s\n", why.toUtf8().constData());
    return ok;
}

} // namespace

LW_FAULT_CHILD_SCENARIO("transfer", faultCards, faultTransfer);
LW_FAULT_CHILD_SCENARIO("depreciation", faultCards, faultDepreciation);
