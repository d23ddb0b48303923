-- Code lists of the bills: the memo phrases of voucher lines ("193K", picked into a line's 摘要) and the
-- approval templates of projects ("308K", edited from the bill finder's project approval list; an entry's
-- code is the document kind). The templates the finder checks are the rows of HT_AUTHTemp: one per document kind a project is checked for before
-- it may be settled; NeedAuth 1 means the document must carry the opinion "同意".
INSERT INTO Pub_TypeList (ID, ParentID, Code, Name, TblName, DataField, GridType, NotDropDown, IsTree, OrderNo) VALUES
  (193, 0, 'CertMemo', '凭证摘要', '', '', 12, 0, 0, 193),
  (308, 0, 'AuthTemp', '项目审核模板', '', '', 12, 0, 0, 308);

INSERT INTO Pub_TypeDetail (ID, ObjID, Code, Name, SName, OrderNo, InOutType, ChangeType, IsSys) VALUES
  (19301, 193, '01', '提取现金', '', 1, 0, 0, 0),
  (19302, 193, '02', '支付货款', '', 2, 0, 0, 0),
  (19303, 193, '03', '收到货款', '', 3, 0, 0, 0),
  (19304, 193, '04', '购入固定资产', '', 4, 0, 0, 0),
  (19305, 193, '05', '计提折旧', '', 5, 0, 0, 0),
  (19306, 193, '06', '支付维修费', '', 6, 0, 0, 0),
  (19307, 193, '07', '报销差旅费', '', 7, 0, 0, 0),
  (30801, 308, '4072', '分析报告', '', 1, 0, 0, 0),
  (30802, 308, '4076', '施工方案', '', 2, 0, 0, 0),
  (30803, 308, '4074', '工期计划', '', 3, 0, 0, 0),
  (30804, 308, '4073', '工序表', '', 4, 0, 0, 0),
  (30805, 308, '4078', '答疑清单', '', 5, 0, 0, 0),
  (30806, 308, '4081', '工程会议', '', 6, 0, 0, 0),
  (30807, 308, '4080', '工程总结', '', 7, 0, 0, 0);

INSERT INTO HT_AUTHTemp (ID, OrderType, OrderCaption, NeedAuth, AuthRequire) VALUES
  (1, 4072, '分析报告', 1, '项目可行性与风险分析，须经技术负责人同意'),
  (2, 4076, '施工方案', 1, '施工组织与安全措施'),
  (3, 4074, '工期计划', 1, '节点工期与资源安排'),
  (4, 4073, '工序表', 1, '关键工序与检验点'),
  (5, 4078, '答疑清单', 0, '图纸会审与答疑记录'),
  (6, 4081, '工程会议', 0, '工地例会纪要'),
  (7, 4080, '工程总结', 1, '竣工总结与遗留问题');
