-- The trade reports of the catalogue: two top groups, the stock reports (库存报表, 5400) and the purchase, sales,
-- money and contract reports (购销资金报表, 5410), each report a built-in analysis (BuildType 1) chosen by its
-- GridType. A report's id is its grid type where the report window keys its option boxes by id (the ledgers 73,
-- 74, 76, 420 and 1603, the movement details 405 and 413); the others take their grid type as id too.
-- The asset list that had id 74 (opened by 资产报表, 1418) moves to 5212, so that 74 is the stock ledger per
-- warehouse with its option boxes; 1418 opens 5212.
UPDATE AnlyList SET ID = 5212 WHERE ID = 74 AND Name = '资产清单';
UPDATE AnlyDftRptFile SET ObjID = 5212 WHERE ObjID = 74;
INSERT INTO AnlyList (ID, ParentID, Code, GroupID, Name, OrderNo, IsHide, IsTip, TipDays, GridType, BuildType, SqlQuery,
                      SqlConType, DateCode, GroupCode, TblName, ChartType, ShowXJ, ShowZJ, RptFileName) VALUES
  (5400, 0, '', 0, '库存报表', 2, 0, 0, 0, 0, 0, '', 0, '', '', '', 0, 0, 0, ''),
  (5410, 0, '', 0, '购销资金报表', 3, 0, 0, 0, 0, 0, '', 0, '', '', '', 0, 0, 0, '');
