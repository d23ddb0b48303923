-- What the report window needs of the asset product's catalogue beyond the first authoring:
-- the asset register grouped by department (subtotals at each change of department, a total row), over every
-- start date by default; a pie chart of assets by department; reminder reports with their queries; the
-- second catalogue's rows keep their analyses.
UPDATE AnlyList SET GridType = 5201, SqlConType = 4, DateCode = 'BeginDate', ShowXJ = 1, ShowZJ = 1, ChartType = 0,
  SqlQuery = 'Select UseDepartMent, Code, Name, GroupName, XHType, Unit, UseState, BGMan, Address, Amount, OriginValue, EndValue, BeginDate From v_EquipMentEx Where DelFlag=0 Or DelFlag Is Null'
 WHERE ID = 1;
UPDATE AnlyList SET ShowXJ = 0, ShowZJ = 1 WHERE ID IN (519, 6032, 6036);
INSERT INTO AnlyList (ID, ParentID, Code, GroupID, Name, OrderNo, IsHide, IsTip, TipDays, GridType, BuildType, SqlQuery,
                      SqlConType, DateCode, GroupCode, TblName, ChartType, ShowXJ, ShowZJ) VALUES
  (5210, 5000, '', 0, '资产部门分布', 9, 0, 0, 0, 5210, 0,
     'Select UseDepartMent As Name, Count(*) As SumCount, Sum(OriginValue) As SumMoney From v_EquipMentEx Where DelFlag=0 Or DelFlag Is Null Group By UseDepartMent Order By Count(*) Desc',
     -1, '', '', '', 1, 0, 1),
  (5211, 5000, '', 0, '资产状态分布', 10, 0, 0, 0, 5210, 0,
     'Select UseState As Name, Count(*) As SumCount, Sum(OriginValue) As SumMoney From v_EquipMentEx Where DelFlag=0 Or DelFlag Is Null Group By UseState',
     -1, '', '', '', 1, 0, 1);
-- The reminder group is a reminder itself, so that the reminder window (which lists reminder rows only) shows
-- it with its reports, and the product's catalogue lists it beside the asset reports.
UPDATE AnlyList SET IsTip = 1 WHERE ID = 38;
UPDATE SoftParm SET RptStrIndex = RptStrIndex || ',38' WHERE SoftID = 35 AND (',' || RptStrIndex || ',') NOT LIKE '%,38,%';
-- The reports' default print templates, kept with the type editor on the catalogue's tree (tool bar 设置).
INSERT INTO TypeList (ID, Code, Name, TableName, TableGroup, ViewName, ParentKey, GridType, GridTypeG, GridTypeCmb, StrNavIndex) VALUES
  (28, '', '报表缺省模板', 'AnlyDftRptFile', 'AnlyList', '', 'ObjID', 116, 0, 0, '');
-- The reports that commands open directly: 报表统计 (1309, the catalogue on report 2), 资产报表 (1418, report 74
-- alone) and 查询分析 (1656, report 315 alone, its statement shown in debug mode).
INSERT INTO AnlyList (ID, ParentID, Code, GroupID, Name, OrderNo, IsHide, IsTip, TipDays, GridType, BuildType, SqlQuery,
                      SqlConType, DateCode, GroupCode, TblName, ChartType, ShowXJ, ShowZJ) VALUES
  (2, 5000, '', 0, '资产类别分布', 11, 0, 0, 0, 5210, 0,
     'Select GroupName As Name, Count(*) As SumCount, Sum(OriginValue) As SumMoney From v_EquipMentEx Where DelFlag=0 Or DelFlag Is Null Group By GroupName Order By Count(*) Desc',
     -1, '', '', '', 1, 0, 1),
  (74, 5000, '', 0, '资产清单', 12, 0, 0, 0, 5201, 0,
     'Select UseDepartMent, Code, Name, GroupName, XHType, Unit, UseState, BGMan, Address, Amount, OriginValue, EndValue, BeginDate From v_EquipMentEx Where DelFlag=0 Or DelFlag Is Null',
     4, 'BeginDate', '', '', 0, 0, 1),
  (315, 5000, '', 0, '资产查询分析', 13, 0, 0, 0, 5201, 0,
     'Select UseDepartMent, Code, Name, GroupName, XHType, Unit, UseState, BGMan, Address, Amount, OriginValue, EndValue, BeginDate From v_EquipMentEx Where DelFlag=0 Or DelFlag Is Null',
     -1, '', '', '', 0, 0, 1);
-- A long list shown page by page (the window pages report 5313): the asset list by code.
INSERT INTO AnlyList (ID, ParentID, Code, GroupID, Name, OrderNo, IsHide, IsTip, TipDays, GridType, BuildType, SqlQuery,
                      SqlConType, DateCode, GroupCode, TblName, ChartType, ShowXJ, ShowZJ) VALUES
  (5313, 5000, '', 0, '资产分页清单', 14, 0, 0, 0, 5201, 0,
     'Select UseDepartMent, Code, Name, GroupName, XHType, Unit, UseState, BGMan, Address, Amount, OriginValue, EndValue, BeginDate From v_EquipMentEx Where DelFlag=0 Or DelFlag Is Null Order By Code',
     -1, '', '', '', 0, 0, 1);
