// The demo account set as generated: what it holds (enough of every kind to try the windows on), that every
// name a row gives exists, and that the derived columns of the cards agree with their movements.
#include "BuildPaths.h"
#include "ShippedDb.h"
#include "TempDataDir.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QFileInfo>
#include <QSet>

namespace {

using lwtest::s;

// The demo's reference date, the last day of June 2026. The plan-due walk and the twelve booked
// depreciation months are both counted from it. The SQL texts below carry the same day, and the
// starts of their periods, as literal strings ('2026-06-30 23:59:59', '2025-07-01', '2018-07-01').
// Moving this constant therefore does not move those bounds; they have to be changed alongside it.
const QDate kDemoReference(2026, 6, 30);

// Gives an empty string for an invalid variant rather than converting it. Any other value becomes
// its text with surrounding whitespace trimmed, so a stored value with padding compares equal to
// the plain expected text. Both the problem descriptions and the captions, dates and keys read
// back from the databases go through it.
QString demoText(const QVariant &v) { return v.isValid() ? v.toString().trimmed() : QString(); }

// Every rule of the demo that one query can tell: each query lists the rows that break it, as
// "table code: what" texts.
struct DemoRule {
    // The rule's own wording, which starts every problem text it produces. The expected texts of
    // ARowThatBreaksARuleIsNamed search for pieces of these phrases, so rewording a rule can break
    // those cases.
    const char *rule;
    // A query that must return only the offending rows, with a readable description in its first
    // column. demoProblems reads column 0 alone, and an empty result means the rule holds.
    const char *sql;
};

const DemoRule kDemoRules[] = {
    {"department of a card is a user group",
     "SELECT 'EquipMent ' || Code || ': UseDepartMent ' || UseDepartMent FROM EquipMent "
     "WHERE UseDepartMent NOT IN (SELECT Name FROM Sys_UGroup WHERE ParentID<>0)"},
    {"keeper of a card is a member of staff",
     "SELECT 'EquipMent ' || Code || ': BGMan ' || BGMan FROM EquipMent WHERE BGMan NOT IN (SELECT Name FROM RS_Employee)"},
    {"group of a card exists",
     "SELECT 'EquipMent ' || Code || ': GroupID ' || GroupID FROM EquipMent WHERE GroupID NOT IN (SELECT ID FROM Equip_Group)"},
    {"place of a card is in the place list",
     "SELECT 'EquipMent ' || Code || ': Address ' || Address FROM EquipMent WHERE Address NOT IN "
     "(SELECT D.Name FROM Pub_TypeDetail AS D INNER JOIN Pub_TypeList AS L ON L.ID = D.ObjID WHERE L.Code = 'address') "
     "AND Address NOT IN (SELECT Coalesce(ProjName, '') FROM Equip_IOM WHERE ZCIOType = '出库' UNION SELECT Coalesce(DepartMent, '') "
     "FROM Equip_IOM WHERE ZCIOType = '出库')"},
    {"depreciation method is the text of its number",
     "SELECT 'EquipMent ' || Code || ': ZJMethod ' || ZJMethod FROM EquipMent WHERE ZJMethod <> "
     "CASE ZJType WHEN 0 THEN '不计提折旧' WHEN 1 THEN '平均年限法' WHEN 2 THEN '年数总和法' WHEN 3 THEN '双倍余额法' END"},
    {"purchase inside the eight years",
     "SELECT 'EquipMent ' || Code || ': BeginDate ' || BeginDate FROM EquipMent "
     "WHERE BeginDate < '2018-07-01' OR BeginDate > '2026-06-30 23:59:59'"},
    {"Amount = AmountDJ - AmountHB - AmountCZ - AmountBG",
     "SELECT 'EquipMent ' || Code || ': Amount ' || Amount FROM EquipMent "
     "WHERE Abs(Amount - (AmountDJ - AmountHB - AmountCZ - AmountBG)) > 0.0001"},
    {"SumP = Amount x Price", "SELECT 'EquipMent ' || Code || ': SumP ' || SumP FROM EquipMent WHERE Abs(SumP - Amount * Price) > 0.005"},
    {"AmountCZ = the disposed quantities",
     "SELECT 'EquipMent ' || Code || ': AmountCZ ' || AmountCZ FROM EquipMent AS E "
     "WHERE Abs(AmountCZ - (SELECT Coalesce(Sum(AmountEx), 0) FROM Equip_ZCCZ WHERE ObjID = E.ID)) > 0.0001"},
    {"AmountBG = the changed quantities",
     "SELECT 'EquipMent ' || Code || ': AmountBG ' || AmountBG FROM EquipMent AS E "
     "WHERE Abs(AmountBG - (SELECT Coalesce(Sum(AmountEx), 0) FROM Equip_ZCBG WHERE ObjID = E.ID)) > 0.0001"},
    // The cards as the records' follow-up updates and roll-ups leave them, each record applied when it was saved.
    {"use state after the latest record that sets it",
     // Lending rows (借出 out, 出库 too as older sets wrote it, anything else back in store), issue and return lines, a repair's start and completion
     // and the scrapping row; on one day a return or completion comes before what starts that day.
     "SELECT 'EquipMent ' || E.Code || ': UseState ' || E.UseState FROM EquipMent AS E WHERE E.UseState <> Coalesce(("
     "SELECT State FROM (SELECT JCDate AS Day, CASE WHEN ZCIOType IN ('出库', '借出') THEN 1 ELSE 0 END AS Seq, ID AS N, "
     "CASE WHEN ZCIOType IN ('出库', '借出') THEN '出库' ELSE '库存' END AS State FROM Equip_IO WHERE ObjID = E.ID "
     "UNION ALL SELECT M.BillDate, 0, D.ID, D.IOState FROM Equip_IOD AS D INNER JOIN Equip_IOM AS M ON M.ID = D.PID "
     "WHERE D.ObjID = E.ID AND M.ZCIOType = '归还' AND Coalesce(D.IOState, '') <> '' "
     "UNION ALL SELECT M.BillDate, 1, D.ID, '出库' FROM Equip_IOD AS D INNER JOIN Equip_IOM AS M ON M.ID = D.PID "
     "WHERE D.ObjID = E.ID AND M.ZCIOType = '出库' "
     "UNION ALL SELECT WXDate, 1, ID, '正在维修或检验' FROM Equip_WX WHERE ObjID = E.ID "
     "UNION ALL SELECT WXEndDate, 0, ID, '完好' FROM Equip_WX WHERE ObjID = E.ID AND WXEndDate IS NOT NULL "
     "UNION ALL SELECT DelDate, 2, ID, UseState FROM Equip_BF WHERE ObjID = E.ID) "
     "ORDER BY Day DESC, Seq DESC, N DESC LIMIT 1), '完好')"},
    {"lending state from the latest lending row",
     "SELECT 'EquipMent ' || E.Code || ': UseState ' || E.UseState FROM EquipMent AS E WHERE EXISTS "
     "(SELECT 1 FROM Equip_IO WHERE ObjID = E.ID) AND E.UseState <> (SELECT CASE WHEN ZCIOType IN ('出库', '借出') THEN '出库' ELSE '库存' END "
     "FROM Equip_IO WHERE ObjID = E.ID ORDER BY JCDate DESC, ID DESC LIMIT 1)"},
    {"under repair exactly while a repair is open",
     "SELECT 'EquipMent ' || Code || ': UseState ' || UseState FROM EquipMent AS E WHERE "
     "(UseState = '正在维修或检验') <> EXISTS (SELECT 1 FROM Equip_WX WHERE ObjID = E.ID AND WXEndDate IS NULL)"},
    {"repair state of the repair saved last",
     "SELECT 'EquipMent ' || E.Code || ': WXState ' || Coalesce(E.WXState, '') FROM EquipMent AS E WHERE Coalesce(E.WXState, '') <> "
     "Coalesce((SELECT WXState FROM Equip_WX WHERE ObjID = E.ID ORDER BY Coalesce(WXEndDate, WXDate) DESC, ID DESC LIMIT 1), '')"},
    {"scrapping state exactly with a scrapping row, scrapped exactly with DelFlag",
     "SELECT 'EquipMent ' || Code || ': UseState ' || UseState FROM EquipMent AS E WHERE "
     "((UseState IN ('已报废', '待报废')) <> EXISTS (SELECT 1 FROM Equip_BF WHERE ObjID = E.ID)) OR ((DelFlag = 1) <> (UseState = '已报废'))"},
    {"a scrapped or set-aside card agrees with its scrapping row",
     "SELECT 'EquipMent ' || E.Code || ': ' || E.UseState || '/' || Coalesce(E.DelReason, '') || '/' || Coalesce(E.DelDate, '') "
     "FROM EquipMent AS E INNER JOIN Equip_BF AS B ON B.ObjID = E.ID WHERE E.UseState <> B.UseState "
     "OR Coalesce(E.DelReason, '') <> Coalesce(B.DelReason, '') OR date(E.DelDate) IS NOT date(B.DelDate) OR B.DelReason = ''"},
    {"an asset removed by scrapping has its log row and no card",
     "SELECT 'Equip_BF ' || B.Code || ': ' || B.UseState || '/' || Coalesce(B.DelFlag, '') FROM Equip_BF AS B WHERE "
     "(NOT EXISTS (SELECT 1 FROM EquipMent WHERE ID = B.ObjID)) <> EXISTS (SELECT 1 FROM Sys_Log WHERE Operation = '报废设备' "
     "AND Action = '报废' AND BillCode = B.Code) OR (NOT EXISTS (SELECT 1 FROM EquipMent WHERE ID = B.ObjID) "
     "AND (B.UseState <> '已报废' OR Coalesce(B.DelFlag, 0) <> 1))"},
    {"a scrapping record's line agrees with the scrapping row it left",
     // The line's state as saved ("完好" is written as "待报废"), its reason and the record's day; a record whose
     // removal box is checked leaves no card, one without it leaves the card.
     "SELECT 'Equip_BFM ' || M.Code || ': ' || D.Code FROM Equip_BFD AS D INNER JOIN Equip_BFM AS M ON M.ID = D.PID "
     "LEFT JOIN Equip_BF AS B ON B.ObjID = D.ObjID WHERE B.ObjID IS NULL OR B.Code <> D.Code "
     "OR B.UseState <> CASE D.UseState WHEN '完好' THEN '待报废' ELSE D.UseState END "
     "OR Coalesce(B.DelReason, '') <> Coalesce(D.DelReason, '') OR date(B.DelDate) IS NOT date(M.BillDate) "
     "OR (M.DelFlag = 1) = EXISTS (SELECT 1 FROM EquipMent WHERE ID = D.ObjID)"},
    {"an asset's state is one of the use states",
     "SELECT 'EquipMent ' || Code || ': UseState ' || UseState FROM EquipMent "
     "WHERE UseState NOT IN ('完好', '出库', '库存', '正在维修或检验', '待报废', '已报废')"},
    {"place and project after the last issue or return",
     // A return takes the card to the base; an issue to its project, or else to the receiving department.
     "SELECT 'EquipMent ' || Code || ': ' || Coalesce(ProjName, '') || '/' || Address FROM (SELECT E.Code, E.ProjName, E.Address, "
     "(SELECT M.ZCIOType FROM Equip_IOD AS D INNER JOIN Equip_IOM AS M ON M.ID = D.PID WHERE D.ObjID = E.ID "
     "ORDER BY M.BillDate DESC, M.ID DESC LIMIT 1) AS Kind, "
     "(SELECT Coalesce(M.ProjName, '') FROM Equip_IOD AS D INNER JOIN Equip_IOM AS M ON M.ID = D.PID WHERE D.ObjID = E.ID "
     "ORDER BY M.BillDate DESC, M.ID DESC LIMIT 1) AS Proj, "
     "(SELECT M.DepartMent FROM Equip_IOD AS D INNER JOIN Equip_IOM AS M ON M.ID = D.PID WHERE D.ObjID = E.ID "
     "ORDER BY M.BillDate DESC, M.ID DESC LIMIT 1) AS Dept FROM EquipMent AS E) "
     "WHERE (Kind IS NULL AND Coalesce(ProjName, '') <> '') "
     "OR (Kind = '归还' AND (Coalesce(ProjName, '') <> '基地' OR Address <> '基地')) "
     "OR (Kind = '出库' AND (Address <> CASE WHEN Proj <> '' THEN Proj ELSE Dept END OR (Proj <> '' AND ProjName <> Proj)))"},
    {"department after the last completed transfer",
     "SELECT 'EquipMent ' || E.Code || ': UseDepartMent ' || E.UseDepartMent FROM EquipMent AS E WHERE E.UseDepartMent <> "
     "Coalesce((SELECT M.NewDepartMent FROM Equip_DBM AS M INNER JOIN Equip_DBD AS D ON D.PID = M.ID WHERE D.ObjID = E.ID "
     "AND M.DBState = '已完成' ORDER BY M.BillDate DESC, M.ID DESC LIMIT 1), E.UseDepartMent)"},
    {"keeper after the last completed transfer or keeper change",
     "SELECT 'EquipMent ' || E.Code || ': BGMan ' || E.BGMan FROM EquipMent AS E WHERE E.BGMan <> Coalesce(("
     "SELECT Keeper FROM (SELECT M.BillDate AS Day, 1 AS Kind, M.ID AS Seq, M.NewBGMan AS Keeper FROM Equip_DBM AS M "
     "INNER JOIN Equip_DBD AS D ON D.PID = M.ID WHERE D.ObjID = E.ID AND M.DBState = '已完成' UNION ALL SELECT BillDate, 0, ID, BGMan "
     "FROM Equip_ZCBG WHERE ObjID = E.ID AND AmountEx = 0) ORDER BY Day DESC, Kind DESC, Seq DESC LIMIT 1), E.BGMan)"},
    {"group after the last completed transfer",
     "SELECT 'EquipMent ' || E.Code || ': GroupID ' || E.GroupID FROM EquipMent AS E WHERE E.GroupID <> Coalesce(("
     "SELECT M.GroupID FROM Equip_DBM AS M INNER JOIN Equip_DBD AS D ON D.PID = M.ID WHERE D.ObjID = E.ID AND M.DBState = '已完成' "
     "AND M.GroupID >= 1 ORDER BY M.BillDate DESC, M.ID DESC LIMIT 1), E.GroupID)"},
    {"transfer state of the last transfer",
     "SELECT 'EquipMent ' || E.Code || ': DBState ' || Coalesce(E.DBState, '') FROM EquipMent AS E WHERE Coalesce(E.DBState, '') <> "
     "Coalesce((SELECT M.DBState FROM Equip_DBM AS M INNER JOIN Equip_DBD AS D ON D.PID = M.ID WHERE D.ObjID = E.ID "
     "ORDER BY M.BillDate DESC, M.ID DESC LIMIT 1), '')"},
    {"transfers are completed or asked for, to another department",
     "SELECT 'Equip_DBM ' || Code || ': ' || DBState || '/' || OldDepartMent || '->' || NewDepartMent FROM Equip_DBM "
     "WHERE DBState NOT IN ('已完成', '申请中') OR NewDepartMent = OldDepartMent"},
    {"quantities as recomputed from the asset's in-and-out, change, disposal and item rows",
     "SELECT 'EquipMent ' || Code || ': AmountIn/Out/InReal/OutReal/KC/HB ' || Coalesce(AmountIn, 'NULL') || '/' || "
     "Coalesce(AmountOut, 'NULL') || '/' || Coalesce(AmountInReal, 'NULL') || '/' || Coalesce(AmountOutReal, 'NULL') || '/' || "
     "Coalesce(AmountKC, 'NULL') || '/' || Coalesce(AmountHB, 'NULL') FROM (SELECT E.*, "
     "(SELECT Coalesce(Sum(AmountEx), 0) FROM v_Equip_ZCIO WHERE ObjID = E.ID AND ZCIOType IN ('入库', '直接领用')) AS QIn, "
     "(SELECT Coalesce(Sum(AmountEx), 0) FROM v_Equip_ZCIO WHERE ObjID = E.ID AND ZCIOType IN ('出库', '直接领用')) AS QOut, "
     "(SELECT Coalesce(Sum(AmountEx), 0) FROM v_Equip_ZCIO WHERE ObjID = E.ID AND CWCode <> '' AND ZCIOType = '入库') AS QInReal, "
     "(SELECT Coalesce(Sum(AmountEx), 0) FROM v_Equip_ZCIO WHERE ObjID = E.ID AND CWCode <> '' AND ZCIOType = '出库') AS QOutReal, "
     "(SELECT Coalesce(Sum(AmountEx), 0) FROM Equip_FS WHERE ObjID = E.ID) AS QHB FROM EquipMent AS E) "
     "WHERE AmountIn IS NOT QIn OR AmountOut IS NOT QOut OR AmountInReal IS NOT QInReal OR AmountOutReal IS NOT QOutReal "
     "OR AmountKC IS NOT QInReal - QOut OR AmountHB IS NOT QHB"},
    // The stock is what an issue record may take out: a card in the depot holds its registered quantity, a
    // scrapped one none.
    {"stock of a card: its registered quantity, none once scrapped",
     "SELECT 'EquipMent ' || Code || ': AmountKC ' || Coalesce(AmountKC, 'NULL') || ' of ' || AmountDJ FROM EquipMent "
     "WHERE AmountKC IS NOT CASE WHEN DelFlag = 1 THEN 0 ELSE AmountDJ END"},
    {"a register row is on its printed asset voucher",
     "SELECT 'Equip_ZCIO ' || Z.Code || ': CWCode ' || Coalesce(Z.CWCode, 'NULL') FROM Equip_ZCIO AS Z LEFT JOIN Equip_LSM AS L "
     "ON L.CWCode = Z.CWCode WHERE L.ID IS NULL OR Coalesce(Z.CWFlag, 0) <> 1 OR L.tblName <> 'Equip_ZCIO' "
     "OR L.DBID <> CASE WHEN Z.ZCIOType = '入库' THEN 5102 ELSE 5103 END OR L.ObjIDList <> CAST(Z.ID AS TEXT)"},
    {"in-house repairs with spare parts have their stock-out requisition, others none",
     "SELECT 'Equip_WX ' || W.Code || ': WXCorpType ' || W.WXCorpType FROM Equip_WX AS W WHERE (W.WXCorpType = 0 AND EXISTS "
     "(SELECT 1 FROM Equip_WXD WHERE PID = W.ID)) <> EXISTS (SELECT 1 FROM JXC_IOCK WHERE OrderType = 51 AND RelBillCode = W.Code)"},
    {"a requisition takes the repair's spare parts out of their store",
     "SELECT 'Equip_WXD ' || D.ID || ': ' || D.CLCode || ' x ' || D.Amount FROM Equip_WXD AS D INNER JOIN Equip_WX AS W ON W.ID = D.PID "
     "WHERE W.WXCorpType = 0 AND Abs(D.Amount - (SELECT Coalesce(Sum(L.Amount), 0) FROM JXC_IOCKCJB AS L INNER JOIN JXC_IOCK AS H "
     "ON H.Code = L.BillCode WHERE H.OrderType = 51 AND H.OutCK = D.CKName AND L.RelBillCode = W.Code AND L.CLCode = D.CLCode "
     "AND L.CKName = D.CKName AND L.IOType = -1)) > 0.0001"},
    {"stock of each store = the signed sum of its stock lines, never below zero",
     "SELECT 'JXC_CKCJB ' || K.CKName || '/' || K.CLCode || ': Amount ' || K.Amount FROM JXC_CKCJB AS K WHERE K.Amount < 0 OR "
     "Abs(K.Amount - (SELECT Coalesce(Sum(IOType * Amount), 0) FROM JXC_IOCKCJB WHERE CKName = K.CKName AND CLCode = K.CLCode)) > 0.0001 "
     "UNION ALL SELECT 'JXC_IOCKCJB ' || CKName || '/' || CLCode || ': no stock row' FROM (SELECT DISTINCT CKName, CLCode "
     "FROM JXC_IOCKCJB WHERE IOType <> 0) AS X WHERE NOT EXISTS (SELECT 1 FROM JXC_CKCJB WHERE CKName = X.CKName AND CLCode = X.CLCode)"},
    {"depreciation lines name the cards with their values",
     "SELECT 'Equip_ZJDetail ' || Z.ZJYear || '-' || Z.ZJMonth || ' ' || Z.Code || ': ' || Z.OriginValue || '/' || Z.ZJType "
     "FROM Equip_ZJDetail AS Z LEFT JOIN EquipMent AS E ON E.ID = Z.ObjID WHERE E.ID IS NULL OR E.Code <> Z.Code "
     "OR Abs(E.OriginValue - Z.OriginValue) > 0.005 OR Abs(E.EndValue - Z.EndValue) > 0.005 OR E.ZJType <> Z.ZJType "
     "OR E.UseYears <> Z.UseYears OR date(E.BeginDate) <> date(Z.BeginDate)"},
    {"a transfer line names its asset with its code, name and the quantity it moved",
     "SELECT 'Equip_DBD ' || D.ID || ' of ' || M.Code || ': ' || Coalesce(D.Code, '') || '/' || Coalesce(D.Name, '') || ' x ' || "
     "Coalesce(D.AmountEx, 0) FROM Equip_DBD AS D INNER JOIN Equip_DBM AS M ON M.ID = D.PID INNER JOIN EquipMent AS E ON E.ID = D.ObjID "
     "WHERE Coalesce(D.Code, '') <> E.Code OR Coalesce(D.Name, '') <> E.Name OR Coalesce(D.AmountEx, 0) <= 0 "
     "OR D.AmountEx > E.AmountDJ OR D.Amount IS NOT D.AmountEx"},
    {"movements name existing assets",
     "SELECT T || ' ' || ID || ': ObjID ' || ObjID FROM (SELECT 'Equip_DBD' AS T, ID, ObjID FROM Equip_DBD UNION ALL "
     "SELECT 'Equip_IOD', ID, ObjID FROM Equip_IOD UNION ALL SELECT 'Equip_WX', ID, ObjID FROM Equip_WX UNION ALL "
     "SELECT 'Equip_ZCBG', ID, ObjID FROM Equip_ZCBG UNION ALL SELECT 'Equip_ZCCZ', ID, ObjID FROM Equip_ZCCZ UNION ALL "
     "SELECT 'Equip_YX', ID, ObjID FROM Equip_YX UNION ALL SELECT 'Equip_WXJH', ID, ObjID FROM Equip_WXJH UNION ALL "
     "SELECT 'Equip_JYJH', ID, ObjID FROM Equip_JYJH UNION ALL SELECT 'Equip_IO', ID, ObjID FROM Equip_IO UNION ALL "
     "SELECT 'Equip_FS', ID, ObjID FROM Equip_FS) "
     "WHERE ObjID NOT IN (SELECT ID FROM EquipMent)"},
    {"movements inside the last twelve months",
     "SELECT T || ' ' || Code || ': BillDate ' || BillDate FROM (SELECT 'Equip_DBM' AS T, Code, BillDate FROM Equip_DBM "
     "UNION ALL SELECT 'Equip_IOM', Code, BillDate FROM Equip_IOM UNION ALL SELECT 'Equip_WX', Code, BillDate FROM Equip_WX "
     "UNION ALL SELECT 'Equip_ZCBG', Code, BillDate FROM Equip_ZCBG UNION ALL SELECT 'Equip_ZCCZ', Code, BillDate FROM Equip_ZCCZ) "
     "WHERE BillDate < '2025-07-01' OR BillDate > '2026-06-30 23:59:59'"},
    {"transfer and issue people and places exist",
     "SELECT 'Equip_DBM ' || Code || ': ' || NewDepartMent || '/' || NewBGMan FROM Equip_DBM WHERE NewDepartMent NOT IN "
     "(SELECT Name FROM Sys_UGroup) OR NewBGMan NOT IN (SELECT Name FROM RS_Employee) UNION ALL "
     "SELECT 'Equip_IOM ' || Code || ': ' || DepartMent || '/' || EmpMan FROM Equip_IOM WHERE DepartMent NOT IN "
     "(SELECT Name FROM Sys_UGroup) OR EmpMan NOT IN (SELECT Name FROM RS_Employee)"},
    {"spare parts are goods of a warehouse",
     "SELECT 'Equip_WXD ' || ID || ': ' || CLCode || '/' || CKName FROM Equip_WXD WHERE CLCode NOT IN (SELECT Code FROM Pub_CJB) "
     "OR CKName NOT IN (SELECT Name FROM JXC_CK)"},
    {"repair cost = labour + spare parts",
     "SELECT 'Equip_WX ' || Code || ': TotalPrice ' || TotalPrice FROM Equip_WX AS W WHERE Abs(TotalPrice - WXRGF - WXJXF) > 0.005 "
     "OR Abs(WXJXF - (SELECT Coalesce(Sum(SumP), 0) FROM Equip_WXD WHERE PID = W.ID)) > 0.005"},
    {"users belong to a real department (none or below the root 所有) and a permission group",
     "SELECT 'Sys_Users ' || Name || ': ' || GroupID || '/' || PermID FROM Sys_Users WHERE ParentID <> 0 AND "
     "((GroupID <> 0 AND GroupID NOT IN (SELECT ID FROM Sys_UGroup WHERE ParentID <> 0)) "
     "OR (PermID <> 0 AND PermID NOT IN (SELECT ID FROM Sys_PermGroup)))"},
    {"the demo's sessions have ended (an open one would count as a user still logged in)",
     "SELECT 'Sys_Log ' || ID || ': Resultion ' || Coalesce(Resultion, 'NULL') FROM Sys_Log WHERE Action = 'Login' AND Coalesce(Resultion, '') <> '0'"},
    {"card codes are unique", "SELECT 'EquipMent ' || Code || ': twice' FROM EquipMent GROUP BY Code HAVING Count(*) > 1"},
    {"customers, members and contracts sit in an existing group",
     "SELECT 'Pub_Customer ' || Code || ': GroupID ' || GroupID FROM Pub_Customer WHERE GroupID NOT IN (SELECT ID FROM Pub_CusGroup) "
     "UNION ALL SELECT 'Member ' || Code || ': GroupID ' || GroupID FROM Member WHERE GroupID NOT IN (SELECT ID FROM Mem_Group) "
     "UNION ALL SELECT 'HTB ' || Code || ': GroupID ' || GroupID FROM HTB WHERE GroupID NOT IN (SELECT ID FROM HT_Group)"},
    {"a contract's paid amount is the sum of its receipts and payments, the rest is open",
     "SELECT 'HTB ' || Code || ': SumYSFMoney ' || SumYSFMoney FROM HTB AS H WHERE Abs(SumYSFMoney - "
     "(SELECT Coalesce(Sum(SSMoney), 0) FROM HT_SKB WHERE ObjID = H.ID) - (SELECT Coalesce(Sum(FKMoneySJ), 0) FROM HT_FKB "
     "WHERE ObjID = H.ID)) > 0.005 OR Abs(SumWSFMoney - (TotalPrice - SumYSFMoney)) > 0.005 OR SumYSFMoney > TotalPrice + 0.005"},
    {"receipts and payments belong to a contract and fall inside the demo period",
     "SELECT T || ' ' || Code || ': ' || ObjID || '/' || BillDate FROM (SELECT 'HT_SKB' AS T, Code, ObjID, BillDate FROM HT_SKB "
     "UNION ALL SELECT 'HT_FKB', Code, ObjID, BillDate FROM HT_FKB UNION ALL SELECT 'Mem_Pay', ID, ObjID, BillDate FROM Mem_Pay) "
     "WHERE ObjID NOT IN (SELECT ID FROM HTB WHERE T <> 'Mem_Pay' UNION ALL SELECT ID FROM Member WHERE T = 'Mem_Pay') "
     "OR BillDate < '2018-07-01' OR BillDate > '2026-06-30 23:59:59'"},
    {"a payment plan names its instalment (款项名称) as the receipts and payments of its contract name theirs, and each "
     "receipt or payment of a contract with plans names one of them",
     "SELECT 'HT_SFJH ' || Code || ': SFKName ' || Coalesce(SFKName, '') FROM HT_SFJH WHERE Coalesce(SFKName, '') NOT GLOB '第*期' "
     "UNION ALL SELECT 'HT_SFB ' || Code || ': SFKName ' || Coalesce(SFKName, '') FROM HT_SFB AS R WHERE EXISTS (SELECT 1 FROM "
     "HT_SFJH WHERE ObjID = R.ObjID) AND NOT EXISTS (SELECT 1 FROM HT_SFJH WHERE ObjID = R.ObjID AND SFKName = R.SFKName)"},
    {"a payment plan has received what the receipts and payments of its name brought, the rest is still to come, and they "
     "carry its amount",
     "SELECT 'HT_SFJH ' || Code || ': YiShouMoney ' || YiShouMoney FROM HT_SFJH AS P WHERE Abs(YiShouMoney - (SELECT "
     "Coalesce(Sum(SSMoney), 0) FROM HT_SFB WHERE ObjID = P.ObjID AND SFKName = P.SFKName)) > 0.005 OR Abs(WSFMoney - "
     "(YSMoney - YiShouMoney)) > 0.005 OR EXISTS (SELECT 1 FROM HT_SFB WHERE ObjID = P.ObjID AND SFKName = P.SFKName "
     "AND Abs(Coalesce(YSMoney, 0) - P.YSMoney) > 0.005)"},
    {"a member's balance is what was paid into the card less what was spent from it",
     "SELECT 'Member ' || Code || ': TotalJE ' || TotalJE FROM Member AS M WHERE Abs(TotalJE + TotalXFCZK - "
     "(SELECT Coalesce(Sum(JFValue), 0) FROM Mem_Pay WHERE ObjID = M.ID)) > 0.005"},
    {"a wage line adds up: gross = wage items, deductions = deduction items, net = gross - deductions",
     "SELECT 'GZ_GZDetail ' || ID || ': SJ ' || SJ FROM GZ_GZDetail WHERE Abs(YFGZ - JBGZ - JJ - BT) > 0.005 "
     "OR Abs(\"Sum\" - KK - SDS) > 0.005 OR Abs(SJ - (YFGZ - \"Sum\")) > 0.005"},
    {"an order bill's total is the sum of its lines",
     "SELECT 'JXC_Order ' || Code || ': TotalPrice ' || TotalPrice FROM JXC_Order AS H WHERE Abs(TotalPrice - "
     "(SELECT Coalesce(Sum(SumP), 0) FROM JXC_OrderCJB WHERE BillCode = H.Code)) > 0.005 "
     "OR NOT EXISTS (SELECT 1 FROM JXC_OrderCJB WHERE BillCode = H.Code)"},
    {"order lines belong to a bill and name goods of the catalogue",
     "SELECT 'JXC_OrderCJB ' || ID || ': ' || BillCode || '/' || CLCode FROM JXC_OrderCJB "
     "WHERE BillCode NOT IN (SELECT Code FROM JXC_Order) OR CLCode NOT IN (SELECT Code FROM Pub_CJB)"},
    {"a bill's department is a department and its person a member of staff or a user",
     "SELECT 'JXC_Order ' || Code || ': ' || Coalesce(InDepartMent, '') || '/' || Coalesce(EmpMan, '') FROM JXC_Order "
     "WHERE (Coalesce(InDepartMent, '') <> '' AND InDepartMent NOT IN (SELECT Name FROM Sys_UGroup WHERE ParentID<>0)) "
     "OR (EmpMan NOT IN (SELECT Name FROM RS_Employee) AND EmpMan NOT IN (SELECT UserName FROM Sys_Users))"},
    {"a wage line belongs to a sheet of its set and to a member of staff of that set",
     "SELECT 'GZ_GZDetail ' || ID || ': ' || ObjID || '/' || EmpID FROM GZ_GZDetail AS D WHERE NOT EXISTS "
     "(SELECT 1 FROM GZ_GZZT WHERE ID = D.ObjID AND ZTID = D.ZTID) OR NOT EXISTS (SELECT 1 FROM GZ_ZTRYB WHERE ZTID = D.ZTID "
     "AND EmpID = D.EmpID) OR EmpMan <> (SELECT Name FROM RS_Employee WHERE ID = D.EmpID)"},
    // As saving a stock bill or a payment leaves them: turnover the signed sum of the partner's stock bills, settled
    // the sum of its payments or receipts, open the difference.
    {"a partner's totals are those of its bills",
     "SELECT 'Pub_Vender ' || Code || ': TotalJE ' || Coalesce(TotalJE, 0) || ' settled ' || Coalesce(TotalYSFMoney, 0) "
     "FROM Pub_Vender AS P WHERE Abs(Coalesce(TotalJE, 0) - (SELECT Coalesce(Sum(TotalPrice * InOutType), 0) FROM JXC_IOCK "
     "WHERE OrderType IN (31, 33) AND CustomerCode = P.Code AND Vender = P.Name AND FlagE > -1)) > 0.005 "
     "OR Abs(Coalesce(TotalYSFMoney, 0) - (SELECT Coalesce(Sum(TotalPrice), 0) FROM JXC_SFB WHERE OrderType = 71 "
     "AND CustomerCode = P.Code AND Vender = P.Name AND FlagE > -1)) > 0.005 "
     "OR Abs(Coalesce(TotalWSFMoney, 0) - (Coalesce(TotalJE, 0) - Coalesce(TotalYSFMoney, 0))) > 0.005 "
     "UNION ALL SELECT 'Pub_Customer ' || Code || ': TotalJE ' || Coalesce(TotalJE, 0) || ' settled ' || Coalesce(TotalYSFMoney, 0) "
     "FROM Pub_Customer AS P WHERE Abs(Coalesce(TotalJE, 0) + (SELECT Coalesce(Sum(TotalPrice * InOutType), 0) FROM JXC_IOCK "
     "WHERE OrderType IN (41, 42, 48) AND CustomerCode = P.Code AND Customer = P.Name AND FlagE > -1)) > 0.005 "
     "OR Abs(Coalesce(TotalYSFMoney, 0) - (SELECT Coalesce(Sum(TotalPrice), 0) FROM JXC_SFB WHERE OrderType = 81 "
     "AND CustomerCode = P.Code AND Customer = P.Name AND FlagE > -1)) > 0.005 "
     "OR Abs(Coalesce(TotalWSFMoney, 0) - (Coalesce(TotalJE, 0) - Coalesce(TotalYSFMoney, 0))) > 0.005"},
    {"money accounts of receipts and payments exist",
     "SELECT 'JXC_SFB ' || Code || ': ' || Coalesce(InAccount, '') || Coalesce(OutAccount, '') FROM JXC_SFB WHERE "
     "(OrderType = 81 AND InAccount NOT IN (SELECT Name FROM Pub_Bank)) OR (OrderType = 71 AND OutAccount NOT IN (SELECT Name FROM Pub_Bank))"},
    {"stock rows = the stock movements of the bills that are not void, per store and goods",
     "SELECT 'JXC_CKCJB ' || K.CKName || '/' || K.CLCode || ': Amount ' || K.Amount FROM JXC_CKCJB AS K WHERE "
     "Abs(K.Amount - (SELECT Coalesce(Sum(IOType * Amount), 0) FROM v_cjkc WHERE CKName = K.CKName AND CLCode = K.CLCode)) > 0.0001 "
     "UNION ALL SELECT 'v_cjkc ' || CKName || '/' || CLCode || ': no stock row' FROM (SELECT DISTINCT CKName, CLCode FROM v_cjkc "
     "WHERE IOType <> 0) AS X WHERE NOT EXISTS (SELECT 1 FROM JXC_CKCJB WHERE CKName = X.CKName AND CLCode = X.CLCode)"},
    {"an approval step names a stored bill of its flow, and a review opinion a stored bill",
     "SELECT 'OA_AuthStep ' || ID || ': ' || Coalesce(BillCode, '') FROM OA_AuthStep AS S WHERE S.DBID = 32 AND NOT EXISTS "
     "(SELECT 1 FROM JXC_Order AS O WHERE O.ID = S.ObjID AND O.Code = S.BillCode AND O.FlowID = S.FlowID) "
     "UNION ALL SELECT 'JXC_OrderAuth ' || ID || ': ' || BillCode FROM JXC_OrderAuth WHERE BillCode NOT IN "
     "(SELECT Code FROM JXC_Order UNION SELECT Code FROM JXC_IOCK)"},
    // Approval flows: every name on a step's approver list or a flow's starter list is a user, every flow has its
    // steps numbered from 1 without a gap, and every decision and waiting card stands at a step of its flow.
    {"every approver of a step is a user",
     "WITH RECURSIVE Names(StepID, Name, Rest) AS (SELECT ID, '', AuthManList || ',' FROM OA_FlowStep UNION ALL "
     "SELECT StepID, Trim(Substr(Rest, 1, Instr(Rest, ',') - 1)), Substr(Rest, Instr(Rest, ',') + 1) FROM Names WHERE Rest <> '') "
     "SELECT 'OA_FlowStep ' || StepID || ': ' || Name FROM Names WHERE Name <> '' AND Name NOT LIKE '[%]' "
     "AND Name NOT IN (SELECT Name FROM Sys_Users)"},
    {"every starter of a flow is a user",
     "WITH RECURSIVE Names(FlowID, Name, Rest) AS (SELECT ID, '', UserListPerm || ',' FROM OA_FlowList UNION ALL "
     "SELECT FlowID, Trim(Substr(Rest, 1, Instr(Rest, ',') - 1)), Substr(Rest, Instr(Rest, ',') + 1) FROM Names WHERE Rest <> '') "
     "SELECT 'OA_FlowList ' || FlowID || ': ' || Name FROM Names WHERE Name <> '' AND Name NOT LIKE '[%]' "
     "AND Name NOT IN (SELECT Name FROM Sys_Users)"},
    {"every step a row: steps 1..n of each flow",
     "SELECT 'OA_FlowList ' || ID || ': steps' FROM OA_FlowList AS F WHERE (SELECT Count(*) FROM OA_FlowStep WHERE ObjID = F.ID) = 0 "
     "OR (SELECT Max(StepNo) FROM OA_FlowStep WHERE ObjID = F.ID) <> (SELECT Count(DISTINCT StepNo) FROM OA_FlowStep WHERE ObjID = F.ID) "
     "OR (SELECT Min(StepNo) FROM OA_FlowStep WHERE ObjID = F.ID) <> 1"},
    {"every decision stands at a step of its flow",
     "SELECT 'OA_AuthStep ' || ID || ': step ' || StepNo FROM OA_AuthStep AS A WHERE A.StepNo > 0 AND NOT EXISTS "
     "(SELECT 1 FROM OA_FlowStep AS S WHERE S.ObjID = A.FlowID AND S.StepNo = A.StepNo) "
     "UNION ALL SELECT 'EquipMent ' || Code || ': step ' || AuthStepNo || ' of flow ' || FlowID FROM EquipMent AS E "
     "WHERE E.FlowID > 0 AND (E.AuthStepNo <> (SELECT StepNo FROM OA_AuthStep WHERE ObjID = E.ID AND DBID = 5101 "
     "AND FlowID = E.FlowID ORDER BY ID DESC LIMIT 1) OR E.AuthStatus NOT IN ('等待办理', '办理审结', '未提交/未通过'))"},
    {"a lending (借出) is lent on a day of the demo period, and a lending of another word is a return (归还)",
     "SELECT 'Equip_IO ' || ID || ': ' || ObjID FROM Equip_IO AS P WHERE (ZCIOType = '借出' AND (JCDate IS NULL "
     "OR JCDate > '2026-06-30')) OR ZCIOType NOT IN ('借出', '归还')"},
    {"a wage set has one default sheet at most",
     "SELECT 'GZ_ZTB ' || ZTID FROM GZ_GZZT WHERE IsDft = 1 GROUP BY ZTID HAVING Count(*) > 1"},
    {"a bill-of-materials line names catalogue goods and never its own parent",
     "SELECT 'SC_BOM ' || ID || ': ' || ParentCode || '->' || Code FROM SC_BOM WHERE Code = ParentCode "
     "OR Code NOT IN (SELECT Code FROM Pub_CJB) OR ParentCode NOT IN (SELECT Code FROM Pub_CJB)"},
    {"a price-list row names catalogue goods",
     "SELECT 'Pub_CJPrice ' || ID || ': ' || Code FROM Pub_CJPrice WHERE Code NOT IN (SELECT Code FROM Pub_CJB)"},
    {"a goods item's group exists and its group name is that group's",
     "SELECT 'Pub_CJB ' || Code || ': ' || GroupID FROM Pub_CJB AS M WHERE GroupID NOT IN (SELECT ID FROM Pub_CJGroup) "
     "OR GroupName <> (SELECT Name FROM Pub_CJGroup WHERE ID = M.GroupID)"},
    {"a step-log row is of a card, at a step of the step-log flow under both of its keys",
     "SELECT 'OA_StepLog ' || ID || ': ' || ObjID || ' step ' || FlowCurNo FROM OA_StepLog AS L WHERE ObjID NOT IN "
     "(SELECT ID FROM EquipMent) OR NOT EXISTS (SELECT 1 FROM OA_FlowDetail WHERE ObjID = 6085 AND OrderNo = L.FlowCurNo "
     "AND Name = L.FlowCurStep) OR NOT EXISTS (SELECT 1 FROM OA_FlowDetail WHERE ObjID = 1 AND OrderNo = L.FlowCurNo "
     "AND Name = L.FlowCurStep)"},
    {"a picture row names a shipped demo picture of its own record",
     "SELECT 'Pub_CJImg ' || ID || ': ' || FilePath FROM Pub_CJImg WHERE FilePath NOT IN ('DemoImage\\pump.png', "
     "'DemoImage\\impeller.png') OR ObjID NOT IN (SELECT ID FROM Pub_CJB) "
     "UNION ALL SELECT 'EquipMentImg ' || ID || ': ' || FilePath FROM EquipMentImg WHERE FilePath NOT IN "
     "('DemoImage\\printer.png', 'DemoImage\\chair.png', 'DemoImage\\machining-centre.png') "
     "OR ObjID NOT IN (SELECT ID FROM EquipMent)"},
    {"a hand tag belongs to a hand-tag group and has a known state",
     "SELECT 'YL_SP ' || Code || ': ' || ObjID || '/' || State FROM YL_SP WHERE ObjID NOT IN (SELECT ID FROM YL_SPGroup) "
     "OR State NOT BETWEEN 0 AND 6"},
    {"a room or hand tag in use or reserved carries its bill, every other one none, and an open bill is on its object",
     "SELECT 'Hotel ' || Code || ': ' || State FROM Hotel WHERE (State IN (1, 2)) <> (COALESCE(BillCode, '') <> '') "
     "OR (State = 1 AND NOT EXISTS (SELECT 1 FROM Hotel_BKKD AS B WHERE B.BillCode = Hotel.BillCode AND B.Code = Hotel.Code "
     "AND B.RZState = '正在消费')) "
     "UNION ALL SELECT 'YL_SP ' || Code || ': ' || State FROM YL_SP WHERE (State IN (1, 2)) <> (COALESCE(BillCode, '') <> '') "
     "OR (State = 1 AND NOT EXISTS (SELECT 1 FROM Hotel_BKKD AS B WHERE B.BillCode = YL_SP.BillCode AND B.Code = YL_SP.Code "
     "AND B.RZState = '正在消费')) "
     "UNION ALL SELECT 'Hotel_BKKD ' || BillCode FROM Hotel_BKKD AS B WHERE B.RZState = '正在消费' AND NOT EXISTS "
     "(SELECT 1 FROM Hotel WHERE BillCode = B.BillCode AND State = 1 UNION ALL SELECT 1 FROM YL_SP WHERE BillCode = B.BillCode AND State = 1)"},
    {"an open bill's deposit is the sum of its deposit rows and its totals the sums of its lines",
     "SELECT 'Hotel_BKKD ' || BillCode FROM Hotel_BKKD AS B WHERE B.RZState = '正在消费' AND ("
     "YJMoney <> COALESCE((SELECT Sum(TotalPrice) FROM Hotel_YJGL WHERE RelBillCode = B.BillCode), 0) "
     "OR TotalPrice <> COALESCE((SELECT Sum(SumP) FROM Hotel_XFMX WHERE BillCode = B.BillCode), 0) "
     "OR YJMoney <> (SELECT YJMoney FROM Hotel WHERE BillCode = B.BillCode UNION ALL SELECT YJMoney FROM YL_SP "
     "WHERE BillCode = B.BillCode LIMIT 1))"},
    {"a room or hand tag stands in a group of its kind",
     "SELECT 'Hotel ' || Code FROM Hotel WHERE ObjID NOT IN (SELECT ID FROM Hotel_Group) "
     "UNION ALL SELECT 'YL_SP ' || Code FROM YL_SP WHERE ObjID NOT IN (SELECT ID FROM YL_SPGroup)"},
    {"a technician is idle, busy or on leave, at a rotation place of his own",
     "SELECT 'YL_JS ' || Code FROM YL_JS AS J WHERE JSState NOT IN ('闲', '忙', '休假') "
     "OR (SELECT Count(*) FROM YL_JS WHERE OrderNo = J.OrderNo) > 1"},
    {"goods of a ticket-printing group have a printer named",
     "SELECT 'Pub_CJGroup ' || G.Code FROM Pub_CJGroup AS G WHERE G.Code IN ('05', '06') AND COALESCE(G.DftPrint, '') = ''"},
    {"the front desk's stored-value card is usable, holds value and has its password",
     "SELECT 'Member ' || Code FROM Member WHERE Code = 'HY00001' AND (COALESCE(Pwd, '') = '' OR UseFlag <> '可用' "
     "OR TotalJE <= 0) UNION ALL SELECT 'Member HY00001 missing' WHERE NOT EXISTS (SELECT 1 FROM Member WHERE Code = 'HY00001')"},
    {"a settled bill left after it opened, its totals are its lines less its discount, and its settlement row agrees",
     "SELECT 'Hotel_BKKD ' || BillCode FROM Hotel_BKKD AS B WHERE B.RZState = '已经离店' AND ("
     "B.JSState NOT IN ('已结账', '退单') OR COALESCE(B.EndDate, '') <= B.BillDate "
     "OR Abs(B.TotalSumHK - COALESCE((SELECT Sum(SumP) FROM Hotel_XFMX WHERE BillCode = B.BillCode), 0)) > 0.005 "
     "OR Abs(B.TotalPrice - (B.TotalSumHK - B.YHMoney)) > 0.005 "
     "OR NOT EXISTS (SELECT 1 FROM Hotel_SFB AS S WHERE S.BillCode = B.RelBillCode AND S.RelBillCode = B.BillCode "
     "AND Abs(S.TotalPrice - B.TotalPrice) <= 0.005 AND S.JSState = B.JSState AND S.SKMode = B.SKMode "
     "AND S.BillDate = B.EndDate))"},
    {"no two stays on one room overlap, the open one included",
     "SELECT 'Hotel_BKKD ' || A.BillCode || ' / ' || B.BillCode FROM Hotel_BKKD AS A INNER JOIN Hotel_BKKD AS B "
     "ON B.Code = A.Code AND B.ID > A.ID WHERE A.IsHotel = 1 AND B.IsHotel = 1 "
     "AND A.BillDate < COALESCE(NULLIF(B.EndDate, ''), '9999') AND B.BillDate < COALESCE(NULLIF(A.EndDate, ''), '9999')"},
    {"a consumption line belongs to a bill and its amount is its quantity at its price",
     "SELECT 'Hotel_XFMX ' || X.ID FROM Hotel_XFMX AS X WHERE NOT EXISTS (SELECT 1 FROM Hotel_BKKD WHERE BillCode = X.BillCode) "
     "OR Abs(X.SumP - X.Amount * X.Price) > 0.005 OR X.IsRoom NOT IN (0, 1)"},
    {"the front desk's services (足浴, 按摩) are a technician's service, so picking one asks for the technician",
     "SELECT 'Pub_CJB ' || Code FROM Pub_CJB WHERE Name IN ('足浴', '按摩') AND COALESCE(MtlType, 0) <> 1"},
};

// Runs every rule in array order against db and gathers one text per offending row, in the form
// "rule - description". For example, a card whose Address is 火星 yields "place of a card is in the
// place list - EquipMent <code>: Address 火星". An empty list means every rule holds. Both the rule
// and the SQL are converted from UTF-8 because the narrow literals carry Chinese text.
QStringList demoProblems(const lwtest::ShippedDb &db)
{
    // Collects the texts in order, without removing duplicates. One bad row that breaks two rules
    // appears twice, once under each rule.
    QStringList out;
    // The outer loop visits the rules in array order. The inner loop visits the rows of each
    // rule's result as db.rows returns them.
    for (const DemoRule &r : kDemoRules)
        for (const auto &row : db.rows(QString::fromUtf8(r.sql)))
            out << QString::fromUtf8(r.rule) + QStringLiteral(" - ") + demoText(row.value(0));
    // Returned by value. Callers check isEmpty and search the joined text for an expected
    // fragment.
    return out;
}

// Checks the shipped demo as it stands against every rule and also checks the department lists.
// This test opens the file without the Writable flag that the tests which change data pass.
TEST(DemoAccountSet, EveryRowAgreesWithTheOthers)
{
    // Opens the shipped file named by shippedFile("demo"). The other demo tests open the same
    // name, so they all check one file.
    lwtest::ShippedDb demo(lwtest::shippedFile(QStringLiteral("demo")));
    // Stops this test if the file did not open, so the rule queries never run on a closed
    // database.
    ASSERT_TRUE(demo.isOpen()) << s(demo.error());
    // Every rule failure of the shipped demo ends up in this one list.
    const QStringList problems = demoProblems(demo);
    // Only the first twenty texts go into the failure message; mid(0, 20) returns the whole list
    // when it is shorter. The test still fails on any count of problems above zero.
    EXPECT_TRUE(problems.isEmpty()) << s(problems.mid(0, 20).join(u'\n'));
    // The departments are both user groups and list entries, with the same names and codes.
    EXPECT_EQ(demo.rows(QStringLiteral("SELECT Code, Name FROM Sys_UGroup WHERE ParentID<>0 ORDER BY Code")),
              demo.rows(QStringLiteral("SELECT D.Code, D.Name FROM Pub_TypeDetail AS D INNER JOIN Pub_TypeList AS L ON L.ID = D.ObjID "
                                       "WHERE L.Code='Department' ORDER BY D.Code")));
}

// Checks that the demo holds enough records of each kind to exercise every window. Each count must
// fall inside its bounds, and every day for two years after the reference date must have a
// maintenance or inspection plan due.
TEST(DemoAccountSet, HoldsEnoughOfEveryKind)
{
    // Reads the shipped demo file directly. No copy is made because nothing here writes.
    lwtest::ShippedDb demo(lwtest::shippedFile(QStringLiteral("demo")));
    // Without an open file every count would read as zero, so the test stops here instead.
    ASSERT_TRUE(demo.isOpen()) << s(demo.error());
    // Both bounds are inclusive. An upper bound of 1000 or 100000 leaves the count effectively
    // open, while equal bounds demand an exact count: depreciation kinds 4..4 matches the four
    // ZJType values the method rule names. The ageing CASE yields only 1, 2 and 4 to 9, which is
    // eight values, so 8..8 needs a bill in every bucket. For example, a bill dated 2026-05-01
    // with a 30-day limit gives 60 - 30 = 30 days, which is below 31 and so lands in bucket 1.
    const struct {
        const char *what;
        const char *sql;
        int atLeast, atMost;
    } cases[] = {
        {"asset cards", "SELECT Count(*) FROM EquipMent", 250, 350},
        {"categories with cards", "SELECT Count(DISTINCT GroupID) FROM EquipMent", 10, 1000},
        {"depreciation kinds", "SELECT Count(DISTINCT ZJType) FROM EquipMent", 4, 4},
        {"quantity items", "SELECT Count(*) FROM EquipMent WHERE AmountDJ >= 20", 2, 1000},
        {"departments", "SELECT Count(*) FROM Sys_UGroup WHERE ParentID<>0", 8, 8},
        {"staff", "SELECT Count(*) FROM RS_Employee", 35, 45},
        {"suppliers", "SELECT Count(*) FROM Pub_Vender", 10, 10},
        {"places", "SELECT Count(*) FROM Pub_TypeDetail WHERE ObjID=(SELECT ID FROM Pub_TypeList WHERE Code='address')", 13, 13},
        {"starter goods", "SELECT Count(*) FROM Pub_CJB", 1, 1000},
        {"permission groups", "SELECT Count(*) FROM Sys_PermGroup WHERE ID > 1000", 3, 3},
        {"demo users with a group", "SELECT Count(*) FROM Sys_Users WHERE PermID > 1000", 3, 3},
        {"completed transfers", "SELECT Count(*) FROM Equip_DBM WHERE DBState='已完成'", 10, 1000},
        {"open transfers", "SELECT Count(*) FROM Equip_DBM WHERE DBState='申请中'", 1, 1000},
        {"transfers of several assets", "SELECT Count(*) FROM (SELECT PID FROM Equip_DBD GROUP BY PID HAVING Count(*) > 1)", 1, 1000},
        {"lent now", "SELECT Count(*) FROM EquipMent WHERE UseState='出库'", 1, 1000},
        {"lendings returned", "SELECT Count(*) FROM Equip_IO WHERE ZCIOType='归还'", 1, 1000},
        {"issues to a department", "SELECT Count(*) FROM Equip_IOM WHERE ZCIOType='出库' AND Coalesce(ProjName, '')=''", 1, 1000},
        {"issues to a project", "SELECT Count(*) FROM Equip_IOM WHERE ZCIOType='出库' AND ProjName<>''", 1, 1000},
        {"returned", "SELECT Count(*) FROM Equip_IOM WHERE ZCIOType='归还'", 1, 1000},
        {"issued and still out", "SELECT Count(*) FROM Equip_IOD AS D INNER JOIN Equip_IOM AS M ON M.ID = D.PID WHERE M.ZCIOType='出库' "
                                 "AND NOT EXISTS (SELECT 1 FROM Equip_IOD AS R INNER JOIN Equip_IOM AS RM ON RM.ID = R.PID "
                                 "WHERE RM.ZCIOType='归还' AND R.ObjID = D.ObjID AND RM.BillDate >= M.BillDate)", 1, 1000},
        {"open repairs", "SELECT Count(*) FROM Equip_WX WHERE WXEndDate IS NULL", 1, 1000},
        {"repairs with spare parts", "SELECT Count(DISTINCT PID) FROM Equip_WXD", 1, 1000},
        {"stock-out requisitions of repairs", "SELECT Count(*) FROM JXC_IOCK WHERE OrderType=51 AND RelBillCode LIKE 'WX%'", 1, 1000},
        {"set aside for scrapping", "SELECT Count(*) FROM EquipMent WHERE UseState='待报废'", 1, 5},
        {"removed by scrapping", "SELECT Count(*) FROM Equip_BF WHERE ObjID NOT IN (SELECT ID FROM EquipMent)", 1, 5},
        {"scrapping records, one removing its asset", "SELECT Count(*) FROM Equip_BFM WHERE DelFlag=1", 1, 5},
        {"items split off a card", "SELECT Count(*) FROM EquipMent WHERE AmountHB > 0", 1, 1000},
        {"changes", "SELECT Count(*) FROM Equip_ZCBG", 1, 1000},
        {"disposals", "SELECT Count(*) FROM Equip_ZCCZ", 1, 1000},
        {"scrapped", "SELECT Count(*) FROM EquipMent WHERE DelFlag=1", 3, 5},
        {"running records", "SELECT Count(*) FROM Equip_YX", 12, 100000},
        {"plans due within 30 days of the reference date",
         "SELECT Count(*) FROM (SELECT DateN FROM Equip_WXJH UNION ALL SELECT DateN FROM Equip_JYJH) "
         "WHERE DateN > '2026-06-30' AND DateN <= '2026-07-30'", 1, 100000},
        {"plans overdue on the reference date",
         "SELECT Count(*) FROM (SELECT DateN FROM Equip_WXJH UNION ALL SELECT DateN FROM Equip_JYJH) WHERE DateN < '2026-06-30'", 1, 100000},
        {"logins", "SELECT Count(*) FROM Sys_Log WHERE Action='Login'", 100, 100000},
        {"customers", "SELECT Count(*) FROM Pub_Customer", 5, 100},
        {"members", "SELECT Count(*) FROM Member", 5, 100},
        {"contracts", "SELECT Count(*) FROM HTB", 5, 100},
        {"contracts with receipts", "SELECT Count(DISTINCT ObjID) FROM HT_SKB", 1, 100},
        {"contracts with payments", "SELECT Count(DISTINCT ObjID) FROM HT_FKB", 1, 100},
        {"payment plans received by the payments of their name",
         "SELECT Count(*) FROM HT_SFJH AS P WHERE YiShouMoney > 0 AND EXISTS (SELECT 1 FROM HT_SFB WHERE ObjID = P.ObjID "
         "AND SFKName = P.SFKName)", 1, 100},
        {"wage sheets", "SELECT Count(*) FROM GZ_GZZT", 1, 100},
        {"purchase plans with lines", "SELECT Count(DISTINCT H.Code) FROM JXC_Order AS H INNER JOIN JXC_OrderCJB AS L "
                                      "ON L.BillCode = H.Code WHERE H.OrderType=4", 2, 100},
        {"material needs with lines", "SELECT Count(DISTINCT H.Code) FROM JXC_Order AS H INNER JOIN JXC_OrderCJB AS L "
                                      "ON L.BillCode = H.Code WHERE H.OrderType=7", 2, 100},
        {"purchase requests with lines", "SELECT Count(DISTINCT H.Code) FROM JXC_Order AS H INNER JOIN JXC_OrderCJB AS L "
                                         "ON L.BillCode = H.Code WHERE H.OrderType=9", 2, 100},
        // What a new purchase order offers under "引用采购申请单": approved to the end, audited, not voided or closed.
        {"purchase requests a purchase order can reference",
         "SELECT Count(*) FROM JXC_Order WHERE OrderType=9 AND AuthStatus='办理审结' AND CheckFlag>0 AND FlagF=0 AND FlagE>-1",
         1, 100},
        {"purchase requests still waiting for their approval",
         "SELECT Count(*) FROM JXC_Order WHERE OrderType=9 AND AuthStatus<>'办理审结'", 1, 100},
        {"wage lines of every member of staff on the default sheet",
         "SELECT Count(*) FROM GZ_GZDetail WHERE ObjID=(SELECT ID FROM GZ_GZZT WHERE IsDft=1)", 35, 45},
        // The money analyses: bank accounts beside cash, open bills of every age, a foreign money type, a plan across a
        // year end.
        {"bank accounts", "SELECT Count(*) FROM Pub_Bank", 3, 100},
        {"money types converted to another", "SELECT Count(*) FROM Sys_MoneyTran WHERE BaseUnit<>Name AND XS>0", 1, 100},
        {"bills in a foreign money type", "SELECT Count(*) FROM JXC_IOCK WHERE MoneyType='美元'", 1, 100},
        {"ageing buckets of open receivables on the reference date", "SELECT Count(DISTINCT CASE WHEN A < 31 THEN 1 WHEN A <= 40 THEN 2 WHEN A <= 90 THEN 4 WHEN A <= 180 THEN 5 WHEN A <= 270 THEN 6 WHEN A <= 365 THEN 7 WHEN A <= 731 THEN 8 ELSE 9 END) FROM (SELECT Cast(julianday('2026-06-30') - julianday(date(BillDate)) - Coalesce(SFKTimeLimit, 0) AS INTEGER) AS A FROM JXC_IOCK WHERE OrderType=41 AND TotalPrice - YSFMoney > 0)", 8, 8},
        {"ageing buckets of open payables on the reference date", "SELECT Count(DISTINCT CASE WHEN A < 31 THEN 1 WHEN A <= 40 THEN 2 WHEN A <= 90 THEN 4 WHEN A <= 180 THEN 5 WHEN A <= 270 THEN 6 WHEN A <= 365 THEN 7 WHEN A <= 731 THEN 8 ELSE 9 END) FROM (SELECT Cast(julianday('2026-06-30') - julianday(date(BillDate)) - Coalesce(SFKTimeLimit, 0) AS INTEGER) AS A FROM JXC_IOCK WHERE OrderType=31 AND TotalPrice - YSFMoney > 0)", 8, 8},
        {"receipts and payments of each bank account in the period",
         "SELECT Count(DISTINCT Coalesce(InAccount, '') || Coalesce(OutAccount, '')) FROM JXC_SFB WHERE BillDate >= '2026-04-01'", 3, 100},
        {"contract plans across a year end",
         "SELECT Count(DISTINCT ObjID) FROM HT_SFJH AS P WHERE EXISTS (SELECT 1 FROM HT_SFJH WHERE ObjID=P.ObjID AND YSDate < '2027-01-01') "
         "AND EXISTS (SELECT 1 FROM HT_SFJH WHERE ObjID=P.ObjID AND YSDate >= '2027-01-01')", 1, 100},
        {"rented lendings whose rent is due",
         "SELECT Count(*) FROM Equip_IO AS P WHERE ZCIOType='借出' AND EXISTS (SELECT 1 FROM EquipMent WHERE ID = P.ObjID AND DayRent > 0)",
         1, 10},
    };
    // Each case runs one count query on the demo and checks the number against both bounds.
    for (const auto &c : cases) {
        // Labels any failure inside this iteration with the case's description. Without it, a
        // failed bound would not say which count was off.
        SCOPED_TRACE(c.what);
        // Every case query returns a single count. If a value does not convert to a number, toInt
        // gives 0, which fails every case whose lower bound is at least 1.
        const int n = demo.value(QString::fromUtf8(c.sql)).toInt();
        // The count has reached the minimum that the demo has to show for this kind.
        EXPECT_GE(n, c.atLeast);
        // The count stays within the maximum. This only binds where the maximum is set close to
        // the minimum.
        EXPECT_LE(n, c.atMost);
    }
    // Every day of the two years after the reference date has a plan due, so that the reminders have a
    // plan of the day whichever day the demo is opened.
    QSet<QString> due;
    // Reads the due dates of both plan tables. UNION drops repeated date strings before the loop
    // sees them.
    for (const auto &r : demo.rows(QStringLiteral("SELECT DateN FROM Equip_WXJH UNION SELECT DateN FROM Equip_JYJH")))
        due.insert(demoText(r.value(0)).left(10));
    // Walks from the reference day itself up to, but not including, the same day two years later.
    // That is 2026-06-30 through 2028-06-29: 731 days, because February 2028 has 29 days. ASSERT
    // stops at the first uncovered day, so only that day is reported.
    for (QDate day = kDemoReference; day < kDemoReference.addYears(2); day = day.addDays(1))
        ASSERT_TRUE(due.contains(day.toString(Qt::ISODate))) << "no plan due on " << s(day.toString(Qt::ISODate));
}

// Depreciation is booked month by month up to the demo's reference date, each month on its last day, so that the
// month the run proposes next (the one after the last booked) is the month after the reference date and none is
// skipped; a card without depreciation (不计提折旧) is charged nothing.
TEST(DemoAccountSet, DepreciationIsBookedUpToTheReferenceMonth)
{
    // This test is read-only, so it works on the shipped demo file directly.
    lwtest::ShippedDb demo(lwtest::shippedFile(QStringLiteral("demo")));
    ASSERT_TRUE(demo.isOpen()) << s(demo.error());
    // Returns one row per booked month, with its year, month, booking date and, through the
    // correlated subquery, the number of detail lines. The rows are ordered so the loop can walk
    // the months in sequence.
    const auto months = demo.rows(QStringLiteral("SELECT ZJYear, ZJMonth, ZJDate, (SELECT Count(*) FROM Equip_ZJDetail WHERE PID = B.ID) "
                                                 "FROM Equip_ZJB AS B ORDER BY ZJYear, ZJMonth"));
    // Exactly twelve booked months, so the walk below covers one full year.
    ASSERT_EQ(months.size(), 12);
    // Starts from the first day of the reference month, 2026-06-01.
    QDate month(kDemoReference.year(), kDemoReference.month(), 1);
    // Going back eleven months gives 2025-07-01, the first of the twelve months expected in the
    // booked list.
    month = month.addMonths(-11);
    // Pairs each booked row with the next month of the walk, so a skipped, repeated or
    // out-of-order month fails the year or month check.
    for (const auto &m : months) {
        // Labels failures with the month that was expected, such as 2025-07.
        SCOPED_TRACE(s(month.toString(QStringLiteral("yyyy-MM"))));
        // The booked year must match the year of the walk's current month.
        EXPECT_EQ(m[0].toInt(), month.year());
        // The booked month number must match the walk's current month.
        EXPECT_EQ(m[1].toInt(), month.month());
        // The booking date must be the month's last day, found as the first of the next month
        // minus one day. For 2025-07-01 that gives 2025-08-01 minus one day, which is 2025-07-31;
        // for February 2026 it gives 2026-02-28.
        EXPECT_EQ(demoText(m[2]).left(10), month.addMonths(1).addDays(-1).toString(Qt::ISODate));
        // More than 200 lines a month. The card count is held between 250 and 350 elsewhere, so
        // cards with no line stay a minority.
        EXPECT_GT(m[3].toInt(), 200) << "a line for every card in use";
        // Moves the walk to the first of the next month.
        month = month.addMonths(1);
    }
    // After twelve steps the walk stands at 2026-07-01, the month after the reference month. That
    // is the month the depreciation run should propose next.
    EXPECT_EQ(month, QDate(kDemoReference.year(), kDemoReference.month(), 1).addMonths(1));
    // Cards of method 0 must have no line whose current-month or accumulated value is above 0.005
    // in absolute terms.
    EXPECT_EQ(demo.value(QStringLiteral("SELECT Count(*) FROM Equip_ZJDetail WHERE ZJType = 0 AND "
                                        "(Abs(CurMonthZJVal) > 0.005 OR Abs(LjZjVal) > 0.005)")).toInt(), 0);
}

// Every demo bill is of a shipped bill type, carries that type's caption and sits in the header table its type
// number stores it in: the finder lists a type's bills from that table by number and shows the caption.
TEST(DemoAccountSet, BillsAreOfShippedTypesInTheirTables)
{
    // The configuration file supplies, in OrderList, the caption each bill type must carry.
    const lwtest::ShippedDb cfg(lwtest::shippedFile(QStringLiteral("kvcfg")));
    // The demo file supplies the bills, read from the four header tables.
    const lwtest::ShippedDb demo(lwtest::shippedFile(QStringLiteral("demo")));
    // Without the configuration every expected caption would be missing, so the test stops here.
    ASSERT_TRUE(cfg.isOpen()) << s(cfg.error());
    // Without the demo there are no bills to check.
    ASSERT_TRUE(demo.isOpen()) << s(demo.error());
    // Maps a type number to the table it must be stored in. Below 20 goes to JXC_Order, 21 to 59
    // to JXC_IOCK, exactly 5101 to CW_Cert, and every other number, 20 and 60 upward included, to
    // JXC_SFB. For example, 41 maps to JXC_IOCK and 71 to JXC_SFB.
    const auto tableOf = [](int type) {
        if (type < 20)
            return QStringLiteral("JXC_Order");
        if (type > 20 && type < 60)
            return QStringLiteral("JXC_IOCK");
        if (type == 5101)
            return QStringLiteral("CW_Cert");
        // The fallback for every number the branches above do not take.
        return QStringLiteral("JXC_SFB");
    };
    // Collects every type number found in any of the four tables. It is checked after the loop.
    QSet<int> seen;
    // Each of these tables must have OrderType and OrderCaption columns, since the same query runs
    // on all four.
    for (const char *table : {"JXC_Order", "JXC_IOCK", "JXC_SFB", "CW_Cert"}) {
        // DISTINCT yields one row per pair of type and caption. A type stored with two captions
        // therefore gives two rows, and at least one of them fails the caption check.
        for (const auto &r : demo.rows(QStringLiteral("SELECT DISTINCT OrderType, OrderCaption FROM %1").arg(QLatin1String(table)))) {
            // The type number is read from the first column.
            const int type = r[0].toInt();
            // Names the table and the type in any failure, for example "JXC_IOCK type 41".
            SCOPED_TRACE(QStringLiteral("%1 type %2").arg(QLatin1String(table)).arg(type).toStdString());
            // Every type found is recorded before the checks run, so a type stored in the wrong
            // table still counts as seen.
            seen.insert(type);
            // A bill stored in a table other than the one its number maps to fails here.
            EXPECT_EQ(tableOf(type), QLatin1String(table));
            // Compares against the Caption of the OrderList row whose ID and OrderType both equal
            // the type; %1 fills both places. Only the demo's caption is trimmed before the
            // comparison.
            EXPECT_EQ(cfg.value(QStringLiteral("SELECT Caption FROM OrderList WHERE ID=%1 AND OrderType=%1").arg(type)).toString(),
                      demoText(r[1]));
        }
    }
    // The finders of the command panels open on these types.
    for (int type : {1, 4, 7, 9})
        EXPECT_TRUE(seen.contains(type)) << "no demo bill of type " << type;
}

// A demo row that breaks a rule is named with its table, code and column.
TEST(DemoAccountSet, ARowThatBreaksARuleIsNamed)
{
    // Each case pairs a change that breaks one rule with a fragment the problem list must contain.
    // The change SQL uses IDs and codes present in the shipped demo, so the cases depend on those
    // rows staying as they are.
    const struct {
        const char *what;
        const char *change;
        const char *expected;
    } cases[] = {
        {"unknown department", "UPDATE EquipMent SET UseDepartMent='不存在部' WHERE ID=1", ": UseDepartMent 不存在部"},
        {"in store although never lent", "UPDATE EquipMent SET UseState='库存' WHERE ID=(SELECT Min(ID) FROM EquipMent WHERE UseState='完好')",
         "use state after the latest record that sets it"},
        {"lent card whose return was not rolled up",
         "UPDATE EquipMent SET UseState='出库' WHERE UseState='库存'", "lending state from the latest lending row"},
        {"return that left the card where it was",
         "UPDATE EquipMent SET ProjName=NULL, Address='办公楼' WHERE ProjName='基地'", "place and project after the last issue or return"},
        {"issue that left the card in the depot",
         "UPDATE EquipMent SET UseState='完好' WHERE UseState='出库' AND ID IN (SELECT ObjID FROM Equip_IOD)",
         "use state after the latest record that sets it"},
        {"completed transfer that did not move the card",
         "UPDATE EquipMent SET UseDepartMent=(SELECT M.OldDepartMent FROM Equip_DBM AS M INNER JOIN Equip_DBD AS D ON D.PID = M.ID "
         "WHERE D.ObjID = EquipMent.ID AND M.DBState='已完成' ORDER BY M.BillDate DESC, M.ID DESC LIMIT 1) "
         "WHERE ID=(SELECT Max(D.ObjID) FROM Equip_DBD AS D INNER JOIN Equip_DBM AS M ON M.ID = D.PID WHERE M.DBState='已完成')",
         "department after the last completed transfer"},
        {"open transfer taken as completed", "UPDATE Equip_DBM SET DBState='已完成' WHERE DBState='申请中'", "transfer state of the last transfer"},
        {"repair completed without the card", "UPDATE Equip_WX SET WXState='已完成' WHERE WXEndDate IS NULL", "repair state of the repair saved last"},
        {"set-aside card without its reason", "UPDATE EquipMent SET DelReason='' WHERE UseState='待报废'",
         "a scrapped or set-aside card agrees with its scrapping row"},
        {"removed card without its log row", "DELETE FROM Sys_Log WHERE Operation='报废设备'", "an asset removed by scrapping has its log row"},
        {"items not counted off", "UPDATE EquipMent SET AmountHB=0, Amount=AmountDJ-AmountCZ-AmountBG, SumP=(AmountDJ-AmountCZ-AmountBG)*Price "
         "WHERE AmountHB > 0", "quantities as recomputed"},
        {"in-house repair without its requisition", "DELETE FROM JXC_IOCK WHERE OrderType=51 AND RelBillCode LIKE 'WX%'",
         "in-house repairs with spare parts have their stock-out requisition"},
        {"requisition that took one part less",
         "UPDATE JXC_IOCKCJB SET Amount=Amount-1 WHERE ID=(SELECT Min(ID) FROM JXC_IOCKCJB WHERE RelBillCode LIKE 'WX%')",
         "a requisition takes the repair's spare parts"},
        {"stock that did not move", "UPDATE JXC_CKCJB SET Amount=Amount+1 WHERE CKName='配件仓库' AND CLCode='0201'", "stock of each store"},
        {"card changed after its depreciation was booked", "UPDATE EquipMent SET OriginValue=OriginValue+100 WHERE ID=(SELECT Min(ObjID) FROM Equip_ZJDetail)",
         "depreciation lines name the cards"},
        {"repair closed but card still under repair",
         "UPDATE Equip_WX SET WXEndDate='2026-06-30' WHERE WXEndDate IS NULL", "under repair exactly while a repair is open"},
        {"quantity that ignores a disposal", "UPDATE EquipMent SET Amount=AmountDJ WHERE AmountCZ > 0", "Amount = AmountDJ"},
        {"receipts without a voucher code (no stock to issue)",
         "UPDATE Equip_ZCIO SET CWCode=NULL, CWFlag=0; UPDATE EquipMent SET AmountInReal=0, AmountOutReal=0, AmountKC=-AmountOut",
         "stock of a card: its registered quantity"},
        {"receipt whose voucher is gone", "DELETE FROM Equip_LSM WHERE ID=(SELECT Min(ID) FROM Equip_LSM)",
         "a register row is on its printed asset voucher"},
        {"movement of a deleted card", "DELETE FROM EquipMent WHERE ID=(SELECT Max(ObjID) FROM Equip_DBD)", "movements name existing assets"},
        {"transfer line without its asset's code, name and quantity", "UPDATE Equip_DBD SET Code='', Name='', Amount=0, AmountEx=0 WHERE ID=1",
         "Equip_DBD 1 of DB2025070001: / x"},
        {"place not in the list", "UPDATE EquipMent SET Address='火星' WHERE ID=2", ": Address 火星"},
        {"scrapping record whose removal left the card", "UPDATE Equip_BFM SET DelFlag=0 WHERE DelFlag=1",
         "a scrapping record's line agrees"},
        {"contract whose receipts were not summed", "UPDATE HT_SKB SET SSMoney=SSMoney+100 WHERE ID=1", "SumYSFMoney"},
        {"payment plan without its instalment's name", "UPDATE HT_SFJH SET SFKName=NULL WHERE ID=1", "HT_SFJH JH2026100001: SFKName"},
        {"payment naming no plan of its contract", "UPDATE HT_SFB SET SFKName='第9期' WHERE ID=8", "HT_SFB HF2025120008: SFKName 第9期"},
        {"payment plan that missed a payment", "UPDATE HT_SFB SET SSMoney=SSMoney+100 WHERE ID=8", "HT_SFJH JH2025120013: YiShouMoney"},
        {"customer in a missing group", "UPDATE Pub_Customer SET GroupID=99 WHERE ID=1", "Pub_Customer KH0001: GroupID 99"},
        {"payment of a deleted contract", "DELETE FROM HTB WHERE ID=(SELECT Max(ObjID) FROM HT_FKB)", "receipts and payments belong"},
        {"net wage that ignores the tax", "UPDATE GZ_GZDetail SET SJ=YFGZ-KK WHERE SDS > 0", "a wage line adds up"},
        {"request whose line grew", "UPDATE JXC_OrderCJB SET SumP=SumP+1 WHERE BillCode='SQ20260626-0001' AND OrderNo=1",
         "JXC_Order SQ20260626-0001: TotalPrice"},
        {"bill without lines", "DELETE FROM JXC_OrderCJB WHERE BillCode='JH20260601-0001'", "JXC_Order JH20260601-0001"},
        {"request of an unknown department", "UPDATE JXC_Order SET InDepartMent='不存在部' WHERE Code='SQ20260515-0001'",
         "JXC_Order SQ20260515-0001: 不存在部/"},
        {"need of goods not in the catalogue", "UPDATE JXC_OrderCJB SET CLCode='9999' WHERE BillCode='XQ20260526-0001'",
         "XQ20260526-0001/9999"},
        {"delivery whose customer total was not updated", "UPDATE JXC_IOCK SET TotalPrice=TotalPrice+10 WHERE Code='XS20260605-0001'",
         "Pub_Customer KH0001: TotalJE"},
        {"payment that the vendor's settled amount missed", "UPDATE JXC_SFB SET TotalPrice=TotalPrice+1 WHERE Code='FK20260530-0001'",
         "Pub_Vender GYS001: TotalJE"},
        {"receipt into an unknown account", "UPDATE JXC_SFB SET InAccount='不存在' WHERE Code='SK20260625-0001'", "SK20260625-0001: 不存在"},
    };
    // Holds the copies the cases change. One directory serves every case.
    lwtest::TempDataDir dir;
    // Each case copies the demo, applies its change and checks that the problem list holds the
    // expected fragment.
    for (const auto &c : cases) {
        // Failures name the case by its description.
        SCOPED_TRACE(c.what);
        // Each case asks for a fresh copy of the shipped demo under the name case.sys, so the
        // change lands on that copy and never on the shipped file.
        const QString copy = dir.copyFromBuildData(QFileInfo(lwtest::shippedFile(QStringLiteral("demo"))).fileName(),
                                                   QStringLiteral("case.sys"));
        // Opened as Writable, unlike the shipped file in the read-only tests, because the change
        // must be saved.
        lwtest::ShippedDb db(copy, lwtest::ShippedDb::Writable);
        // Stops this test if the copy cannot be opened.
        ASSERT_TRUE(db.isOpen()) << s(db.error());
        // Applies the case's change. One case passes two statements separated by a semicolon. A
        // failing change stops the test here, before the rules run.
        ASSERT_TRUE(db.exec(QString::fromUtf8(c.change))) << s(db.error());
        // Runs every rule on the changed copy.
        const QStringList problems = demoProblems(db);
        // The change must produce at least one problem; a change that left every rule holding
        // fails here.
        ASSERT_FALSE(problems.isEmpty());
        // The texts are joined by newlines so the fragment may match inside any single text. For
        // example, ": Address 火星" matches "place of a card is in the place list - EquipMent
        // <code>: Address 火星". The whole list is printed on failure.
        EXPECT_TRUE(problems.join(u'\n').contains(QString::fromUtf8(c.expected))) << s(problems.join(u'\n'));
    }
}

} // namespace

