-- Rights of property tabs (grid type + 10000). The lending tab adds, changes and deletes lending rows of the
-- asset; the approval history and a member's top-ups are written by their own steps (approval, card
-- commands), so their tabs only show and print.
INSERT INTO Sys_Roles (ID, ParentID, Code, Name, OrderNo, PermString) VALUES
  (16010, 2, '16010', '借用记录页', 28, 'AAAASSASSS'),
  (10095, 2, '10095', '审批记录页', 29, 'ASSSSSASSS'),
  (13009, 1, '13009', '充值记录页', 90, 'ASSSSSASSS');
