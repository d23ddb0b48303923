// The goods scenario of the fault child: a goods item whose code changes while an open and an executed stock
// bill, a bill of materials and a stock row with limits name it:
//   goodscode  the code change of item FG01 to FG01-N carried into the open bill's line, the bill of
//              materials, the price list and the stock rows (renamed, limits kept, recounted), one unit of work.
#include "../FaultChildScenario.h"

#include "core/mdlAccountDb.h"
#include "core/mdlFile.h"
#include "core/mdlFilePaths.h"
#include "goods/GoodsExchange.h"
#include "goods/GoodsStore.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"

#include <QFileInfo>

#include <cstdio>

namespace {

bool goodsFixture()
{
    auto rs = gDbAdo->OpenRs(QStringLiteral("Select Count(*) From Pub_CJB Where Code Like 'FG%'"));
    if (!rs)
        return false;
    if (rs->Fields(0).Value().toInt() > 0)
        return true;
    const QStringList statements = {
        QStringLiteral("Insert Into Pub_CJB (ID, Code, Name, GroupID, Unit) Values (9101, 'FG01', '故障测试件', 0, '个')"),
        QStringLiteral("Insert Into Pub_CJB (ID, Code, Name, GroupID, Unit) Values (9102, 'FG02', '故障组件', 0, '个')"),
        QStringLiteral("Insert Into JXC_IOCK (ID, Code, OrderType, FlagE, BillDate) Values (9101, 'FGRK1', 31, 0, '2026-06-01')"),
        QStringLiteral("Insert Into JXC_IOCK (ID, Code, OrderType, FlagE, BillDate) Values (9102, 'FGRK2', 31, 1, '2026-06-02')"),
        QStringLiteral("Insert Into JXC_IOCKCJB (ID, BillCode, CKName, CLCode, CLName, IOType, Amount) "
                       "Values (9101, 'FGRK1', '主仓库', 'FG01', '故障测试件', 1, 5)"),
        QStringLiteral("Insert Into JXC_IOCKCJB (ID, BillCode, CKName, CLCode, CLName, IOType, Amount) "
                       "Values (9102, 'FGRK2', '主仓库', 'FG01', '故障测试件', 1, 3)"),
        QStringLiteral("Insert Into JXC_CKCJB (ID, CKName, CLCode, Amount, UpAmount, DownAmount) Values (9101, '主仓库', 'FG01', 8, 50, 2)"),
        QStringLiteral("Insert Into SC_BOM (ID, ParentCode, Code, Name, Amount) Values (9101, 'FG02', 'FG01', '故障测试件', 2)"),
        QStringLiteral("Insert Into Pub_CJPrice (ID, Code, SalePrice) Values (9101, 'FG01', 12)"),
    };
    for (const QString &s : statements)
        if (!gDbAdo->ExecSql(s))
            return false;
    return true;
}

bool goodsCodeChange()
{
    const lwgoods::GoodsIdentity now{QStringLiteral("FG01-N"), QStringLiteral("故障测试件新"), QString(), QString(),
                                     QStringLiteral("个"), QString(), QString(), QString()};
    const lwgoods::GoodsResult r = lwgoods::PropagateGoodsEdit(*gDbAdo, QStringLiteral("FG01"), now, true);
    if (!r.ok)
        std::printf("WHY %s\n", r.message.toUtf8().constData());
    return r.ok;
}

} // namespace

LW_FAULT_CHILD_SCENARIO("goodscode", goodsFixture, goodsCodeChange);

// The import of a goods exchange file:
//   goodsimport  the account set's groups, goods and bill of materials replaced by those of an exchange file
//                that holds two more goods (FI01, FI02) and a BOM line between them, one unit of work.
namespace {

QString importFile()
{
    return mdlFile::JoinPath(mdlFile::AppPath(), QStringLiteral("fault-goods.mtl"));
}

bool importFixture()
{
    if (QFileInfo::exists(importFile()))
        return true;
    // The file is the account set's catalogue with the two goods; the account set keeps its own without them.
    const QStringList add = {
        QStringLiteral("Insert Into Pub_CJB (ID, Code, Name, GroupID, Unit) Values (9201, 'FI01', '导入件一', 1, '个')"),
        QStringLiteral("Insert Into Pub_CJB (ID, Code, Name, GroupID, Unit) Values (9202, 'FI02', '导入件二', 1, '套')"),
        QStringLiteral("Insert Into SC_BOM (ID, ParentCode, Code, Name, Amount) Values (9201, 'FI02', 'FI01', '导入件一', 3)"),
    };
    for (const QString &s : add)
        if (!gDbAdo->ExecSql(s))
            return false;
    QString why;
    const bool exported = lwgoods::ExportGoodsFile(*gDbAdo, importFile(), nullptr, &why);
    if (!exported)
        std::printf("WHY %s\n", why.toUtf8().constData());
    return gDbAdo->ExecSql(QStringLiteral("Delete From SC_BOM Where ID=9201"))
           && gDbAdo->ExecSql(QStringLiteral("Delete From Pub_CJB Where ID In (9201, 9202)")) && exported;
}

bool goodsImport()
{
    QString why;
    const bool ok = lwgoods::ImportGoodsFile(*gDbAdo, importFile(), QString(), nullptr, &why);
    if (!ok)
        std::printf("WHY %s\n", why.toUtf8().constData());
    return ok;
}

} // namespace

LW_FAULT_CHILD_SCENARIO("goodsimport", importFixture, goodsImport);
