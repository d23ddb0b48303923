-- The starter goods given to every new account set (the root group "所有" comes from the template).
INSERT INTO Pub_CJGroup (ID, ParentID, Code, Name, OrderNo, RelKey) VALUES
  (2, 1, '01', '办公用品', 1, ',2'),
  (3, 1, '02', '维修配件', 2, ',3'),
  (4, 1, '03', '劳保用品', 3, ',4');

INSERT INTO Pub_CJB (ID, Code, Name, SName, GroupID, GroupName, XHType, Unit, CostPrice, SalePrice, Price1, Price2, Cess, OrderNo) VALUES
  (1, '0101', 'A4复印纸', 'AFYZ', 2, '办公用品', '70g 500张', '箱', 120, 150, 150, 140, 0, 1),
  (2, '0102', '中性笔', 'ZXB', 2, '办公用品', '0.5mm 黑色', '个', 1.5, 2, 2, 2, 0, 2),
  (3, '0103', '硒鼓', 'XG', 2, '办公用品', '通用型', '个', 180, 220, 220, 210, 0, 3),
  (4, '0201', '轴承', 'ZC', 3, '维修配件', '6205', '个', 18, 25, 25, 23, 0, 1),
  (5, '0202', '三角皮带', 'SJPD', 3, '维修配件', 'B-1600', '个', 22, 30, 30, 28, 0, 2),
  (6, '0203', '润滑油', 'RHY', 3, '维修配件', '4L', '个', 95, 120, 120, 115, 0, 3),
  (7, '0301', '劳保手套', 'LBST', 4, '劳保用品', '棉线', '个', 2, 3, 3, 3, 0, 1),
  (8, '0302', '安全帽', 'AQM', 4, '劳保用品', 'ABS', '个', 25, 35, 35, 32, 0, 2);

-- Bar codes of the goods that are scanned at the goods-in desk (EAN-13).
UPDATE Pub_CJB SET BarCode = '6901234500011' WHERE Code = '0101';
UPDATE Pub_CJB SET BarCode = '6901234500028' WHERE Code = '0102';
UPDATE Pub_CJB SET BarCode = '6901234500035' WHERE Code = '0103';
UPDATE Pub_CJB SET BarCode = '6901234500042' WHERE Code = '0201';
UPDATE Pub_CJB SET BarCode = '6901234500059' WHERE Code = '0301';
