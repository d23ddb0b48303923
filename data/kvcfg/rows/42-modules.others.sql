-- The contract and staff lists that commands open by a list id: each names its records, their group or
-- owner table, the view its list reads and the layout of that list (a record type of the same number where
-- the list's rows are edited in an entry screen). Documents of a contract hang on the contract (ObjID);
-- design requests and review papers stand on their own.
INSERT INTO TypeList (ID, Code, Name, TableName, TableGroup, ViewName, ParentKey, GridType, GridTypeG, GridTypeCmb, StrNavIndex) VALUES
  (71, '', '职务资料', 'RS_Employee', 'RS_EmpGroup', 'v_RS_Employee', 'GroupID', 7071, 0, 0, ''),
  (78, '', '评审资料', 'HT_Auth', '', '', '', 4478, 0, 0, ''),
  (401, '', '工程项目', 'HT_XMB', 'HT_Group', '', 'GroupID', 4139, 0, 0, ''),
  (402, '', '合同管理', 'HTB', 'HT_Group', 'v_htb', 'GroupID', 4048, 0, 0, ''),
  (403, '', '合同付款', 'HT_FKB', 'HTB', '', 'ObjID', 4403, 0, 0, ''),
  (404, '', '合同收款', 'HT_SKB', 'HTB', '', 'ObjID', 4404, 0, 0, ''),
  (406, '', '合同结算', 'HT_JSGL', 'HTB', '', 'ObjID', 4406, 0, 0, ''),
  (407, '', '分包计划', 'HT_FBJH', 'HTB', '', 'ObjID', 4087, 0, 0, ''),
  (408, '', '分析报告', 'HT_FJ_ANLY', 'HTB', '', 'ObjID', 4072, 0, 0, ''),
  (409, '', '工程会议', 'HT_FJ_GSHY', 'HTB', '', 'ObjID', 4081, 0, 0, ''),
  (410, '', '设计申请', 'HT_SJSQD', '', '', '', 4088, 0, 0, ''),
  (411, '', '施工方案', 'HT_FJ_SGFA', 'HTB', '', 'ObjID', 4076, 0, 0, ''),
  (412, '', '工序表', 'HT_FJ_GXB', 'HTB', '', 'ObjID', 4073, 0, 0, ''),
  (413, '', '工期计划', 'HT_FJ_GQX', 'HTB', '', 'ObjID', 4074, 0, 0, ''),
  (414, '', '合同文档', 'HTBImg', 'HTB', '', 'ObjID', 4414, 0, 0, ''),
  (415, '', '设备资料', 'HT_SB', 'HTB', '', 'ObjID', 4415, 0, 0, ''),
  (416, '', '工程总结', 'HT_FJ_GCZJ', 'HTB', '', 'ObjID', 4080, 0, 0, ''),
  (417, '', '竣工资料', 'HT_GD', 'HTB', '', 'ObjID', 4417, 0, 0, ''),
  (8111, '', '资料列表', 'RS_DAB', 'RS_DAGroup', '', 'GroupID', 7021, 0, 0, '');

-- The contract module as the contract command opens it (the same records and list as module 4).
INSERT INTO SoftParm (SoftID, Name, Caption, GridType, TableName, TableGroup, ViewName, ParentKey,
                      StrIndex, StrNavIndex, RoleStrIndex, StrGridListIndex, RptStrIndex,
                      DftCfgFile, DftDBMtlFile, TableColor, ColorObjID, DBIDIndex, FLowIndex, CheckList, TableList) VALUES
  (82, '合同', '合同', 4001, 'HTB', 'HT_Group', 'v_htb', 'GroupID', '', '', '', '', '', '', '', '', 0, '', '', '', '');

-- A contract takes its documents, payments and other sub-records with it; a personnel file its lending rows.
INSERT INTO SysTblRelD (ID, TableName, RelKey, RelKey2, TableRel) VALUES
  (21, 'HTB', 'ObjID', '', 'HT_CBF|HT_CBG|HT_CLGY|HT_COST|HT_FBJH|HT_FJ_ANLY|HT_FJ_DSQD|HT_FJ_GCZJ|HT_FJ_GQX|HT_FJ_GSHY|HT_FJ_GXB|HT_FJ_SGFA|HT_FJ_GZZB|HT_JDGL|HT_FJ_YZSP|HT_FKB|HT_FPGL|HT_GD|HT_JSGL|HT_PRODUCT|HT_SB|HT_SCS|HT_SFB|HT_SFJH|HT_SJSQD|HT_SKB|HT_XMJS|HT_YJS|HT_ZLZW|OA_AUTH|HTBImg'),
  (22, 'RS_DAB', 'ObjID', '', 'RS_DAIO');
