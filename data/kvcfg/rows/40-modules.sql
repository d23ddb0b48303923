-- The modules of the navigation bar (2 to 8) and of the pickers (1): each names its records, their group
-- tree, the view its list reads and the grid type of that list (a record type of its own, in DBTblList).
INSERT INTO SoftParm (SoftID, Name, Caption, GridType, TableName, TableGroup, ViewName, ParentKey,
                      StrIndex, StrNavIndex, RoleStrIndex, StrGridListIndex, RptStrIndex,
                      DftCfgFile, DftDBMtlFile, TableColor, ColorObjID, DBIDIndex, FLowIndex, CheckList, TableList) VALUES
  (1, '供应商', '供应商', 2001, 'Pub_Vender', 'Pub_VenGroup', 'v_pub_vender', 'GroupID', '', '', '', '', '', '', '', '', 0, '', '', '', ''),
  (2, '客户管理', '客户管理', 3002, 'Pub_Customer', 'Pub_CusGroup', 'v_pub_customer', 'GroupID', '', '', '', '', '', '', '', '', 0, '', '', '', ''),
  (3, '会员管理', '会员管理', 3001, 'Member', 'Mem_Group', 'v_member', 'GroupID', '', '', '', '', '', '', '', '', 0, '', '', '', ''),
  (4, '合同管理', '合同管理', 4001, 'HTB', 'HT_Group', 'v_htb', 'GroupID', '', '', '', '', '', '', '', '', 0, '', '', '', ''),
  (5, '资产管理', '资产管理', 6001, 'EquipMent', 'Equip_Group', 'v_EquipMentEx', 'GroupID', '', '72', '', '', '', '', '', 'Sys_Color', 35, '', '', '', ''),
  (6, '设备管理', '设备管理', 6002, 'EquipMent', 'Equip_Group', 'v_EquipMent', 'GroupID', '', '', '', '', '', '', '', 'Sys_Color', 35, '', '', '', ''),
  (7, '人事管理', '人事管理', 7001, 'RS_Employee', 'RS_EmpGroup', 'v_RS_Employee', 'GroupID', '', '', '', '', '', '', '', '', 0, '', '', '', ''),
  (8, '工资管理', '工资管理', 8001, 'GZ_GZDetail', 'GZ_GZZT', '', 'ObjID', '', '', '', '', '', '', '', '', 0, '', '', '', '');

-- Dependants deleted with a record (RelKey = the column of the dependent tables holding the record id).
INSERT INTO SysTblRelD (ID, TableName, RelKey, RelKey2, TableRel) VALUES
  (1, 'EquipMent', 'ObjID', '', 'Equip_FS|Equip_IO|Equip_DBGL|Equip_YX|Equip_WX|Equip_BY|Equip_RY|Equip_FY|Equip_MX|Equip_TJD|Equip_TJS|Equip_TJY|Equip_ZJDetail|EquipMentImg|Equip_WXJH|Equip_JYJH|Equip_ZCIO|Equip_ZCCZ|Equip_ZCBG'),
  (2, 'Equip_IOM', 'PID', '', 'Equip_IOD'),
  (3, 'Equip_SYM', 'PID', '', 'Equip_SYD'),
  (4, 'Equip_JYJLM', 'PID', '', 'Equip_JYJLD'),
  (5, 'Equip_DBM', 'PID', '', 'Equip_DBD'),
  (6, 'Equip_DBM', 'ObjID', '', 'Equip_DBAuth'),
  (7, 'Equip_WX', 'PID', '', 'Equip_WXD'),
  (8, 'Member', 'ObjID', '', 'Mem_Pay'),
  (9, 'Pub_Customer', 'ObjID', '', 'CRM_NOTE'),
  (10, 'Pub_Vender', 'ObjID', '', 'VEN_GRADE'),
  (11, 'RS_Employee', 'ObjID', '', 'RS_DDGL|RS_KQB'),
  (12, 'OA_FlowList', 'ObjID', '', 'OA_FlowStep'),
  (13, 'GZ_ZTB', 'ObjID', '', 'GZ_ZTDetail'),
  (14, 'GZ_GZZT', 'ObjID', '', 'GZ_GZDetail');

-- The depreciation list: assets with their depreciation columns (opened by the proposal command).
INSERT INTO TypeList (ID, Code, Name, TableName, TableGroup, ViewName, ParentKey, GridType, GridTypeG, GridTypeCmb, StrNavIndex) VALUES
  (610, '', '资产计提', 'EquipMent', 'Equip_Group', 'v_EquipMent', 'GroupID', 5076, 0, 0, '');
