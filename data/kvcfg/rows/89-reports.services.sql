-- The two after-sales service due lists (first and second service schedule of a service record), beside
-- the maintenance due list under the reminders, with their default print template.
INSERT INTO AnlyList (ID, ParentID, Code, GroupID, Name, OrderNo, IsHide, IsTip, TipDays, GridType, BuildType, SqlQuery, SqlConType, DateCode, GroupCode, TblName) VALUES
  (2073, 38, '', 0, '售后服务到期(一)', 14, 0, 1, 30, 2073, 1, '', 0, '', '', 'Crm_SaleSvc'),
  (2074, 38, '', 0, '售后服务到期(二)', 15, 0, 1, 30, 2074, 1, '', 0, '', '', 'Crm_SaleSvc');
INSERT INTO AnlyDftRptFile (ID, ObjID, FileName, OrderNo) VALUES (7998, 2073, '网格报表', 1);
INSERT INTO AnlyDftRptFile (ID, ObjID, FileName, OrderNo) VALUES (7999, 2074, '网格报表', 1);

-- The availability days: the month rows of every asset for the year and month chosen in the report's
-- conditions (its pop-up command "重新计算完好利用天数" fills the rows that month lacks).
UPDATE AnlyList SET BuildType = 0, SqlConType = 1, DateCode = 'TJDate',
  SqlQuery = 'Select T.ID, T.ObjID, E.Code, E.Name, E.UseDepartMent, T.TJYear, T.TJMonth, T.ZDDays, T.WHDays, T.CKDays, T.SYDays, T.LYDays, T.XCGZDays, T.XCWHDays, T.XCLYDays, T.YZHours From Equip_TJD As T Inner Join EquipMent As E On E.ID = T.ObjID'
 WHERE ID = 6065;
