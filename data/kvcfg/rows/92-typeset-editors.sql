-- The type-driven group and detail editor's definitions: 手牌管理 (1199), 流程设置 (1218), 帐套设置 (1303, the
-- salary behaviour switched on by the code ZTSZ, items generated from the wage sheet's layout 8001), 银行待发设置
-- (1355) and 地区类别设置 (1357, the regions of the configuration database as a tree).
INSERT INTO TypeList (ID, Code, Name, TableName, TableGroup, ViewName, ParentKey, GridType, GridTypeG, GridTypeCmb, StrNavIndex) VALUES
  (261, '', '手牌管理', 'YL_SP', 'YL_SPGroup', '', 'ObjID', 2611, 2610, 0, ''),
  (79, '', '流程设置', 'OA_FlowStep', 'OA_FlowList', '', 'ObjID', 8165, 8166, 0, ''),
  (21, 'ZTSZ', '帐套设置', 'GZ_ZTDetail', 'GZ_ZTB', '', 'ObjID', 8003, 8010, 8001, ''),
  (27, '', '银行待发设置', 'GZ_YHDF', 'GZ_ZTB', '', 'ObjID', 8005, 8010, 8001, ''),
  (30, '', '地区类别设置', 'AreaCity', 'AreaGroup', '', 'ObjID', 3005, 0, 0, '');
-- The salary items of a wage account set show what the generation fills in and what the wage sheet reads.
UPDATE GridDisp SET IsHidden = 0, EditType = 'tpDropDown' WHERE GridType = 8003 AND Key = 'TypeF';
-- The panel pages' related functions: the wage account sets, the bank payout and the regions beside 流程设置.
INSERT INTO ListRelViewPos (CurPage, No, Key, Name, "Left", Top) VALUES (16, 10, '1303K', '帐套设置', 1470, 4050);
INSERT INTO ListRelViewPos (CurPage, No, Key, Name, "Left", Top) VALUES (16, 11, '1355K', '银行待发', 90, 5040);
INSERT INTO ListRelViewPos (CurPage, No, Key, Name, "Left", Top) VALUES (16, 12, '1357K', '地区类别', 1470, 5040);
INSERT INTO ListRelViewPos (CurPage, No, Key, Name, "Left", Top) VALUES (18, 10, '1303K', '帐套设置', 1470, 4050);
INSERT INTO ListRelViewPos (CurPage, No, Key, Name, "Left", Top) VALUES (18, 11, '1355K', '银行待发', 90, 5040);
INSERT INTO ListRelViewPos (CurPage, No, Key, Name, "Left", Top) VALUES (18, 12, '1357K', '地区类别', 1470, 5040);
