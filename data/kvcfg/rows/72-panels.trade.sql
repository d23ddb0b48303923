-- The sales side of the stock and the losses: 销售订单, 销售出库, 销售退货 and 报损 open a new bill of their type,
-- 供应商 the supplier list (whose names the purchase bills pick), on both panel pages after their last entry;
-- 采购退货 a new purchase return, beside the receipt it takes goods back from.
INSERT INTO ListViewPos (CurPage, No, Key, Name, "Left", Top) VALUES (16, 11, '1083K', '销售订单', 6360, 1380);
INSERT INTO ListViewPos (CurPage, No, Key, Name, "Left", Top) VALUES (16, 12, '1084K', '销售出库', 7920, 1380);
INSERT INTO ListViewPos (CurPage, No, Key, Name, "Left", Top) VALUES (16, 13, '1086K', '销售退货', 120, 2640);
INSERT INTO ListViewPos (CurPage, No, Key, Name, "Left", Top) VALUES (16, 14, '1089K', '报损', 1680, 2640);
INSERT INTO ListViewPos (CurPage, No, Key, Name, "Left", Top) VALUES (16, 15, '1243K', '供应商', 3240, 2640);
INSERT INTO ListViewPos (CurPage, No, Key, Name, "Left", Top) VALUES (16, 16, '1080K', '采购退货', 4800, 2640);
INSERT INTO ListViewPos (CurPage, No, Key, Name, "Left", Top) VALUES (18, 32, '1083K', '销售订单', 1680, 6420);
INSERT INTO ListViewPos (CurPage, No, Key, Name, "Left", Top) VALUES (18, 33, '1084K', '销售出库', 3240, 6420);
INSERT INTO ListViewPos (CurPage, No, Key, Name, "Left", Top) VALUES (18, 34, '1086K', '销售退货', 4800, 6420);
INSERT INTO ListViewPos (CurPage, No, Key, Name, "Left", Top) VALUES (18, 35, '1089K', '报损', 6360, 6420);
INSERT INTO ListViewPos (CurPage, No, Key, Name, "Left", Top) VALUES (18, 36, '1243K', '供应商', 7920, 6420);
INSERT INTO ListViewPos (CurPage, No, Key, Name, "Left", Top) VALUES (18, 37, '1080K', '采购退货', 120, 7680);
-- Bills that can be made can be found again: 单据查询 lists the sales order, delivery and return.
UPDATE OrderList SET IsHide = 0 WHERE ID IN (2, 41, 42);
