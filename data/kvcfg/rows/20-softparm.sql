-- The product's own module row (soft id 35): the fixed-asset system.
-- StrIndex: the lists the code-list editor shows; StrNavIndex: the navigation categories; RptStrIndex: the top
-- groups of the report catalogue. TableList: each data-clearing group names every table that holds what it
-- clears (the cards with their costs, plans, repairs, movements, pictures and step logs; the bills with their
-- lines, attachments, reviews, vouchers and the stock they posted), so a cleared group leaves no orphans.
INSERT INTO SoftParm (SoftID, Name, Caption, GridType, TableName, TableGroup, ViewName, ParentKey,
                      StrIndex, StrNavIndex, RoleStrIndex, StrGridListIndex, RptStrIndex,
                      DftCfgFile, DftDBMtlFile, TableColor, ColorObjID, DBIDIndex, FLowIndex, CheckList, TableList)
VALUES (35, '固定资产管理系统', '固定资产管理系统', 6001, 'EquipMent', 'Equip_Group', 'v_EquipMentEx', 'GroupID',
        '51,13,14,15,16,17,18,8,9,10,21,22,23,25,26,27,28,72,1,4,5,6,7,12,19,20', '72', '1,2,3,4,5,6',
        '0,1,2,3,4,5,6,7,8,35', '5000,18,16,19',
        'kvdftcfg.sys', 'kvdftmtl.sys', 'Sys_Color', 35,
        '5101,5102,5103,5105,5106,5107,5301,5302,5303,6003,6053', '', '5101,6003,',
        '资产数据:EquipMent|Equip_FS|Equip_ZCIO|Equip_ZCCZ|Equip_ZCBG|Equip_ZJB|Equip_ZJDetail|Equip_FY|Equip_FYM|Equip_WXJH|Equip_JYJH|Equip_WX|Equip_WXD|Equip_JYJLM|Equip_JYJLD|Equip_BY|Equip_RY|Equip_YX|Equip_MX|Equip_IO|Equip_IOM|Equip_IOD|Equip_DBGL|Equip_DBM|Equip_DBD|Equip_DBAuth|Equip_BF|Equip_BFM|Equip_BFD|Equip_SYM|Equip_SYD|Equip_CF|Equip_YSGL|Equip_ZCJJ|Equip_LSM|Equip_PDM|Equip_PDD|Equip_TJD|Equip_TJS|Equip_TJY|EquipMentImg|EquipMentPhoto|OA_StepLog;单据数据:JXC_IOCK|JXC_IOCKCJB|JXC_SFB|JXC_SFDetail|JXC_IOCKCJBAnti|JXC_IOCKCJBEx|JXC_IOCKFJ|JXC_SFBFJ|JXC_Order|JXC_OrderCJB|JXC_OrderAuth|JXC_OrderFJ|JXC_SQD|JXC_SQDetail|JXC_SQDFJ|SC_JHD|SC_JHDFJ|SC_JGD|SC_JGDetail|SC_JGDFJ|SC_FYD|SC_FYDetail|SC_FYDFJ|SC_YSD|SC_YSDetail|SC_YSDFJ|CW_Cert|CW_CertDetail|CW_CertFJ|JXC_CKCJB|JXC_CKCJBPH;');
