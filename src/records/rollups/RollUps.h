#pragma once
// The branches of the roll-up registry (mdlRpt::UpdateRelDataByTable): after a sub-record is saved, its
// master row takes the totals, dates, texts and states read from the sub-records. One small function per
// upper-cased table name, registered by RegisterRollUps; each runs inside the caller's unit of work (the
// editor's save, a tab change).
//
// Sums are grouped queries, not row loops. Values are bound; a table or column name read from a row
// (`Equip_LSM.tblName`) is checked against the schema first.
//
// Threading: UI thread (the program-wide account database). Errors: a sub-record query that cannot be run
// or a write that fails answers false with the database's reason (logged), so the caller rolls its save
// back and the master row keeps what it had; no sub-record at all leaves the master row as it is. Nothing
// throws.
#include <QString>

namespace mdlRpt {
struct RollUpContext;
}

namespace mdlControl {

// Every branch into the registry (by area: members, seals, staff, customers and vendors; contracts and
// projects; assets).
void RegisterRollUps();
void registerPartyRollUps();
void registerContractRollUps();
void registerAssetRollUps();

// The cost line of a repair ("EQUIP_WX") or fuel row ("EQUIP_RY") `recordId` of `table`, or the shares of
// a cost allocation ("EQUIP_FYM"); any other table does nothing. False with the reason when a write failed.
bool EquipADDFYMX(const QString &table, int recordId, QString *why = nullptr);

// The receipts, payments and profit of contract `contractId`; its progress and receipts by month and year
// (then its project's totals); a project's totals over its contracts. False when a write failed.
bool UpdateHTLR(int contractId, QString *why = nullptr);
bool UpdateJDFK(int contractId, QString *why = nullptr);
bool UpdateHTXMB(int projectId, QString *why = nullptr);

} // namespace mdlControl
