-- The demo groups may run the reports that the report window adds to the asset catalogue.
UPDATE Sys_Permission SET PermString = '|1|2|74|315|519|5026|5029|5035|5074|5117|5210|5211|5313|6032|6036|6041|6042|6043|6044|6045|6051|6052|6053|6054|6055|6065|6097|6122|'
 WHERE RoleID = 100035 AND UserID IN (1001, 1002, 1003);
