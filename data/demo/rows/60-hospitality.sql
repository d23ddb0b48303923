-- Rooms, hand tags, technicians and the goods of the front desk (written by make-demo.py).
INSERT INTO Hotel_Group (ID, ParentID, Code, Name, OrderNo, RelKey) VALUES
  (2, 1, '01', '标准间', 1, ',2'),
  (3, 1, '02', '豪华套房', 2, ',3');
INSERT INTO Hotel (ID, Code, Name, State, BillCode, ParentID, ParentCode, ObjID, OrderNo, GroupName, RoomTel, GateKeyCode, Address, MinConsume, MaxMans, PriceDay, PriceHalf, PriceHour, PriceYJ, AmountBed, CanHourJF, IsHotel, TotalPrice, TotalSumHK, YJMoney, JSState, BillDate, Remark) VALUES
  (1, '101', '101', 0, '', 0, '', 2, 1, '标准间', '8101', 'K101', '一楼东区', 0, 2, 288.00, 150.00, 40.00, 200.00, 2, 1, 1, 0, 0, 0.00, '', '', ''),
  (2, '102', '102', 0, '', 0, '', 2, 2, '标准间', '8102', 'K102', '一楼东区', 0, 2, 288.00, 150.00, 40.00, 200.00, 2, 1, 1, 0, 0, 0.00, '', '', ''),
  (3, '103', '103', 0, '', 0, '', 2, 3, '标准间', '8103', 'K103', '一楼东区', 0, 2, 288.00, 150.00, 40.00, 200.00, 2, 1, 1, 0, 0, 0.00, '', '', ''),
  (4, '105', '105', 4, '', 0, '', 2, 4, '标准间', '8105', 'K105', '一楼西区', 0, 2, 288.00, 150.00, 40.00, 200.00, 2, 1, 1, 0, 0, 0.00, '', '', ''),
  (5, '106', '106', 3, '', 0, '', 2, 5, '标准间', '8106', 'K106', '一楼西区', 0, 1, 268.00, 140.00, 35.00, 200.00, 1, 1, 1, 0, 0, 0.00, '', '', ''),
  (6, '201', '201', 1, 'KF20260630-0001', 0, '', 3, 6, '豪华套房', '8201', 'K201', '二楼', 0, 2, 588.00, 300.00, 80.00, 500.00, 2, 1, 1, 0, 0, 500.00, '', '2026-06-30 14:00:00', ''),
  (7, '202', '202', 0, '', 0, '', 3, 7, '豪华套房', '8202', 'K202', '二楼', 0, 2, 588.00, 300.00, 80.00, 500.00, 2, 1, 1, 0, 0, 0.00, '', '', ''),
  (8, '203', '203', 6, '', 0, '', 3, 8, '豪华套房', '8203', 'K203', '二楼', 0, 1, 588.00, 300.00, 80.00, 500.00, 1, 1, 1, 0, 0, 0.00, '', '', '');
INSERT INTO Hotel_BKKD (ID, OrderType, Code, Name, GroupName, BillCode, State, IsHotel, BeginDate, YDLKDate, YZDays, BillDate, BillMan, RZState, JSState, Customer, Sex, CusCount, Tel, IDClass, IDNumber, CusType, CusArea, PriceDay, PriceYJ, OriginPrice, Price, Agio, TotalPrice, TotalSumHK, YJMoney, SKMode) VALUES
  (1, 2103, '201', '201', '豪华套房', 'KF20260630-0001', 1, 1, '2026-06-30 14:00:00', '2026-07-02 14:00:00', 2, '2026-06-30 14:00:00', 'Admin', '正在消费', '', '李华', '男', 2, '13912345678', '身份证', '320501199001010011', '散客', '华东', 588.00, 500.00, 588.00, 588.00, 1, 0, 0, 500.00, '现金');
INSERT INTO Hotel_YJGL (ID, BillCode, RelBillCode, Code, Customer, TotalPrice, YJMoney, SKMode, BillDate, BillMan) VALUES
  (1, 'YJ20260630-0001', 'KF20260630-0001', '201', '李华', 500.00, 500.00, '现金', '2026-06-30 14:05:00', 'Admin');
