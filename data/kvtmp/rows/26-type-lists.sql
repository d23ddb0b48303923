-- The shared drop-down lists that several field keys lead to (department has its own file). Entries are
-- added by the user in the code-list editor; lists made on demand later take ids below these.
INSERT INTO Pub_TypeList (ID, ParentID, Code, Name, TblName, DataField, GridType, NotDropDown, IsTree, OrderNo) VALUES
  (1, 0, 'HeadShip', '职务', '', '', 12, 0, 0, 1),
  (2, 0, 'CkSet', '仓库', '', '', 12, 0, 0, 2),
  (3, 0, 'memcardtype', '会员卡类型', '', '', 12, 0, 0, 3),
  (4, 0, 'Tech', '技术职称', '', '', 12, 0, 0, 4),
  (5, 0, 'Visage', '政治面貌', '', '', 12, 0, 0, 5),
  (6, 0, 'SFKMode', '收付款方式', '', '', 12, 0, 0, 6),
  (7, 0, 'Bank', '银行账户', '', '', 12, 0, 0, 7),
  (8, 0, 'bgman', '保管人', '', '', 12, 0, 0, 8),
  (9, 0, 'empman', '经办人', '', '', 12, 0, 0, 9),
  (10, 0, 'pzman', '批准人', '', '', 12, 0, 0, 10),
  (11, 0, 'customer', '客户', '', '', 12, 0, 0, 11),
  (12, 0, 'certtype', '证件类型', '', '', 12, 0, 0, 12);
