-- The report catalogue of the asset product: top groups (listed in the product row's RptStrIndex; 16 and 18
-- are also the report groups of the command panels of those pages, see 70-panels.sql), the
-- reminder root 38 whose children are walked for due items, and the reports. BuildType 1 runs the built-in
-- analysis that its GridType names; the others run their stored SQL and show it in their GridType's layout.
-- The plan lists by due window (overdue, today, tomorrow, the next 30 days, all) carry their window in their
-- statement, counted from the day they run, so they list the same in the report and in the reminder window.
INSERT INTO AnlyList (ID, ParentID, Code, GroupID, Name, OrderNo, IsHide, IsTip, TipDays, GridType, BuildType, SqlQuery, SqlConType, DateCode, GroupCode, TblName) VALUES
  (5000, 0, '', 0, '资产报表', 1, 0, 0, 0, 0, 0, '', 0, '', '', ''),
  (19, 0, '', 0, '系统', 9, 0, 0, 0, 0, 0, '', 0, '', '', ''),
  (38, 0, '', 0, '提醒', 10, 0, 0, 0, 0, 0, '', 0, '', '', ''),
  (1, 5000, '', 0, '资产台账', 1, 0, 0, 0, 6001, 0,
     'Select * From v_EquipMentEx Where DelFlag=0 Or DelFlag Is Null', 0, 'BeginDate', '', 'EquipMent'),
  (5026, 5000, '', 0, '折旧明细表', 2, 0, 0, 0, 5026, 1, '', 0, '', '', 'EquipMent'),
  (5035, 5000, '', 0, '折旧汇总表(按部门)', 3, 0, 0, 0, 5035, 1, '', 0, '', '', 'EquipMent'),
  (5074, 5000, '', 0, '折旧汇总表(按类别)', 4, 0, 0, 0, 5074, 1, '', 0, '', '', 'EquipMent'),
  (5117, 18, '', 0, '固定资产进出登记', 1, 0, 0, 0, 5117, 1, '', 0, '', '', 'EquipMent'),
  (6097, 16, '', 0, '库存物资进出登记', 1, 0, 0, 0, 6097, 1, '', 0, '', '', 'EquipMent'),
  (6122, 5000, '', 0, '资产费用统计', 7, 0, 0, 0, 6122, 1, '', 0, '', '', 'EquipMent'),
  (6065, 18, '', 0, '完好利用天数', 2, 0, 0, 0, 6065, 1, '', 0, '', '', 'EquipMent'),
  (519, 19, '', 0, '用户上线统计', 1, 0, 0, 0, 519, 0,
     'Select LoginUserName, Count(*) As LoginCount, Min(OccurTime) As FirstTime, Max(OccurTime) As LastTime From Sys_Log Where Action=''Login'' Group By LoginUserName',
     0, 'OccurTime', '', ''),
  (5029, 38, '', 0, '维修到期', 1, 0, 1, 30, 5029, 1, '', 0, 'wxdaten', '', 'EquipMent'),
  (6032, 38, '', 0, '维修计划', 2, 0, 1, 30, 6032, 0,
     'Select J.ID, J.ObjID, E.Code As ObjCode, E.Name As ObjName, E.UseDepartMent, J.Name, J.Period, J.PeriodUnit, J.DateL, J.DateN From Equip_WXJH As J Inner Join EquipMent As E On E.ID = J.ObjID Where J.JHState <> 0',
     0, 'DateN', '', ''),
  (6036, 38, '', 0, '检验计划', 3, 0, 1, 30, 6036, 0,
     'Select J.ID, J.ObjID, E.Code As ObjCode, E.Name As ObjName, E.UseDepartMent, J.Name, J.Period, J.PeriodUnit, J.DateL, J.DateN From Equip_JYJH As J Inner Join EquipMent As E On E.ID = J.ObjID Where J.JHState <> 0',
     0, 'DateN', '', ''),
  (6041, 38, '', 0, '维修计划(已过期)', 4, 0, 1, 30, 6032, 0,
     'Select J.ID, J.ObjID, E.Code As ObjCode, E.Name As ObjName, E.UseDepartMent, J.Name, J.Period, J.PeriodUnit, J.DateL, J.DateN From Equip_WXJH As J Inner Join EquipMent As E On E.ID = J.ObjID Where J.JHState <> 0 And J.DateN < Date()', 0, '', '', ''),
  (6042, 38, '', 0, '维修计划(今日)', 5, 0, 1, 30, 6032, 0,
     'Select J.ID, J.ObjID, E.Code As ObjCode, E.Name As ObjName, E.UseDepartMent, J.Name, J.Period, J.PeriodUnit, J.DateL, J.DateN From Equip_WXJH As J Inner Join EquipMent As E On E.ID = J.ObjID Where J.JHState <> 0 And J.DateN >= Date() And J.DateN < DateAdd(''d'', 1, Date())', 0, '', '', ''),
  (6043, 38, '', 0, '维修计划(明日)', 6, 0, 1, 30, 6032, 0,
     'Select J.ID, J.ObjID, E.Code As ObjCode, E.Name As ObjName, E.UseDepartMent, J.Name, J.Period, J.PeriodUnit, J.DateL, J.DateN From Equip_WXJH As J Inner Join EquipMent As E On E.ID = J.ObjID Where J.JHState <> 0 And J.DateN >= DateAdd(''d'', 1, Date()) And J.DateN < DateAdd(''d'', 2, Date())', 0, '', '', ''),
  (6044, 38, '', 0, '维修计划(30日内)', 7, 0, 1, 30, 6032, 0,
     'Select J.ID, J.ObjID, E.Code As ObjCode, E.Name As ObjName, E.UseDepartMent, J.Name, J.Period, J.PeriodUnit, J.DateL, J.DateN From Equip_WXJH As J Inner Join EquipMent As E On E.ID = J.ObjID Where J.JHState <> 0 And J.DateN >= Date() And J.DateN < DateAdd(''d'', 31, Date())', 0, '', '', ''),
  (6045, 38, '', 0, '维修计划(全部)', 8, 0, 1, 30, 6032, 0,
     'Select J.ID, J.ObjID, E.Code As ObjCode, E.Name As ObjName, E.UseDepartMent, J.Name, J.Period, J.PeriodUnit, J.DateL, J.DateN From Equip_WXJH As J Inner Join EquipMent As E On E.ID = J.ObjID Where J.JHState <> 0', 0, '', '', ''),
  (6051, 38, '', 0, '检验计划(已过期)', 9, 0, 1, 30, 6036, 0,
     'Select J.ID, J.ObjID, E.Code As ObjCode, E.Name As ObjName, E.UseDepartMent, J.Name, J.Period, J.PeriodUnit, J.DateL, J.DateN From Equip_JYJH As J Inner Join EquipMent As E On E.ID = J.ObjID Where J.JHState <> 0 And J.DateN < Date()', 0, '', '', ''),
  (6052, 38, '', 0, '检验计划(今日)', 10, 0, 1, 30, 6036, 0,
     'Select J.ID, J.ObjID, E.Code As ObjCode, E.Name As ObjName, E.UseDepartMent, J.Name, J.Period, J.PeriodUnit, J.DateL, J.DateN From Equip_JYJH As J Inner Join EquipMent As E On E.ID = J.ObjID Where J.JHState <> 0 And J.DateN >= Date() And J.DateN < DateAdd(''d'', 1, Date())', 0, '', '', ''),
  (6053, 38, '', 0, '检验计划(明日)', 11, 0, 1, 30, 6036, 0,
     'Select J.ID, J.ObjID, E.Code As ObjCode, E.Name As ObjName, E.UseDepartMent, J.Name, J.Period, J.PeriodUnit, J.DateL, J.DateN From Equip_JYJH As J Inner Join EquipMent As E On E.ID = J.ObjID Where J.JHState <> 0 And J.DateN >= DateAdd(''d'', 1, Date()) And J.DateN < DateAdd(''d'', 2, Date())', 0, '', '', ''),
  (6054, 38, '', 0, '检验计划(30日内)', 12, 0, 1, 30, 6036, 0,
     'Select J.ID, J.ObjID, E.Code As ObjCode, E.Name As ObjName, E.UseDepartMent, J.Name, J.Period, J.PeriodUnit, J.DateL, J.DateN From Equip_JYJH As J Inner Join EquipMent As E On E.ID = J.ObjID Where J.JHState <> 0 And J.DateN >= Date() And J.DateN < DateAdd(''d'', 31, Date())', 0, '', '', ''),
  (6055, 38, '', 0, '检验计划(全部)', 13, 0, 1, 30, 6036, 0,
     'Select J.ID, J.ObjID, E.Code As ObjCode, E.Name As ObjName, E.UseDepartMent, J.Name, J.Period, J.PeriodUnit, J.DateL, J.DateN From Equip_JYJH As J Inner Join EquipMent As E On E.ID = J.ObjID Where J.JHState <> 0', 0, '', '', '');

-- The second catalogue (opened by its own commands).
INSERT INTO AnlyListEx (ID, ParentID, Code, GroupID, Name, OrderNo, IsHide, IsTip, TipDays, GridType, BuildType, SqlQuery, SqlConType, DateCode, GroupCode, TblName) VALUES
  (1, 0, '', 0, '资产分类统计', 1, 0, 0, 0, 5074, 1, '', 0, '', '', 'EquipMent'),
  (2, 0, '', 0, '资产部门统计', 2, 0, 0, 0, 5035, 1, '', 0, '', '', 'EquipMent'),
  (3, 0, '', 0, '资产折旧明细', 3, 0, 0, 0, 5026, 1, '', 0, '', '', 'EquipMent'),
  (5, 0, '', 0, '资产费用统计', 4, 0, 0, 0, 6122, 1, '', 0, '', '', 'EquipMent');
