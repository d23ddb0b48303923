-- The company dialog shows the rows in this order; the user may rearrange them.
UPDATE Sys_Info SET OrderNo = ID;
