-- The commands of the menus, tool bars and command panels that open windows of the account set's data and had
-- no row of their own: without a row every user may open them. Each command row's ID is its command id; the
-- default string is what a holder without a row of his own gets (1 open, 2 add, 3 modify, 4 delete, 5 audit,
-- 6 execute, 7 print, 8 unused, 9 select all, 10 strictly controlled; A allowed, X denied, S not applicable).
-- The operation log (1031 from the menu, 1293 from the panels) lists every user's sessions and work: only the
-- administrator reads it unless he grants it.
INSERT INTO Sys_Roles (ID, ParentID, Code, Name, OrderNo, PermString) VALUES
  (1031, 6, '1031', '操作日志', 20, 'XSSSSSSXSS'),
  (1293, 6, '1293', '日志', 21, 'XSSSSSSXSS'),
  (1247, 6, '1247', '备份数据(面板)', 22, 'ASSSSSSXSS'),
  (1248, 6, '1248', '恢复数据(面板)', 23, 'XSSSSSSXSS'),
  (1266, 6, '1266', '选项', 24, 'ASSSSSSXSS'),
  (1029, 6, '1029', '系统选项', 25, 'ASSSSSSXSS'),
  (1292, 6, '1292', '密码', 26, 'ASSSSSSXSS'),
  (1075, 6, '1075', '导出数据', 27, 'ASSSSSSXSS'),
  (1076, 6, '1076', '导入数据/单据查询', 28, 'ASSSSSSXSS'),
  (1308, 6, '1308', '工资向导', 29, 'ASSSSSSXSS'),
  (1218, 6, '1218', '流程设置', 30, 'AAAASSSXSS'),
  (1303, 6, '1303', '分类设置', 31, 'AAAASSSXSS'),
  (1355, 6, '1355', '分类设置(商品)', 32, 'AAAASSSXSS'),
  (1357, 6, '1357', '分类设置(报表)', 33, 'AAAASSSXSS'),
  (1067, 6, '1067', '代码设置', 34, 'AAAASSSXSS'),
  (1071, 6, '1071', '银行账户', 35, 'AAAASSSXSS'),
  (1295, 6, '1295', '代码类别', 36, 'AAAASSSXSS'),
  (1296, 6, '1296', '变动类型', 37, 'AAAASSSXSS'),
  (1297, 6, '1297', '代码类别(二)', 38, 'AAAASSSXSS'),
  (1298, 6, '1298', '代码类别(三)', 39, 'AAAASSSXSS'),
  (1317, 6, '1317', '工资项目', 40, 'AAAASSSXSS'),
  (1406, 6, '1406', '代码设置(二)', 41, 'AAAASSSXSS'),
  (1409, 6, '1409', '代码设置(三)', 42, 'AAAASSSXSS'),
  (1410, 6, '1410', '代码设置(四)', 43, 'AAAASSSXSS'),
  (1416, 6, '1416', '代码设置(五)', 44, 'AAAASSSXSS'),
  (1417, 6, '1417', '代码设置(六)', 45, 'AAAASSSXSS'),
  (1500, 6, '1500', '代码设置(七)', 46, 'AAAASSSXSS'),
  (1516, 6, '1516', '自定义项一', 47, 'AAAASSSXSS'),
  (1517, 6, '1517', '自定义项二', 48, 'AAAASSSXSS'),
  (1518, 6, '1518', '自定义项三', 49, 'AAAASSSXSS');

INSERT INTO Sys_Permission (UserID, RoleID, PermString, IsRpt, PermID) VALUES
  (2, 1031, 'AAAAAAAAAA', 0, 2),
  (2, 1293, 'AAAAAAAAAA', 0, 2),
  (2, 1248, 'AAAAAAAAAA', 0, 2);

