-- The root "所有" of every group table (ParentID 0, no RelKey); permission groups are numbered from 1000 so
-- that their ids never meet user ids in Sys_Permission.UserID.
INSERT INTO CY_Group (ID, ParentID, Code, Name) VALUES (1, 0, '', '所有');
INSERT INTO Equip_Group (ID, ParentID, Code, Name) VALUES (1, 0, '', '所有');
INSERT INTO Hotel_Group (ID, ParentID, Code, Name) VALUES (1, 0, '', '所有');
INSERT INTO HT_FileGroup (ID, ParentID, Code, Name) VALUES (1, 0, '', '所有');
INSERT INTO HT_Group (ID, ParentID, Code, Name) VALUES (1, 0, '', '所有');
INSERT INTO JXC_CK (ID, ParentID, Code, Name) VALUES (1, 0, '', '所有');
INSERT INTO Mem_Group (ID, ParentID, Code, Name) VALUES (1, 0, '', '所有');
INSERT INTO OA_FlowGroup (ID, ParentID, Code, Name) VALUES (1, 0, '', '所有');
INSERT INTO Pub_CJGroup (ID, ParentID, Code, Name) VALUES (1, 0, '', '所有');
INSERT INTO Pub_CusGroup (ID, ParentID, Code, Name) VALUES (1, 0, '', '所有');
INSERT INTO Pub_VenGroup (ID, ParentID, Code, Name) VALUES (1, 0, '', '所有');
INSERT INTO RS_DAGroup (ID, ParentID, Code, Name) VALUES (1, 0, '', '所有');
INSERT INTO RS_EmpGroup (ID, ParentID, Code, Name) VALUES (1, 0, '', '所有');
INSERT INTO Sys_UGroup (ID, ParentID, Code, Name) VALUES (1, 0, '', '所有');
INSERT INTO YL_SPGroup (ID, ParentID, Code, Name) VALUES (1, 0, '', '所有');
INSERT INTO Sys_PermGroup (ID, ParentID, Code, Name) VALUES (1000, 0, '', '所有');

-- Warehouses; "配件仓库" is the warehouse that repairs take their spare parts from.
INSERT INTO JXC_CK (ID, ParentID, Code, Name, OrderNo, RelKey) VALUES
  (2, 1, '01', '主仓库', 1, ',2'),
  (3, 1, '02', '配件仓库', 2, ',3');
