-- The demo groups may run the trade reports of the catalogue (written by make-demo.py).
UPDATE Sys_Permission SET PermString = PermString || '73|74|76|420|1603|413|405|72|71|51|61|52|62|53|63|64|65|83|84|81|82|505|210|313|4140|4141|4142|4143|4144|4145|4146|5212|'
 WHERE RoleID = 100035 AND UserID IN (1001, 1002, 1003);