INSERT INTO YL_SPGroup (ID, ParentID, Code, Name, OrderNo, RelKey) VALUES
  (2, 1, '01', '男宾', 1, ',2'),
  (3, 1, '02', '女宾', 2, ',3');
INSERT INTO YL_SP (ID, Code, Name, State, BillCode, ParentID, ParentCode, ObjID, OrderNo, GroupName, MinConsume, IsHotel, TotalPrice, TotalSumHK, YJMoney) VALUES
  (1, 'A01', 'A01', 0, '', 0, '', 2, 1, '男宾', 0, 0, 0, 0, 0),
  (2, 'A02', 'A02', 0, '', 0, '', 2, 2, '男宾', 0, 0, 0, 0, 0),
  (3, 'A03', 'A03', 0, '', 0, '', 2, 3, '男宾', 0, 0, 0, 0, 0),
  (4, 'A04', 'A04', 0, '', 0, '', 2, 4, '男宾', 0, 0, 0, 0, 0),
  (5, 'A05', 'A05', 0, '', 0, '', 2, 5, '男宾', 0, 0, 0, 0, 0),
  (6, 'A06', 'A06', 0, '', 0, '', 2, 6, '男宾', 0, 0, 0, 0, 0),
  (7, 'B01', 'B01', 0, '', 0, '', 3, 7, '女宾', 0, 0, 0, 0, 0),
  (8, 'B02', 'B02', 0, '', 0, '', 3, 8, '女宾', 0, 0, 0, 0, 0),
  (9, 'B03', 'B03', 0, '', 0, '', 3, 9, '女宾', 0, 0, 0, 0, 0),
  (10, 'B04', 'B04', 0, '', 0, '', 3, 10, '女宾', 0, 0, 0, 0, 0);
INSERT INTO YL_JS (ID, Code, Name, JSState, OrderNo, ParentID, ParentCode, BillCode) VALUES
  (1, 'JS01', '张敏', '闲', 1, 0, '', ''),
  (2, 'JS02', '王芳', '闲', 2, 0, '', ''),
  (3, 'JS03', '刘洋', '休假', 3, 0, '', '');
INSERT INTO Pub_CJGroup (ID, ParentID, Code, Name, OrderNo, RelKey, DftPrint) VALUES
  (501, 1, '05', '服务项目', 5, ',501', 'PDF-吧台'),
  (502, 1, '06', '餐饮菜品', 6, ',502', 'PDF-厨房');
INSERT INTO Pub_CJB (ID, Code, Name, GroupID, GroupName, XHType, Unit, CostPrice, SalePrice, Price1, Price2, BillDate, OrderNo, MtlType) VALUES
  (501, '0501', '足浴', 501, '服务项目', '', '钟', 20.00, 98.00, 98.00, 98.00, '2026-06-01', 501, 1),
  (502, '0502', '按摩', 501, '服务项目', '', '钟', 30.00, 138.00, 138.00, 138.00, '2026-06-01', 502, 1),
  (503, '0503', '加床费', 501, '服务项目', '', '次', 0.00, 80.00, 80.00, 80.00, '2026-06-01', 503, 0),
  (504, '0601', '宫保鸡丁', 502, '餐饮菜品', '', '份', 12.00, 38.00, 38.00, 38.00, '2026-06-01', 504, 0),
  (505, '0602', '清蒸鲈鱼', 502, '餐饮菜品', '', '份', 35.00, 88.00, 88.00, 88.00, '2026-06-01', 505, 0),
  (506, '0603', '扬州炒饭', 502, '餐饮菜品', '', '份', 6.00, 22.00, 22.00, 22.00, '2026-06-01', 506, 0),
  (507, '0604', '啤酒', 502, '餐饮菜品', '', '瓶', 4.00, 12.00, 12.00, 12.00, '2026-06-01', 507, 0);