namespace {

// Every view and every stored report query runs on the empty template and on the demo, and its result has
// every key of the report's layout.
TEST(StoredSql, ViewsAndReportQueriesRunOnTheTemplateAndTheDemo)
{
    // Opens the configuration that holds the stored report queries (AnlyList) and the report
    // layouts (GridDisp).
    lwtest::ShippedDb cfg(lwtest::shippedFile(QStringLiteral("kvcfg")));
    // Stops the test if the configuration did not open.
    ASSERT_TRUE(cfg.isOpen()) << s(cfg.error());
    // Takes every report other than BuildType 1 whose query text is not empty. GridType names the
    // layout whose keys the result must carry.
    const auto reports = cfg.rows(QStringLiteral("SELECT ID, SqlQuery, GridType FROM AnlyList WHERE BuildType<>1 AND SqlQuery<>''"));
    // Guards against passing vacuously when no reports are read.
    ASSERT_FALSE(reports.isEmpty()) << "no stored report queries shipped";
    // Holds the writable copies of both databases.
    lwtest::TempDataDir dir;
    // The same checks run on the empty template kvtmp and on the demo. A query has to work both
    // with no rows and with the demo's data.
    for (const char *folder : {"kvtmp", "demo"}) {
        // Names which database a failure came from.
        SCOPED_TRACE(folder);
        // Copies the folder's shipped file under the name <folder>.sys, so the two databases get
        // different files.
        const QString copy = dir.copyFromBuildData(QFileInfo(lwtest::shippedFile(QString::fromLatin1(folder))).fileName(),
                                                   QStringLiteral("%1.sys").arg(QLatin1String(folder)));
        // Writable because a view is created for each report.
        lwtest::ShippedDb db(copy, lwtest::ShippedDb::Writable);
        // Stops this test at the first copy that cannot be opened.
        ASSERT_TRUE(db.isOpen()) << s(db.error());
        // Queries every view already defined in the database with LIMIT 5, which is enough to make
        // the view's query run.
        for (const QString &view : db.views()) {
            // Names the view being run.
            SCOPED_TRACE(s(view));
            db.rows(QStringLiteral("SELECT * FROM %1 LIMIT 5").arg(view)); // a failing view fails the test here
        }
        // Every report from the configuration runs against this database.
        for (const auto &r : reports) {
            // The report's ID, used in the failure trace.
            const QString where = QStringLiteral("AnlyList %1").arg(r[0].toLongLong());
            // Failures carry "AnlyList <ID>".
            SCOPED_TRACE(s(where));
            // The view is named after the report's ID, so each report gets its own view in this
            // copy.
            const QString view = QStringLiteral("lw_report_%1").arg(r[0].toLongLong());
            // Wraps the stored query in a view so its result columns can be read by name. The
            // ASSERT stops the test at the first report that cannot be wrapped.
            ASSERT_TRUE(db.exec(QStringLiteral("CREATE VIEW %1 AS %2").arg(view, demoText(r[1])))) << s(db.error());
            // Runs the report through its view.
            db.rows(QStringLiteral("SELECT * FROM %1").arg(view));
            // The columns of the report's result, read through the view created above.
            const QStringList columns = db.columns(view);
            // Every key of the report's layout must be a result column, matched
            // case-insensitively. A layout key the query does not return would show an empty
            // column.
            for (const auto &k : cfg.rows(QStringLiteral("SELECT Key FROM GridDisp WHERE GridType=%1").arg(r[2].toLongLong())))
                EXPECT_TRUE(columns.contains(demoText(k[0]), Qt::CaseInsensitive)) << "layout key " << s(demoText(k[0])) << " is no result column";
        }
    }
}

} // namespace

