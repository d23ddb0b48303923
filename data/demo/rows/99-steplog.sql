-- The step log of one waiting card (written by make-demo.py).
INSERT INTO OA_FlowDetail (ID, ObjID, OrderNo, Name) VALUES
  (11, 6085, 1, '仓库审核'),
  (12, 6085, 2, '终审');
INSERT INTO OA_StepLog (ID, ObjID, Code, Name, OrderNo, BillMan, BillDate, Remark, FlowCurNo, FlowCurStep, AuthResult, AuthMan, AuthTime) VALUES
  (1, 287, 'LC2026060001', '数控车床', 1, 'ckgl', '2026-06-28', '入库验收无误', 1, '仓库审核', '通过', 'ckgl', '2026-06-28 15:22:00');