-- Records of the other modules opened from the main window, the panels and the navigation bar.
INSERT INTO Sys_Roles (ID, ParentID, Code, Name, OrderNo, PermString) VALUES
  (1043, 1, '1043', '人事资料', 40, 'AAAAAAAXAA'),
  (1192, 1, '1192', '员工管理', 41, 'AAAAAAAXAA'),
  (1312, 1, '1312', '员工档案', 42, 'AAAAAAAXAA'),
  (1315, 1, '1315', '培训记录', 43, 'AAAAAAAXAA'),
  (1189, 1, '1189', '会员管理(菜单)', 44, 'AAAAAAAXAA'),
  (1213, 1, '1213', '客户管理(菜单)', 45, 'AAAAAAAXAA'),
  (1198, 1, '1198', '技师管理', 46, 'AAAAAAAXAA'),
  (1161, 1, '1161', '合同清单', 47, 'AAAAAAAXAA'),
  (1212, 1, '1212', '合同管理(菜单)', 48, 'ASSSSSSXSS'),
  (1214, 1, '1214', '集装箱动态图', 49, 'ASSSSSSXSS'),
  (1470, 1, '1470', '合同管理(面板)', 50, 'AAAAAAAXAA'),
  (1432, 1, '1432', '项目合同(面板)', 51, 'AAAAAAAXAA'),
  (1508, 1, '1508', '合同收款(面板)', 52, 'AAAAAAAXAA'),
  (1501, 1, '1501', '新增合同', 53, 'AAAAAAAXAA'),
  (1512, 1, '1512', '补充合同', 54, 'AAAAAAAXAA'),
  (1478, 1, '1478', '设计申请单', 55, 'AAAAAAAXAA'),
  (1486, 1, '1486', '新增分析报告', 56, 'AAAAAAAXAA'),
  (1487, 1, '1487', '新增工期计划', 57, 'AAAAAAAXAA'),
  (1488, 1, '1488', '新增施工方案', 58, 'AAAAAAAXAA'),
  (1492, 1, '1492', '新增工序表', 59, 'AAAAAAAXAA'),
  (1498, 1, '1498', '新增工程总结', 60, 'AAAAAAAXAA'),
  (1499, 1, '1499', '新增工程会议', 61, 'AAAAAAAXAA'),
  (1502, 1, '1502', '新增分包计划', 62, 'AAAAAAAXAA'),
  (1505, 1, '1505', '会议纪要', 63, 'AAAAAAAXAA'),
  (1712, 1, '1712', '酒店管理', 64, 'ASSSSSSXSS'),
  (1713, 1, '1713', '餐饮管理', 65, 'ASSSSSSXSS'),
  (1419, 1, '1419', '共享资源', 66, 'ASSSSSSXSS');

-- The asset module opened from the menu, the approval lists and the stock panels.
INSERT INTO Sys_Roles (ID, ParentID, Code, Name, OrderNo, PermString) VALUES
  (1302, 2, '1302', '资产管理(菜单)', 50, 'ASSSSSSXSS'),
  (1431, 2, '1431', '待审批', 51, 'AAAAAAAXAA'),
  (1434, 2, '1434', '我的申请', 52, 'AAAAAAAXAA'),
  (1435, 2, '1435', '已审批', 53, 'AAAAAAAXAA'),
  (1175, 3, '1175', '物资管理', 10, 'ASSSSSSXSS'),
  (1826, 3, '1826', '物资管理(面板)', 11, 'ASSSSSSXSS');

-- New bills opened from the panels under ids of their own, and the bill finders.
INSERT INTO Sys_Roles (ID, ParentID, Code, Name, OrderNo, PermString) VALUES
  (1056, 4, '1056', '采购收货单(面板)', 40, 'AAAAAAAXAA'),
  (1400, 4, '1400', '设备验收单', 41, 'AAAAAAAXAA'),
  (1401, 4, '1401', '设备移交单', 42, 'AAAAAAAXAA'),
  (1402, 4, '1402', '设备领用单', 43, 'AAAAAAAXAA'),
  (1403, 4, '1403', '设备申购单', 44, 'AAAAAAAXAA'),
  (1475, 4, '1475', '物料退回单', 45, 'AAAAAAAXAA'),
  (1485, 4, '1485', '采购申请单(面板)', 46, 'AAAAAAAXAA'),
  (1601, 4, '1601', '维修申请单', 47, 'AAAAAAAXAA'),
  (1602, 4, '1602', '资产调拨单', 48, 'AAAAAAAXAA'),
  (1603, 4, '1603', '生产需求单', 49, 'AAAAAAAXAA'),
  (1604, 4, '1604', '询价单', 50, 'AAAAAAAXAA'),
  (1612, 4, '1612', '付款申请单', 51, 'AAAAAAAXAA'),
  (1613, 4, '1613', '报价单', 52, 'AAAAAAAXAA'),
  (1606, 4, '1606', '评审单查询', 57, 'ASSSSSAXSS'),
  (1607, 4, '1607', '物料需求查询', 58, 'ASSSSSAXSS'),
  (1608, 4, '1608', '材料需求查询', 59, 'ASSSSSAXSS'),
  (1609, 4, '1609', '采购订单查询', 60, 'ASSSSSAXSS');

-- The report windows.
INSERT INTO Sys_Roles (ID, ParentID, Code, Name, OrderNo, PermString) VALUES
  (1077, 5, '1077', '统计报表', 2, 'ASSSSSAXSS'),
  (1237, 5, '1237', '分析报表一', 3, 'ASSSSSAXSS'),
  (1238, 5, '1238', '分析报表二', 4, 'ASSSSSAXSS'),
  (1239, 5, '1239', '分析报表三', 5, 'ASSSSSAXSS'),
  (1240, 5, '1240', '分析报表五', 6, 'ASSSSSAXSS'),
  (1309, 5, '1309', '报表统计', 7, 'ASSSSSAXSS'),
  (1418, 5, '1418', '资产报表', 8, 'ASSSSSAXSS'),
  (1656, 5, '1656', '查询分析', 9, 'ASSSSSAXSS');
