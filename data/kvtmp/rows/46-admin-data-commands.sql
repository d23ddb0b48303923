-- Guarded commands of the account set's data: backup, restore, compaction and the company information
-- (1294 is the same dialog opened with its own id, whose add, modify and delete rights it checks).
-- Restoring and compacting close the set for everyone: administrators only.
INSERT INTO Sys_Roles (ID, ParentID, Code, Name, OrderNo, PermString) VALUES
  (1186, 6, '1186', '备份数据', 10, 'ASSSSSSXSS'),
  (1187, 6, '1187', '恢复数据', 11, 'XSSSSSSXSS'),
  (1188, 6, '1188', '压缩数据', 12, 'XSSSSSSXSS'),
  (1191, 6, '1191', '单位资料', 13, 'ASSSSSSXSS'),
  (1294, 6, '1294', '公司信息', 14, 'AAAASSSXSS');

INSERT INTO Sys_Permission (UserID, RoleID, PermString, IsRpt, PermID) VALUES
  (2, 1187, 'AAAAAAAAAA', 0, 2),
  (2, 1188, 'AAAAAAAAAA', 0, 2);
