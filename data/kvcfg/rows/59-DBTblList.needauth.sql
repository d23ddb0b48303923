-- Asset registrations and repair records pass an approval flow (the demo's flows are in demo/rows/99-approval.sql).
UPDATE DBTblList SET NeedAuth = 1 WHERE ID IN (5101, 6003);
