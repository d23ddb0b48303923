-- The payroll wizard's month-end processing on the page "物品管理" (18), after its last entry.
INSERT INTO ListViewPos (CurPage, No, Key, Name, "Left", Top) VALUES (18, 28, '1308K', '工资向导', 4800, 5160);
