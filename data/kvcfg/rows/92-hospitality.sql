-- The hospitality modules the record browser opens by number: technicians (262, picked for a service line)
-- and hotel rooms (264, picked for a room-fee line).
INSERT INTO SoftParm (SoftID, Name, Caption, GridType, TableName, TableGroup, ViewName, ParentKey,
                      StrIndex, StrNavIndex, RoleStrIndex, StrGridListIndex, RptStrIndex,
                      DftCfgFile, DftDBMtlFile, TableColor, ColorObjID, DBIDIndex, FLowIndex, CheckList, TableList) VALUES
  (262, '技师', '技师', 262, 'YL_JS', '', '', '', '', '', '', '', '', '', '', '', 0, '', '', '', ''),
  (264, '房间', '房间', 264, 'Hotel', 'Hotel_Group', 'v_Hotel', 'ObjID', '', '', '', '', '', '', '', '', 0, '', '', '', '');
