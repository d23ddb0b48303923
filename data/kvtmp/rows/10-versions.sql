-- Account database version 16: permission holders, permission groups in force, departments from Sys_UGroup,
-- depreciation summary sums.
INSERT INTO Sys_DBInfo (ID, DBVer) VALUES (1, 16);
