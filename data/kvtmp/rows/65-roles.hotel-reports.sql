-- The report rights gain the four hospitality reports (ids of kvcfg's 93-reports.hospitality.sql).
UPDATE Sys_Roles SET PermString = PermString || '2146|2147|2150|2156|' WHERE ID = 100035 AND PermString NOT LIKE '%|2156|%';
UPDATE Sys_Permission SET PermString = PermString || '2146|2147|2150|2156|'
 WHERE UserID = 2 AND RoleID = 100035 AND PermString NOT LIKE '%|2156|%';
