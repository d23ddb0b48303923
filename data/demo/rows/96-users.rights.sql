-- What the demo's permission groups may do (README.md, "Demo users"). A command without a row of the group
-- gives the group the command's default, which lets everyone open almost everything; so every command the
-- group is not meant to use gets a row with its default's allowed operations turned into denied ones ("S" stays).
-- Rows written before (30-users.sql) and below stand: the fills only add what a group has no row for.

-- 部门用户 (bmyh): browses and prints the asset list, sees its tabs, changes his own password; nothing else.
INSERT INTO Sys_Permission (UserID, RoleID, PermString, IsRpt, PermID, HolderKind) VALUES
  (1002, 1714, 'AXXXXXAXXX', 0, 1002, 1),
  (1002, 16010, 'AXXXSSASSS', 0, 1002, 1),
  (1002, 16011, 'ASSSSSASSS', 0, 1002, 1),
  (1002, 16012, 'ASSSSSASSS', 0, 1002, 1),
  (1002, 10095, 'ASSSSSASSS', 0, 1002, 1),
  (1002, 1292, 'ASSSSSSXSS', 0, 1002, 1);
UPDATE Sys_Permission SET PermString = '|' WHERE RoleID = 100035 AND UserID = 1002 AND HolderKind = 1;
INSERT INTO Sys_Permission (UserID, RoleID, PermString, IsRpt, PermID, HolderKind)
SELECT 1002, R.ID, REPLACE(R.PermString, 'A', 'X'), 0, 1002, 1 FROM Sys_Roles AS R
 WHERE R.Code <> '' AND R.Code <> '0' AND R.Code <> '100035'
   AND NOT EXISTS (SELECT 1 FROM Sys_Permission AS P WHERE P.HolderKind = 1 AND P.UserID = 1002 AND P.RoleID = R.ID);

-- 资产管理员 (zcgl): the asset records, lists and jobs with their defaults (folder 2), the reports (folder 5), the
-- group trees, asset categories, code tables and change types, import and export, his own password; browses the
-- goods (30-users.sql). Customers, suppliers, contracts, staff, stock, bills and the administration are not his.
INSERT INTO Sys_Permission (UserID, RoleID, PermString, IsRpt, PermID, HolderKind)
SELECT 1001, R.ID, REPLACE(R.PermString, 'A', 'X'), 0, 1001, 1 FROM Sys_Roles AS R
 WHERE R.Code <> '' AND R.Code <> '0' AND R.ParentID IN (1, 3, 4, 6)
   AND R.ID NOT IN (1034, 1182, 1246, 1296, 1292, 1075, 1076)
   AND NOT EXISTS (SELECT 1 FROM Sys_Permission AS P WHERE P.HolderKind = 1 AND P.UserID = 1001 AND P.RoleID = R.ID);

-- 仓库管理员 (ckgl): the goods (folder 3), the stock bills and stock-taking, the reports, the goods classes and
-- the group trees, import and export, his own password; browses and prints the asset list (30-users.sql).
INSERT INTO Sys_Permission (UserID, RoleID, PermString, IsRpt, PermID, HolderKind) VALUES
  (1003, 1714, 'AXXXXXAXXX', 0, 1003, 1),
  (1003, 16010, 'AXXXSSASSS', 0, 1003, 1);
INSERT INTO Sys_Permission (UserID, RoleID, PermString, IsRpt, PermID, HolderKind)
SELECT 1003, R.ID, REPLACE(R.PermString, 'A', 'X'), 0, 1003, 1 FROM Sys_Roles AS R
 WHERE R.Code <> '' AND R.Code <> '0' AND R.ParentID IN (1, 2, 4, 6)
   AND R.ID NOT IN (1034, 1355, 1292, 1075, 1076, 16011, 16012, 10095,
                    1056, 1381, 1080, 1079, 1081, 1084, 1086, 1087, 1089, 1088, 1090, 1047, 1091, 1051, 1382, 1094,
                    1092, 1475)
   AND NOT EXISTS (SELECT 1 FROM Sys_Permission AS P WHERE P.HolderKind = 1 AND P.UserID = 1003 AND P.RoleID = R.ID);
