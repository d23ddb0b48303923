-- Users: the top folder and the built-in administrator "Admin" with an empty password (stored empty: the
-- encoding of an empty password is the empty text), department = 办公室 (a real department: the root group lists
-- every department and is none itself), leader of that department.
INSERT INTO Sys_Users (ID, Code, Name, UserName, Pwd, ParentID, OrderNo, GroupID, PermID, UserAuthID, IsTemp, AuthGrade) VALUES
  (1, '', '用户', '', '', 0, 1, 0, 0, 0, 0, 0),
  (2, 'Admin', 'Admin', 'Admin', '', 1, 1, 2, 0, 0, 0, 1);

-- Guarded commands. Folders (empty Code) are the top of the permission manager's tree (SoftParm.RoleStrIndex);
-- a command row's ID is its command id. PermString positions: 1 open, 2 add, 3 modify, 4 delete, 5 audit,
-- 6 execute, 7 print, 8 unused, 9 select all, 10 strictly controlled; A allowed, X denied, S not applicable.
INSERT INTO Sys_Roles (ID, ParentID, Code, Name, OrderNo, PermString) VALUES
  (1, 0, '', '文件', 1, ''),
  (2, 0, '', '资产', 2, ''),
  (3, 0, '', '物资', 3, ''),
  (4, 0, '', '单据', 4, ''),
  (5, 0, '', '报表', 5, ''),
  (6, 0, '', '系统', 6, ''),
  (1133, 2, '1133', '资产列表', 1, 'AAAAAAAXAA'),
  (1151, 2, '1151', '资产清理', 2, 'ASSSSSSXSS'),
  (1154, 2, '1154', '计提折旧', 3, 'ASSSSSSXSS'),
  (1467, 2, '1467', '自动报废', 4, 'ASSSSSSXSS'),
  (1468, 2, '1468', '计算日租金', 5, 'ASSSSSSXSS'),
  (1829, 2, '1829', '生成资产明细', 6, 'ASSSSSSXSS'),
  (1855, 2, '1855', '资产拆分', 7, 'ASSSSSSXSS'),
  (1245, 3, '1245', '商品资料', 1, 'AAAAAAAXAA'),
  (100035, 5, '100035', '报表权限', 1, '|'),
  (1073, 6, '1073', '用户设置', 1, 'XSSXSSSXSS'),
  (1249, 6, '1249', '权限管理', 2, 'XSSSSSSXSS'),
  (1034, 6, '1034', '分组维护', 3, 'AAAASSSXSS'),
  (1182, 6, '1182', '类别维护', 4, 'AAAASSSXSS'),
  (1246, 6, '1246', '代码表维护', 5, 'AAAASSAXSS'),
  (1184, 6, '1184', '清空数据', 6, 'XXSSSSSXSS'),
  (1193, 6, '1193', '数据库升级', 7, 'XSSSSSSXSS'),
  (1906, 6, '1906', '系统锁定', 8, 'XSSSSSSXSS'),
  (1811, 6, '1811', '查看所有部门', 9, 'SSSSXSSXSS');

-- The administrator holds every operation of the commands that ordinary users are denied, and every report.
INSERT INTO Sys_Permission (UserID, RoleID, PermString, IsRpt, PermID) VALUES
  (2, 1073, 'AAAAAAAAAA', 0, 2),
  (2, 1249, 'AAAAAAAAAA', 0, 2),
  (2, 1184, 'AAAAAAAAAA', 0, 2),
  (2, 1193, 'AAAAAAAAAA', 0, 2),
  (2, 1906, 'AAAAAAAAAA', 0, 2),
  (2, 1811, 'AAAAAAAAAA', 0, 2),
  (2, 100035, '|', 1, 2);
