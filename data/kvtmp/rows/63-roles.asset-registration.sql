-- The list of asset registrations (资产登记, record type 5101), whose records pass an approval flow: opening it
-- needs operation 1 of its command; adding, modifying and deleting use the asset card's right (1133).
INSERT INTO Sys_Roles (ID, ParentID, Code, Name, OrderNo, PermString) VALUES
  (1871, 2, '1871', '资产登记', 41, 'AAAAASASSS');
-- The lease units and the asset-item registrations.
INSERT INTO Sys_Roles (ID, ParentID, Code, Name, OrderNo, PermString) VALUES
  (1872, 2, '1872', '租赁单元', 42, 'AAAAASASSS'),
  (1873, 2, '1873', '资产明细登记', 43, 'AAAAASASSS');
