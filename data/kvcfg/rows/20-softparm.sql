-- The product's own module row (soft id 35): the fixed-asset system.
-- StrIndex: the lists the code-list editor shows; StrNavIndex: the navigation categories; RptStrIndex: the top
-- groups of the report catalogue.
INSERT INTO SoftParm (SoftID, Name, Caption, GridType, TableName, TableGroup, ViewName, ParentKey,
                      StrIndex, StrNavIndex, RoleStrIndex, StrGridListIndex, RptStrIndex,
                      DftCfgFile, DftDBMtlFile, TableColor, ColorObjID, DBIDIndex, FLowIndex, CheckList, TableList)
VALUES (35, '固定资产管理系统', '固定资产管理系统', 6001, 'EquipMent', 'Equip_Group', 'v_EquipMentEx', 'GroupID',
        '51,13,14,15,16,17,18,8,9,10,21,22,23,25,26,27,28,72,1,4,5,6,7,12,19,20', '72', '1,2,3,4,5,6',
        '0,1,2,3,4,5,6,7,8,35', '5000,18,16,19',
        'kvdftcfg.sys', 'kvdftmtl.sys', 'Sys_Color', 35,
        '5101,5102,5103,5105,5106,5107,5301,5302,5303,6003,6053', '', '5101,6003,',
        '资产数据:EquipMent|Equip_FS|Equip_ZCIO|Equip_ZCCZ|Equip_ZCBG|Equip_ZJB|Equip_ZJDetail;单据数据:JXC_IOCK|JXC_IOCKCJB|JXC_SFB|JXC_SFDetail;');