// The record editor reads the lines of a record through the view "v_" + its lines table (the table itself
// when there is none): for the issue, return and transfer records of the demo every column of the lines
// grid is there, and each line shows its asset's code and name.
TEST(DemoAccountSet, RecordLinesShowTheirAsset)
{
    // The configuration that describes each record type's lines table and lines grid.
    lwtest::ShippedDb cfg(lwtest::shippedFile(QStringLiteral("kvcfg")));
    // The demo that holds the records whose lines are checked.
    lwtest::ShippedDb demo(lwtest::shippedFile(QStringLiteral("demo")));
    // Both must open. Either error text is printed.
    ASSERT_TRUE(cfg.isOpen() && demo.isOpen()) << s(cfg.error()) << s(demo.error());
    // Counts the record types whose line source has an ObjCode column. All three types must reach
    // the end of the loop body.
    int seen = 0;
    // The three record types picked by GridType: issue, return and transfer records. TableSub
    // names the lines table, TableSubView an optional view, and GridTypeC the grid layout of the
    // lines.
    for (const auto &type : cfg.rows(QStringLiteral("SELECT GridType, TableSub, TableSubView, GridTypeC FROM DBTblList "
                                                    "WHERE GridType IN (6027, 6053, 6073) ORDER BY GridType"))) {
        // Names the record type in any failure.
        const QString where = QStringLiteral("record type %1").arg(type[0].toLongLong());
        // Failures carry "record type <GridType>".
        SCOPED_TRACE(s(where));
        // Uses TableSubView when it is given, else "v_" plus the lines table. For example,
        // TableSub Equip_IOD with no view gives v_Equip_IOD.
        QString source = demoText(type[2]).isEmpty() ? QStringLiteral("v_") + demoText(type[1]) : demoText(type[2]);
        // No columns means the demo has no such view, so the plain lines table is read instead.
        if (demo.columns(source).isEmpty())
            source = demoText(type[1]);
        // The columns the editor would find in the source.
        const QStringList columns = demo.columns(source);
        // The columns the line stores or shows of its asset; an entered column (状态) need not be stored.
        const QString keys = QStringLiteral("SELECT Key FROM GridDisp WHERE GridType=%1 AND IsHidden=0 AND EditType<>'tpEdit'");
        // Every visible key of the lines grid other than those edited as tpEdit must be a column
        // of the source.
        for (const auto &key : cfg.rows(keys.arg(type[3].toLongLong())))
            EXPECT_TRUE(columns.contains(demoText(key[0]), Qt::CaseInsensitive)) << s(source) << " gives no " << s(demoText(key[0]));
        // A source without ObjCode cannot show the asset code. This type then skips the line check
        // and is not counted, so the final count fails.
        if (!columns.contains(QStringLiteral("ObjCode"), Qt::CaseInsensitive))
            continue;
        // Each line must carry both a non-empty asset code and a non-empty asset name.
        for (const auto &line : demo.rows(QStringLiteral("SELECT ID, ObjCode, ObjName FROM %1 WHERE Coalesce(ObjCode, '') = '' "
                                                         "OR Coalesce(ObjName, '') = ''").arg(source)))
            ADD_FAILURE() << s(source) << " line " << line[0].toLongLong() << " without its asset";
        // Counts a type whose source has ObjCode and whose lines were checked.
        ++seen;
    }
    // All three types were found and checked.
    EXPECT_EQ(seen, 3);
}

