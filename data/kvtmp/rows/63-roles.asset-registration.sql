-- The list of asset registrations (资产登记, record type 5101), whose records pass an approval flow: opening it
-- needs operation 1 of its command; adding, modifying and deleting use the asset card's right (1133).
INSERT INTO Sys_Roles (ID, ParentID, Code, Name, OrderNo, PermString) VALUES
  (1871, 2, '1871', '资产登记', 41, 'AAAAASASSS');
