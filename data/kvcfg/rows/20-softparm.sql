-- The product's own module row (soft id 35): the fixed-asset system.
-- StrIndex, StrNavIndex and RptStrIndex name drop-down lists and report groups; they are filled in with
-- those definitions.
INSERT INTO SoftParm (SoftID, Name, Caption, GridType, TableName, TableGroup, ViewName, ParentKey,
                      StrIndex, StrNavIndex, RoleStrIndex, StrGridListIndex, RptStrIndex,
                      DftCfgFile, DftDBMtlFile, TableColor, ColorObjID, DBIDIndex, FLowIndex, CheckList, TableList)
VALUES (35, '固定资产管理系统', '固定资产管理系统', 6001, 'EquipMent', 'Equip_Group', 'v_EquipMentEx', 'GroupID',
        '', '', '1,2,3,4,5,6', '0,1,2,3,4,5,6,7,8,35', '',
        'kvdftcfg.sys', 'kvdftmtl.sys', 'Sys_Color', 35,
        '5101,5102,5103,5105,5106,5107,5301,5302,5303,6003,6053', '', '5101,6003,',
        '资产数据:EquipMent|Equip_FS|Equip_ZCIO|Equip_ZCCZ|Equip_ZCBG|Equip_ZJB|Equip_ZJDetail;单据数据:JXC_IOCK|JXC_IOCKCJB|JXC_SFB|JXC_SFDetail;');
