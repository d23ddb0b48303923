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
  (1714, 2, '1714', '资产管理', 17, 'AAAAAAAXAA'),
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

-- The bill windows: one right per bill type's command (the command a bill type's window is guarded by).
INSERT INTO Sys_Roles (ID, ParentID, Code, Name, OrderNo, PermString) VALUES
  (1221, 4, '1221', '采购订单', 1, 'AAAAAAAXAA'),
  (1083, 4, '1083', '销售订单', 2, 'AAAAAAAXAA'),
  (1381, 4, '1381', '采购收货单', 3, 'AAAAAAAXAA'),
  (1080, 4, '1080', '采购退货单', 4, 'AAAAAAAXAA'),
  (1079, 4, '1079', '其他入库单', 5, 'AAAAAAAXAA'),
  (1081, 4, '1081', '生产入库单', 6, 'AAAAAAAXAA'),
  (1084, 4, '1084', '销售出库单', 7, 'AAAAAAAXAA'),
  (1086, 4, '1086', '销售退货单', 8, 'AAAAAAAXAA'),
  (1087, 4, '1087', '其他出库单', 9, 'AAAAAAAXAA'),
  (1089, 4, '1089', '报损单', 10, 'AAAAAAAXAA'),
  (1088, 4, '1088', '委托出库单', 11, 'AAAAAAAXAA'),
  (1090, 4, '1090', '领料出库单', 12, 'AAAAAAAXAA'),
  (1047, 4, '1047', '退料入库单', 13, 'AAAAAAAXAA'),
  (1091, 4, '1091', '报溢单', 14, 'AAAAAAAXAA'),
  (1049, 4, '1049', '调价单', 15, 'AAAAAAAXAA'),
  (1051, 4, '1051', '单仓出入单', 16, 'AAAAAAAXAA'),
  (1382, 4, '1382', '盘点单', 17, 'AAAAAAAXAA'),
  (1094, 4, '1094', '调拨单', 18, 'AAAAAAAXAA'),
  (1092, 4, '1092', '组装拆卸单', 19, 'AAAAAAAXAA'),
  (1082, 4, '1082', '付款单', 20, 'AAAAAAAXAA'),
  (1085, 4, '1085', '收款单', 21, 'AAAAAAAXAA'),
  (1063, 4, '1063', '其他收入单', 22, 'AAAAAAAXAA'),
  (1064, 4, '1064', '转账单', 23, 'AAAAAAAXAA'),
  (1095, 4, '1095', '费用单', 24, 'AAAAAAAXAA'),
  (1268, 4, '1268', '其他支出单', 25, 'AAAAAAAXAA'),
  (1474, 4, '1474', '物资需求单', 26, 'AAAAAAAXAA'),
  (1605, 4, '1605', '采购计划', 27, 'AAAAAAAXAA'),
  (1611, 4, '1611', '采购申请单', 28, 'AAAAAAAXAA');

-- The receivables and payables lists (their settlement bills are generated there) and the project
-- approval list of the bill finder.
INSERT INTO Sys_Roles (ID, ParentID, Code, Name, OrderNo, PermString) VALUES
  (1404, 4, '1404', '应收管理', 29, 'AAAAASASSS'),
  (1405, 4, '1405', '应付管理', 30, 'AAAAASASSS'),
  (1473, 4, '1473', '合同审批', 31, 'ASSSASSSSS');

-- The report rights: every shipped report id, between bars.
UPDATE Sys_Roles SET PermString = '|1|519|5026|5029|5035|5074|5117|6032|6036|6041|6042|6043|6044|6045|6051|6052|6053|6054|6055|6065|6097|6122|'
 WHERE ID = 100035;
UPDATE Sys_Permission SET PermString = '|1|519|5026|5029|5035|5074|5117|6032|6036|6041|6042|6043|6044|6045|6051|6052|6053|6054|6055|6065|6097|6122|'
 WHERE UserID = 2 AND RoleID = 100035;
