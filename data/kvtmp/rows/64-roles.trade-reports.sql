-- The report rights gain the trade reports (ids of kvcfg's 86-reports.trade.sql) and the asset list's new id 5212
-- (74 is now the stock ledger per warehouse).
UPDATE Sys_Roles SET PermString = PermString || '73|74|76|420|1603|413|405|72|71|51|61|52|62|53|63|64|65|83|84|81|82|505|210|313|4140|4141|4142|4143|4144|4145|4146|5212|'
 WHERE ID = 100035 AND PermString NOT LIKE '%|4146|%';
UPDATE Sys_Permission SET PermString = PermString || '73|74|76|420|1603|413|405|72|71|51|61|52|62|53|63|64|65|83|84|81|82|505|210|313|4140|4141|4142|4143|4144|4145|4146|5212|'
 WHERE UserID = 2 AND RoleID = 100035 AND PermString NOT LIKE '%|4146|%';