INSERT INTO AnlyList (ID, ParentID, Code, GroupID, Name, OrderNo, IsHide, IsTip, TipDays, GridType, BuildType, SqlQuery,
                      SqlConType, DateCode, GroupCode, TblName, ChartType, ShowXJ, ShowZJ, RptFileName) VALUES
  (73, 5400, '', 0, '库存台账', 1, 0, 0, 0, 73, 1, '', 0, 'BillDate', '', 'JXC_IOCK', 0, 1, 1, '网格报表'),
  (74, 5400, '', 0, '分仓库存台账', 2, 0, 0, 0, 74, 1, '', 0, 'BillDate', '', 'JXC_IOCK', 0, 1, 1, '网格报表'),
  (76, 5400, '', 0, '库存台账(基本单位)', 3, 0, 0, 0, 76, 1, '', 0, 'BillDate', '', 'JXC_IOCK', 0, 1, 1, '网格报表'),
  (420, 5400, '', 0, '库存台账(按商品类别)', 4, 0, 0, 0, 420, 1, '', 0, 'BillDate', '', 'JXC_IOCK', 0, 1, 1, '网格报表'),
  (1603, 5400, '', 0, '商品类别库存汇总', 5, 0, 0, 0, 423, 1, '', 0, 'BillDate', '', 'JXC_IOCK', 0, 0, 1, '网格报表'),
  (413, 5400, '', 0, '库存明细账', 6, 0, 0, 0, 413, 1, '', 0, 'BillDate', '', 'JXC_IOCK', 0, 1, 1, '网格报表'),
  (405, 5400, '', 0, '分仓库存明细账', 7, 0, 0, 0, 405, 1, '', 0, 'BillDate', '', 'JXC_IOCK', 0, 1, 1, '网格报表'),
  (72, 5400, '', 0, '库存月度统计', 8, 0, 0, 0, 72, 1, '', 5, 'BillDate', '', 'JXC_IOCK', 0, 0, 1, '网格报表'),
  (71, 5400, '', 0, '库存结构分析', 9, 0, 0, 0, 71, 1, '', 5, 'BillDate', '', 'JXC_IOCK', 0, 0, 1, '网格报表'),
  (51, 5410, '', 0, '采购价格分析', 1, 0, 0, 0, 51, 1, '', 0, '', '', '', 0, 0, 1, '网格报表'),
  (61, 5410, '', 0, '销售价格分析', 2, 0, 0, 0, 61, 1, '', 0, '', '', '', 0, 0, 1, '网格报表'),
  (52, 5410, '', 0, '采购数量按月统计', 3, 0, 0, 0, 52, 1, '', 5, '', '', '', 0, 0, 1, '网格报表'),
  (62, 5410, '', 0, '销售数量按月统计', 4, 0, 0, 0, 62, 1, '', 5, '', '', '', 0, 0, 1, '网格报表'),
  (53, 5410, '', 0, '采购数量按期间对比', 5, 0, 0, 0, 53, 1, '', 1, '', '', '', 0, 0, 1, '网格报表'),
  (63, 5410, '', 0, '销售数量按期间对比', 6, 0, 0, 0, 63, 1, '', 1, '', '', '', 0, 0, 1, '网格报表'),
  (64, 5410, '', 0, '年度销售按月统计', 7, 0, 0, 0, 64, 1, '', 5, '', '', '', 0, 0, 1, '网格报表'),
  (65, 5410, '', 0, '购销存对比', 8, 0, 0, 0, 65, 1, '', 0, '', '', '', 0, 0, 1, '网格报表'),
  (83, 5410, '', 0, '应收款余额', 9, 0, 0, 0, 83, 1, '', 0, '', '', '', 0, 0, 1, '网格报表'),
  (84, 5410, '', 0, '应付款余额', 10, 0, 0, 0, 84, 1, '', 0, '', '', '', 0, 0, 1, '网格报表'),
  (81, 5410, '', 0, '应收账龄分析', 11, 0, 0, 0, 81, 1, '', 0, '', '', '', 0, 0, 1, '网格报表'),
  (82, 5410, '', 0, '应付账龄分析', 12, 0, 0, 0, 82, 1, '', 0, '', '', '', 0, 0, 1, '网格报表'),
  (505, 5410, '', 0, '银行账户余额', 13, 0, 0, 0, 505, 1, '', 0, '', '', '', 0, 0, 1, '网格报表'),
  (210, 5410, '', 0, '供应商币种金额', 14, 0, 0, 0, 210, 1, '', 0, '', '', '', 0, 0, 1, '网格报表'),
  (313, 5410, '', 0, '客户币种金额', 15, 0, 0, 0, 313, 1, '', 0, '', '', '', 0, 0, 1, '网格报表'),
  (4140, 5410, '', 0, '合同收付款计划(按合同)', 16, 0, 0, 0, 4140, 1, '', 0, '', '', '', 0, 0, 1, '网格报表'),
  (4141, 5410, '', 0, '合同付款计划(项目明细)', 17, 0, 0, 0, 4141, 1, '', 0, '', '', '', 0, 0, 1, '网格报表'),
  (4142, 5410, '', 0, '合同付款计划(按项目)', 18, 0, 0, 0, 4142, 1, '', 0, '', '', '', 0, 0, 1, '网格报表'),
  (4143, 5410, '', 0, '合同付款计划(项目类别单价)', 19, 0, 0, 0, 4143, 1, '', 0, '', '', '', 0, 0, 1, '网格报表'),
  (4144, 5410, '', 0, '合同付款计划(按项目供应商)', 20, 0, 0, 0, 4144, 1, '', 0, '', '', '', 0, 0, 1, '网格报表'),
  (4145, 5410, '', 0, '合同付款计划(按项目类别供应商)', 21, 0, 0, 0, 4145, 1, '', 0, '', '', '', 0, 0, 1, '网格报表'),
  (4146, 5410, '', 0, '合同付款计划(项目面积单价)', 22, 0, 0, 0, 4146, 1, '', 0, '', '', '', 0, 0, 1, '网格报表');
-- The product lists both groups after the asset reports.
UPDATE SoftParm SET RptStrIndex = REPLACE(RptStrIndex, '5000,', '5000,5400,5410,')
 WHERE SoftID = 35 AND (',' || RptStrIndex || ',') LIKE '%,5000,%' AND (',' || RptStrIndex || ',') NOT LIKE '%,5400,%';
