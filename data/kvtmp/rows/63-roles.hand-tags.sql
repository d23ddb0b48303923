-- The hand tags' group and detail editor (手牌管理) checks operation 1 of its command like the other hospitality
-- functions.
INSERT INTO Sys_Roles (ID, ParentID, Code, Name, OrderNo, PermString) VALUES
  (1199, 1, '1199', '手牌管理', 67, 'AAAAAAAXAA');
