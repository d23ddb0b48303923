-- The report rights gain the two after-sales service due lists.
UPDATE Sys_Roles SET PermString = PermString || '2073|2074|' WHERE ID = 100035;
UPDATE Sys_Permission SET PermString = PermString || '2073|2074|' WHERE UserID = 2 AND RoleID = 100035;
