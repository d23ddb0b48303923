-- Version rows of the configuration database.
-- DBSysVer 2: the schema already has every upgraded column (GridDisp.Name, AnlyList.IsHide).
INSERT INTO DBInfo (ID, DBVer, DBSysVer) VALUES (1, 1, 2);
-- Definition feature level 4: navigation choices live in DBTblList; SoftParm.DBIDIndex, FLowIndex, CheckList
-- and DBTblList.ShowSelObj, GridTypeG, ShowExec are read.
INSERT INTO SysVer (ID, ValueF) VALUES (1, 4);
-- The definitions of this file are already the product's; the default-definitions file is the factory copy.
INSERT INTO SysInfo (ID, ValueF) VALUES (1, 1);
