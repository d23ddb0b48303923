-- Approval flows and the cards that wait in them (written by make-demo.py).
INSERT INTO OA_FlowList (ID, GroupID, Name, DBID, UserListPerm, StepS, OrderNo, Remark) VALUES
  (1, 1, '资产登记审批', 5101, 'zcgl,Admin,', 1, 1, ''),
  (2, 1, '维修记录审批', 6003, 'zcgl,Admin,', 2, 2, '');
INSERT INTO OA_FlowStep (ID, ObjID, StepNo, Name, AuthManList) VALUES
  (1, 1, 1, '仓库审核', 'ckgl,'),
  (2, 1, 2, '终审', 'Admin,'),
  (3, 2, 1, '仓库审核', 'ckgl,'),
  (4, 2, 2, '终审', 'Admin,');
INSERT INTO OA_FlowDetail (ID, ObjID, OrderNo, Name) VALUES
  (1, 1, 1, '仓库审核'),
  (2, 1, 2, '终审');
UPDATE EquipMent SET BillMan='zcgl', EquipType1='电子设备', EquipType2='电子设备', FlowID=1, AuthStepNo=0, AuthStepName='发起申请', AuthTime='2026-06-26 09:10:00', AuthMan='zcgl', AuthResult='提交', AuthNote='', AuthStatus='等待办理', NextAuthMan='ckgl,', AuthEdManList=',', FlowSDate=NULL WHERE ID=285;
INSERT INTO OA_AuthStep (ID, DBID, FlowID, ObjID, StepNo, StepName, AuthTime, AuthMan, AuthResult, AuthNote, NextAuthMan, AuthStatus) VALUES (1, 5101, 1, 285, 0, '发起申请', '2026-06-26 09:10:00', '', '提交', '', 'ckgl,', '');
INSERT INTO OA_FlowAuthList (ID, ObjID, DBID, FlowID, FlowSDate, Code, Name, OrderCaption, AuthStepName, AuthStepNo, BillMan, BillDate, AuthTime, AuthMan, AuthResult, AuthStatus, NextAuthMan, AuthEdManList) VALUES (1, 285, 5101, 1, '2026-06-26 09:10:00', 'ZC2026030001', '图形工作站', '资产登记', '发起申请', 0, 'zcgl', '2026-03-05', '2026-06-26 09:10:00', 'zcgl', '提交', '等待办理', 'ckgl,', ',');
UPDATE EquipMent SET BillMan='zcgl', EquipType1='机器设备', EquipType2='机器设备', FlowID=1, AuthStepNo=0, AuthStepName='发起申请', AuthTime='2026-06-27 09:11:00', AuthMan='zcgl', AuthResult='提交', AuthNote='', AuthStatus='等待办理', NextAuthMan='ckgl,', AuthEdManList=',', FlowSDate=NULL WHERE ID=286;
INSERT INTO OA_AuthStep (ID, DBID, FlowID, ObjID, StepNo, StepName, AuthTime, AuthMan, AuthResult, AuthNote, NextAuthMan, AuthStatus) VALUES (2, 5101, 1, 286, 0, '发起申请', '2026-06-27 09:11:00', '', '提交', '', 'ckgl,', '');
INSERT INTO OA_FlowAuthList (ID, ObjID, DBID, FlowID, FlowSDate, Code, Name, OrderCaption, AuthStepName, AuthStepNo, BillMan, BillDate, AuthTime, AuthMan, AuthResult, AuthStatus, NextAuthMan, AuthEdManList) VALUES (2, 286, 5101, 1, '2026-06-27 09:11:00', 'ZC2026030002', '数显卡尺', '资产登记', '发起申请', 0, 'zcgl', '2026-03-06', '2026-06-27 09:11:00', 'zcgl', '提交', '等待办理', 'ckgl,', ',');
UPDATE EquipMent SET BillMan='zcgl', EquipType1='机器设备', EquipType2='机器设备', FlowID=1, AuthStepNo=1, AuthStepName='仓库审核', AuthTime='2026-06-28 15:22:00', AuthMan='ckgl', AuthResult='通过', AuthNote='同意', AuthStatus='等待办理', NextAuthMan='Admin,', AuthEdManList='ckgl,', FlowSDate='2026-06-28 15:22:00' WHERE ID=287;
INSERT INTO OA_AuthStep (ID, DBID, FlowID, ObjID, StepNo, StepName, AuthTime, AuthMan, AuthResult, AuthNote, NextAuthMan, AuthStatus) VALUES (3, 5101, 1, 287, 0, '发起申请', '2026-06-28 09:12:00', '', '提交', '', 'ckgl,', '');
INSERT INTO OA_AuthStep (ID, DBID, FlowID, ObjID, StepNo, StepName, AuthTime, AuthMan, AuthResult, AuthNote, NextAuthMan, AuthStatus) VALUES (4, 5101, 1, 287, 1, '仓库审核', '2026-06-28 15:22:00', 'ckgl', '通过', '同意', 'Admin,', '审结');
INSERT INTO OA_FlowAuthList (ID, ObjID, DBID, FlowID, FlowSDate, Code, Name, OrderCaption, AuthStepName, AuthStepNo, BillMan, BillDate, AuthTime, AuthMan, AuthResult, AuthStatus, NextAuthMan, AuthEdManList) VALUES (3, 287, 5101, 1, '2026-06-28 09:12:00', 'ZC2026030003', '数控车床', '资产登记', '仓库审核', 1, 'zcgl', '2026-03-21', '2026-06-28 15:22:00', 'ckgl', '通过', '等待办理', 'Admin,', 'ckgl,');
UPDATE EquipMent SET BillMan='zcgl', EquipType1='机器设备', EquipType2='机器设备', FlowID=1, AuthStepNo=0, AuthStepName='仓库审核', AuthTime='2026-06-29 15:23:00', AuthMan='ckgl', AuthResult='未通过', AuthNote='型号与发票不符', AuthStatus='未提交/未通过', NextAuthMan='zcgl,', AuthEdManList='ckgl,', FlowSDate=NULL WHERE ID=288;
INSERT INTO OA_AuthStep (ID, DBID, FlowID, ObjID, StepNo, StepName, AuthTime, AuthMan, AuthResult, AuthNote, NextAuthMan, AuthStatus) VALUES (5, 5101, 1, 288, 0, '发起申请', '2026-06-29 09:13:00', '', '提交', '', 'ckgl,', '');
INSERT INTO OA_AuthStep (ID, DBID, FlowID, ObjID, StepNo, StepName, AuthTime, AuthMan, AuthResult, AuthNote, NextAuthMan, AuthStatus) VALUES (6, 5101, 1, 288, 0, '仓库审核', '2026-06-29 15:23:00', 'ckgl', '未通过', '型号与发票不符', 'zcgl,', '未通过');
INSERT INTO OA_FlowAuthList (ID, ObjID, DBID, FlowID, FlowSDate, Code, Name, OrderCaption, AuthStepName, AuthStepNo, BillMan, BillDate, AuthTime, AuthMan, AuthResult, AuthStatus, NextAuthMan, AuthEdManList) VALUES (4, 288, 5101, 1, '2026-06-29 09:13:00', 'ZC2026050001', '硬度计', '资产登记', '仓库审核', 0, 'zcgl', '2026-05-10', '2026-06-29 15:23:00', 'ckgl', '未通过', '未提交/未通过', 'zcgl,', 'ckgl,');
UPDATE Sys_Permission SET PermString='AXXXAXAXSS' WHERE PermID=1003 AND RoleID=1133 AND HolderKind=1;
UPDATE Sys_Permission SET PermString='AAAAAAAXAA' WHERE UserID IN (1001, 1003) AND RoleID IN (1431, 1434, 1435) AND HolderKind=1;