-- Each report prints through its group's grid template (data/report/<group>/网格报表.tab).
INSERT INTO AnlyDftRptFile (ID, ObjID, FileName, OrderNo) VALUES (7950, 73, '网格报表', 1);
INSERT INTO AnlyDftRptFile (ID, ObjID, FileName, OrderNo) VALUES (7951, 74, '网格报表', 1);
INSERT INTO AnlyDftRptFile (ID, ObjID, FileName, OrderNo) VALUES (7952, 76, '网格报表', 1);
INSERT INTO AnlyDftRptFile (ID, ObjID, FileName, OrderNo) VALUES (7953, 420, '网格报表', 1);
INSERT INTO AnlyDftRptFile (ID, ObjID, FileName, OrderNo) VALUES (7954, 1603, '网格报表', 1);
INSERT INTO AnlyDftRptFile (ID, ObjID, FileName, OrderNo) VALUES (7955, 413, '网格报表', 1);
INSERT INTO AnlyDftRptFile (ID, ObjID, FileName, OrderNo) VALUES (7956, 405, '网格报表', 1);
INSERT INTO AnlyDftRptFile (ID, ObjID, FileName, OrderNo) VALUES (7957, 72, '网格报表', 1);
INSERT INTO AnlyDftRptFile (ID, ObjID, FileName, OrderNo) VALUES (7958, 71, '网格报表', 1);
INSERT INTO AnlyDftRptFile (ID, ObjID, FileName, OrderNo) VALUES (7959, 51, '网格报表', 1);
INSERT INTO AnlyDftRptFile (ID, ObjID, FileName, OrderNo) VALUES (7960, 61, '网格报表', 1);
INSERT INTO AnlyDftRptFile (ID, ObjID, FileName, OrderNo) VALUES (7961, 52, '网格报表', 1);
INSERT INTO AnlyDftRptFile (ID, ObjID, FileName, OrderNo) VALUES (7962, 62, '网格报表', 1);
INSERT INTO AnlyDftRptFile (ID, ObjID, FileName, OrderNo) VALUES (7963, 53, '网格报表', 1);
INSERT INTO AnlyDftRptFile (ID, ObjID, FileName, OrderNo) VALUES (7964, 63, '网格报表', 1);
INSERT INTO AnlyDftRptFile (ID, ObjID, FileName, OrderNo) VALUES (7965, 64, '网格报表', 1);
INSERT INTO AnlyDftRptFile (ID, ObjID, FileName, OrderNo) VALUES (7966, 65, '网格报表', 1);
INSERT INTO AnlyDftRptFile (ID, ObjID, FileName, OrderNo) VALUES (7967, 83, '网格报表', 1);
INSERT INTO AnlyDftRptFile (ID, ObjID, FileName, OrderNo) VALUES (7968, 84, '网格报表', 1);
INSERT INTO AnlyDftRptFile (ID, ObjID, FileName, OrderNo) VALUES (7969, 81, '网格报表', 1);
INSERT INTO AnlyDftRptFile (ID, ObjID, FileName, OrderNo) VALUES (7970, 82, '网格报表', 1);
INSERT INTO AnlyDftRptFile (ID, ObjID, FileName, OrderNo) VALUES (7971, 505, '网格报表', 1);
INSERT INTO AnlyDftRptFile (ID, ObjID, FileName, OrderNo) VALUES (7972, 210, '网格报表', 1);
INSERT INTO AnlyDftRptFile (ID, ObjID, FileName, OrderNo) VALUES (7973, 313, '网格报表', 1);
INSERT INTO AnlyDftRptFile (ID, ObjID, FileName, OrderNo) VALUES (7974, 4140, '网格报表', 1);
INSERT INTO AnlyDftRptFile (ID, ObjID, FileName, OrderNo) VALUES (7975, 4141, '网格报表', 1);
INSERT INTO AnlyDftRptFile (ID, ObjID, FileName, OrderNo) VALUES (7976, 4142, '网格报表', 1);
INSERT INTO AnlyDftRptFile (ID, ObjID, FileName, OrderNo) VALUES (7977, 4143, '网格报表', 1);
INSERT INTO AnlyDftRptFile (ID, ObjID, FileName, OrderNo) VALUES (7978, 4144, '网格报表', 1);
INSERT INTO AnlyDftRptFile (ID, ObjID, FileName, OrderNo) VALUES (7979, 4145, '网格报表', 1);
INSERT INTO AnlyDftRptFile (ID, ObjID, FileName, OrderNo) VALUES (7980, 4146, '网格报表', 1);