// Each picture row must name a file under the source tree's demo pictures whose size equals the
// stored FileLength.
TEST(DemoAccountSet, EveryPictureRowNamesAShippedFile)
{
    // Opens the shipped demo file for reading.
    lwtest::ShippedDb demo(lwtest::shippedFile(QStringLiteral("demo")));
    // Stops the test if the demo did not open.
    ASSERT_TRUE(demo.isOpen()) << s(demo.error());
    // Counts picture rows across both tables.
    int rows = 0;
    // Goods pictures and asset card pictures are stored the same way.
    for (const char *table : {"Pub_CJImg", "EquipMentImg"})
        for (const auto &row : demo.rows(QStringLiteral("SELECT FilePath, FileLength FROM %1").arg(QString::fromLatin1(table)))) {
            // Every row counts, whether its file is found or not.
            ++rows;
            // The path as stored, with backslashes as the rules of the demo write it.
            QString rel = row.value(0).toString();
            // Turns backslashes into forward slashes, so the path can be resolved under the source
            // tree.
            rel.replace(QLatin1Char('\\'), QLatin1Char('/'));
            // The check below cuts a fixed prefix, so the stored path must start with DemoImage/.
            ASSERT_TRUE(rel.startsWith(QLatin1String("DemoImage/"))) << s(rel);
            // mid(10) drops "DemoImage/", which is ten characters, so DemoImage\pump.png resolves
            // to data/demo/pictures/pump.png under the source directory.
            const QFileInfo shipped(lwtest::sourceDir() + QStringLiteral("/data/demo/pictures/") + rel.mid(10));
            // The named file must exist as a regular file.
            EXPECT_TRUE(shipped.isFile()) << s(shipped.filePath());
            // The stored FileLength must equal the file's size in bytes.
            EXPECT_EQ(shipped.size(), row.value(1).toLongLong()) << s(rel);
        }
    // Exactly five picture rows across the two tables.
    EXPECT_EQ(rows, 5);
}
