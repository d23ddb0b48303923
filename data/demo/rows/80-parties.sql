-- Groups of customers, members and contracts, and the member grades and card kinds (written by make-demo.py).
INSERT INTO Pub_CusGroup (ID, ParentID, Code, Name, OrderNo, RelKey) VALUES
  (2, 1, '01', '整机客户', 1, ',2'),
  (3, 1, '02', '零部件客户', 2, ',3'),
  (4, 1, '03', '维修服务客户', 3, ',4');
INSERT INTO Mem_Group (ID, ParentID, Code, Name, OrderNo, RelKey) VALUES
  (2, 1, '01', '个人会员', 1, ',2'),
  (3, 1, '02', '企业会员', 2, ',3');
INSERT INTO HT_Group (ID, ParentID, Code, Name, OrderNo, RelKey) VALUES
  (2, 1, '01', '销售合同', 1, ',2'),
  (3, 1, '02', '采购合同', 2, ',3'),
  (4, 1, '03', '维保合同', 3, ',4');
INSERT INTO Mem_Grade (ID, Name, Data, Agio, OrderNo) VALUES
  (1, '金卡会员', 1500.00, 0.9, 1),
  (2, '银卡会员', 500.00, 0.95, 2),
  (3, '普通会员', 0.00, 1, 3);
INSERT INTO Mem_CardType (ID, Name, OrderNo) VALUES
  (1, '储值卡', 1),
  (2, '积分卡', 2);
