-- Asset registration (资产登记) on the page "物品管理" (18), beside the approval lists' page entries.
INSERT INTO ListViewPos (CurPage, No, Key, Name, "Left", Top) VALUES (18, 29, '1871K', '资产登记', 6360, 5160);
-- The asset-item registrations (1829 generates a card's items there) and the lease units (their daily state).
INSERT INTO ListViewPos (CurPage, No, Key, Name, "Left", Top) VALUES (18, 30, '1873K', '资产明细登记', 7920, 5160);
INSERT INTO ListViewPos (CurPage, No, Key, Name, "Left", Top) VALUES (18, 31, '1872K', '租赁单元', 120, 6420);
