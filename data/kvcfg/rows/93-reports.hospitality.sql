-- The hospitality reports of the catalogue: a top group (酒店报表) with the daily business report, income by
-- item and settlement mode, the months of the year against the year before, and the room fees and goods per
-- bill, each a built-in analysis (BuildType 1) chosen by its GridType. The daily report and the income take a
-- period (condition panel 0); the year has no condition; the listing offers its subtotal and total boxes.
INSERT INTO AnlyList (ID, ParentID, Code, GroupID, Name, OrderNo, IsHide, IsTip, TipDays, GridType, BuildType, SqlQuery,
                      SqlConType, DateCode, GroupCode, TblName, ChartType, ShowXJ, ShowZJ, RptFileName) VALUES
  (5440, 0, '', 0, '酒店报表', 4, 0, 0, 0, 0, 0, '', 0, '', '', '', 0, 0, 0, ''),
  (2146, 5440, '', 0, '营业日报', 1, 0, 0, 0, 2146, 1, '', 0, 'EndDate', '', 'Hotel_BKKD', 0, 0, 0, '营业日报'),
  (2147, 5440, '', 0, '营业收入统计', 2, 0, 0, 0, 2147, 1, '', 0, 'BillDate', '', 'Hotel_SFB', 0, 0, 0, '网格报表'),
  (2150, 5440, '', 0, '客房年度对比', 3, 0, 0, 0, 2150, 1, '', -1, '', '', 'Hotel_XFMX', 0, 0, 0, '网格报表'),
  (2156, 5440, '', 0, '客房消费明细', 4, 0, 0, 0, 2156, 1, '', 0, 'BillDate', '', 'Hotel_XFMX', 0, 1, 1, '网格报表');
-- The product lists the group after the trade reports (or last, where they are missing).
UPDATE SoftParm SET RptStrIndex = REPLACE(RptStrIndex, '5410,', '5410,5440,')
 WHERE SoftID = 35 AND (',' || RptStrIndex || ',') LIKE '%,5410,%' AND (',' || RptStrIndex || ',') NOT LIKE '%,5440,%';
UPDATE SoftParm SET RptStrIndex = RptStrIndex || ',5440'
 WHERE SoftID = 35 AND (',' || RptStrIndex || ',') NOT LIKE '%,5440,%';
-- The daily report prints its figures through its own template; the others through the group's grid template.
INSERT INTO AnlyDftRptFile (ID, ObjID, FileName, OrderNo) VALUES (8440, 2146, '营业日报', 1);
INSERT INTO AnlyDftRptFile (ID, ObjID, FileName, OrderNo) VALUES (8441, 2146, '网格报表', 2);
INSERT INTO AnlyDftRptFile (ID, ObjID, FileName, OrderNo) VALUES (8442, 2147, '网格报表', 1);
INSERT INTO AnlyDftRptFile (ID, ObjID, FileName, OrderNo) VALUES (8443, 2150, '网格报表', 1);
INSERT INTO AnlyDftRptFile (ID, ObjID, FileName, OrderNo) VALUES (8444, 2156, '网格报表', 1);
