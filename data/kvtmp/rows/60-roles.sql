-- Guarded commands of the asset records, with the rights an ordinary user holds by default (PermString:
-- 1 open, 2 add, 3 modify, 4 delete, 5 audit, 6 execute, 7 print, 8 unused, 9 select all, 10 strictly
-- controlled; A allowed, X denied, S not applicable). Ids that only name a right share the folder of
-- the records they guard.
INSERT INTO Sys_Roles (ID, ParentID, Code, Name, OrderNo, PermString) VALUES
  (1203, 2, '1203', '维修计划', 10, 'ASSSSSASSS'),
  (1204, 2, '1204', '检修计划', 11, 'ASSSSSASSS'),
  (1205, 2, '1205', '新增设备出库/归还', 12, 'AAAAASASSS'),
  (1206, 2, '1206', '资产计提', 13, 'ASSSSAASSS'),
  (1207, 2, '1207', '新增使用记录', 14, 'AAAAASASSS'),
  (1208, 2, '1208', '新增维修记录', 15, 'AAAAASASSS'),
  (1219, 2, '1219', '资产盘点', 16, 'AAAAAAASSS'),
  (1714, 2, '1714', '资产管理', 17, 'ASSSSSASSS'),
  (1804, 2, '1804', '设备出库', 18, 'AAAAASASSS'),
  (1805, 2, '1805', '设备归还', 19, 'AAAAASASSS'),
  (1813, 2, '1813', '设备归还记录', 20, 'AAAAASASSS'),
  (1814, 2, '1814', '设备出库记录', 21, 'AAAAASASSS'),
  (217338, 2, '217338', '设备出库记录(菜单)', 22, 'AAAAASASSS'),
  (218038, 2, '218038', '维修记录(菜单)', 23, 'AAAAASASSS'),
  (218138, 2, '218138', '使用记录(菜单)', 24, 'AAAAASASSS'),
  (221338, 2, '221338', '设备归还记录(菜单)', 25, 'AAAAASASSS'),
  (16011, 2, '16011', '折旧明细页', 26, 'ASSSSSASSS'),
  (16012, 2, '16012', '资产费用页', 27, 'ASSSSSASSS');

-- The report rights: every shipped report id, between bars.
UPDATE Sys_Roles SET PermString = '|1|519|5026|5029|5035|5074|5117|6032|6036|6041|6042|6043|6044|6045|6051|6052|6053|6054|6055|6065|6097|6122|'
 WHERE ID = 100035;
UPDATE Sys_Permission SET PermString = '|1|519|5026|5029|5035|5074|5117|6032|6036|6041|6042|6043|6044|6045|6051|6052|6053|6054|6055|6065|6097|6122|'
 WHERE UserID = 2 AND RoleID = 100035;
