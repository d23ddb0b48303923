-- Departments: the user groups of Sys_UGroup (the department picker) and the list "Department" (id 51, the
-- department codes used in bill numbering) hold the same names and codes.
INSERT INTO Sys_UGroup (ID, ParentID, Code, Name, OrderNo, RelKey) VALUES
  (2, 1, '01', '办公室', 1, ',2'),
  (3, 1, '02', '财务部', 2, ',3'),
  (4, 1, '03', '设备部', 3, ',4'),
  (5, 1, '04', '仓储部', 4, ',5');

INSERT INTO Pub_TypeList (ID, ParentID, Code, Name, TblName, DataField, GridType, NotDropDown, IsTree, OrderNo)
VALUES (51, 0, 'Department', '部门', '', '', 12, 0, 0, 51);
INSERT INTO Pub_TypeDetail (ID, ObjID, Code, Name, SName, OrderNo, IsSys) VALUES
  (1, 51, '01', '办公室', 'BGS', 1, 0),
  (2, 51, '02', '财务部', 'CWB', 2, 0),
  (3, 51, '03', '设备部', 'SBB', 3, 0),
  (4, 51, '04', '仓储部', 'CCB', 4, 0);
