-- The approval flow of purchase requests, the history of the two approved ones and their review opinions (written by make-demo.py).
INSERT INTO OA_FlowList (ID, GroupID, Name, DBID, UserListPerm, StepS, OrderNo, Remark) VALUES (3, 0, '采购申请审批', 32, '[所有人]', 2, 3, '部门经理审批后由总经理审批');
INSERT INTO OA_FlowStep (ID, ObjID, StepNo, Name, AuthManList) VALUES (5, 3, 1, '部门审批', 'Admin,'), (6, 3, 2, '总经理审批', 'Admin,');
UPDATE JXC_Order SET FlowID = 3 WHERE Code = 'SQ20260515-0001';
INSERT INTO OA_AuthStep (ID, DBID, FlowID, ObjID, BillCode, StepNo, StepName, AuthTime, AuthMan, AuthResult, AuthNote, AuthStatus) VALUES (101, 32, 3, 9, 'SQ20260515-0001', 0, '发起申请', '2026-05-15 09:40:00', '孙涛', '提交', '', '');
INSERT INTO OA_AuthStep (ID, DBID, FlowID, ObjID, BillCode, StepNo, StepName, AuthTime, AuthMan, AuthResult, AuthNote, AuthStatus) VALUES (102, 32, 3, 9, 'SQ20260515-0001', 1, '部门审批', '2026-05-15 11:05:00', 'Admin', '通过', '同意，注意控制数量', '');
INSERT INTO OA_AuthStep (ID, DBID, FlowID, ObjID, BillCode, StepNo, StepName, AuthTime, AuthMan, AuthResult, AuthNote, AuthStatus) VALUES (103, 32, 3, 9, 'SQ20260515-0001', 2, '总经理审批', '2026-05-15 15:50:00', 'Admin', '通过', '同意采购', '审结');
INSERT INTO JXC_OrderAuth (ID, BillCode, AuthMan, AuthDate, AuthCont) VALUES (1, 'SQ20260515-0001', 'Admin', '2026-05-15 10:20:00', '价格已与两家供应商比对');
UPDATE JXC_Order SET FlowID = 3 WHERE Code = 'SQ20260626-0001';
INSERT INTO OA_AuthStep (ID, DBID, FlowID, ObjID, BillCode, StepNo, StepName, AuthTime, AuthMan, AuthResult, AuthNote, AuthStatus) VALUES (104, 32, 3, 10, 'SQ20260626-0001', 0, '发起申请', '2026-06-26 09:40:00', '李艳', '提交', '', '');
INSERT INTO OA_AuthStep (ID, DBID, FlowID, ObjID, BillCode, StepNo, StepName, AuthTime, AuthMan, AuthResult, AuthNote, AuthStatus) VALUES (105, 32, 3, 10, 'SQ20260626-0001', 1, '部门审批', '2026-06-26 11:05:00', 'Admin', '通过', '同意，注意控制数量', '');
INSERT INTO OA_AuthStep (ID, DBID, FlowID, ObjID, BillCode, StepNo, StepName, AuthTime, AuthMan, AuthResult, AuthNote, AuthStatus) VALUES (106, 32, 3, 10, 'SQ20260626-0001', 2, '总经理审批', '2026-06-26 15:50:00', 'Admin', '通过', '同意采购', '审结');
INSERT INTO JXC_OrderAuth (ID, BillCode, AuthMan, AuthDate, AuthCont) VALUES (2, 'SQ20260626-0001', 'Admin', '2026-06-26 10:20:00', '价格已与两家供应商比对');
