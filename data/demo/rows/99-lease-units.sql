-- Lease units (written by make-demo.py).
INSERT INTO HT_ZWB (ID, ObjID, Code, Name, OrderNo, BillMan, BillDate, Remark, ZLState) VALUES
  (1, 0, 'ZW001', '办公楼一层东区', 1, 'Admin', '2026-01-05', '原租户合同已到期', '出租'),
  (2, 0, 'ZW002', '二号仓库', 2, 'Admin', '2026-01-05', '', '未租'),
  (3, 0, 'ZW003', '三号厂房', 3, 'Admin', '2026-01-05', '', '未租');
