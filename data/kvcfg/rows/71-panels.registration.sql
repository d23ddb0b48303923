-- Asset registration (资产登记) on the page "物品管理" (18), beside the approval lists' page entries.
INSERT INTO ListViewPos (CurPage, No, Key, Name, "Left", Top) VALUES (18, 29, '1871K', '资产登记', 6360, 5160);
