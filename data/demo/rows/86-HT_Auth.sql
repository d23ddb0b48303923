-- Documents of the 华信 contract (HTB 1) submitted for approval: the analysis and the construction plan are
-- approved, the schedule waits for its opinion, and the other required kinds are not submitted yet, so the
-- bill finder's project approval list (1473) shows every state and refuses the project settlement.
INSERT INTO HT_FJ_ANLY (ID, ObjID, Code, Name, OrderNo, BillMan, BillDate, Remark, Cont, AuthStatus, AuthResult, AuthMan, AuthDate) VALUES
  (1, 1, 'FX202511001', '华信模具设备项目分析报告', 1, 'Admin', '2025-11-03', '', '设备选型与交付风险分析', '办理审结', '同意', 'Admin', '2025-11-05 10:20:00');
INSERT INTO HT_FJ_SGFA (ID, ObjID, Code, Name, OrderNo, BillMan, BillDate, Remark, Cont, AuthStatus, AuthResult, AuthMan, AuthDate) VALUES
  (1, 1, 'FA202511001', '华信模具设备安装施工方案', 1, 'Admin', '2025-11-10', '', '吊装、就位与调试方案', '办理审结', '同意', 'Admin', '2025-11-12 15:00:00');
INSERT INTO HT_FJ_GQX (ID, ObjID, Code, Name, OrderNo, BillMan, BillDate, Remark, Cont, AuthStatus) VALUES
  (1, 1, 'GQ202511001', '华信模具设备工期计划', 1, 'Admin', '2025-11-15', '', '三个节点：到货、安装、验收', '等待办理');

INSERT INTO HT_Auth (ID, OrderID, OrderType, OrderCaption, TableName, ObjID, DBInputID, OrderNo, Cont, HTCode, ProjName,
                     BillCode, BillMan, BillDate, AuthMan, AuthDate, AuthResult) VALUES
  (1, 1, 4072, '分析报告', 'HT_FJ_ANLY', 1, 0, 1, '设备选型与交付风险分析', 'HT2025100001', '华信模具设备销售合同',
   'FX202511001', 'Admin', '2025-11-03', 'Admin', '2025-11-05 10:20:00', '同意'),
  (2, 1, 4076, '施工方案', 'HT_FJ_SGFA', 1, 0, 2, '吊装、就位与调试方案', 'HT2025100001', '华信模具设备销售合同',
   'FA202511001', 'Admin', '2025-11-10', 'Admin', '2025-11-12 15:00:00', '同意'),
  (3, 1, 4074, '工期计划', 'HT_FJ_GQX', 1, 0, 3, '三个节点：到货、安装、验收', 'HT2025100001', '华信模具设备销售合同',
   'GQ202511001', 'Admin', '2025-11-15', NULL, NULL, NULL);
