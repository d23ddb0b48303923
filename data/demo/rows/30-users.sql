-- Permission groups (numbered from 1001 under the root 1000), their rights and a demo user in each.
-- The passwords are in README.md.
INSERT INTO Sys_PermGroup (ID, ParentID, Code, Name, OrderNo, RelKey) VALUES
  (1001, 1000, '01', '资产管理员', 1, ',1001'),
  (1002, 1000, '02', '部门用户', 2, ',1002'),
  (1003, 1000, '03', '仓库管理员', 3, ',1003');
INSERT INTO Sys_Permission (UserID, RoleID, PermString, IsRpt, PermID, HolderKind) VALUES
  (1001, 1133, 'AAAAAAAXAA', 0, 1001, 1),
  (1001, 1154, 'ASSSSSSXSS', 0, 1001, 1),
  (1001, 1151, 'ASSSSSSXSS', 0, 1001, 1),
  (1001, 1208, 'AAAAASASSS', 0, 1001, 1),
  (1001, 1804, 'AAAAASASSS', 0, 1001, 1),
  (1001, 1805, 'AAAAASASSS', 0, 1001, 1),
  (1001, 1245, 'ASSSSSSXSS', 0, 1001, 1),
  (1001, 100035, '|1|519|5026|5029|5035|5074|5117|6032|6036|6041|6042|6043|6044|6045|6051|6052|6053|6054|6055|6065|6097|6122|', 1, 1001, 1),
  (1002, 1133, 'AXXXXXAXSS', 0, 1002, 1),
  (1002, 1208, 'XXXXXSXSSS', 0, 1002, 1),
  (1002, 1804, 'XXXXXSXSSS', 0, 1002, 1),
  (1002, 1805, 'XXXXXSXSSS', 0, 1002, 1),
  (1002, 1154, 'XSSSSSSXSS', 0, 1002, 1),
  (1002, 1151, 'XSSSSSSXSS', 0, 1002, 1),
  (1002, 100035, '|1|519|5026|5029|5035|5074|5117|6032|6036|6041|6042|6043|6044|6045|6051|6052|6053|6054|6055|6065|6097|6122|', 1, 1002, 1),
  (1003, 1133, 'AXXXXXAXSS', 0, 1003, 1),
  (1003, 1245, 'AAAAAAAXAA', 0, 1003, 1),
  (1003, 1219, 'AAAAAAASSS', 0, 1003, 1),
  (1003, 100035, '|1|519|5026|5029|5035|5074|5117|6032|6036|6041|6042|6043|6044|6045|6051|6052|6053|6054|6055|6065|6097|6122|', 1, 1003, 1);
INSERT INTO Sys_Users (ID, Code, Name, UserName, Pwd, ParentID, OrderNo, GroupID, PermID, UserAuthID, IsTemp, AuthGrade) VALUES
  (3, 'zcgl', 'zcgl', '张资产', 'CUbIfIgMnAnDmD', 1, 3, 4, 1001, 0, 0, 0),
  (4, 'bmyh', 'bmyh', '李部门', '8KkJBUgIpCmCtE', 1, 4, 6, 1002, 0, 0, 0),
  (5, 'ckgl', 'ckgl', '王仓库', 'aJjIbMhNnAtFtE', 1, 5, 5, 1003, 0, 0, 0);
