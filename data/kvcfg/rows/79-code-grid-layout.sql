-- The bill editor's code grid (anti-counterfeit and package codes scanned with the goods lines) is laid out
-- from its own layout, so that its column set-up ("显示隐藏列") has columns to show, hide and size.
INSERT INTO GridList (GridType, TblName, ChineseName, RowHeight, FixRows, WordWrap, SoftID)
VALUES (90, 'JXC_IOCKCJBAnti', '单据防伪码', 300, 1, 0, 0);
INSERT INTO GridDisp (GridType, Key, Caption, Name, Width, DataType, Alignment, Format, IsHidden, OrderNo, SqlNo, SortMode,
                      SQLFlag, EditType, FlagC, DBNotExist)
VALUES (90, 'BillCode', '单号', '单号', 1500, 8, 1, '', 0, 1, 0, '', 0, 'tpRead', 0, 0),
       (90, 'CLCode', '商品编码', '商品编码', 1400, 8, 1, '', 0, 2, 0, '', 0, 'tpRead', 0, 0),
       (90, 'AntiCode', '防伪码/包装码', '防伪码/包装码', 1800, 8, 1, '', 0, 3, 0, '', 0, 'tpRead', 0, 0),
       (90, 'BarCode', '条码', '条码', 1800, 8, 1, '', 0, 4, 0, '', 0, 'tpRead', 0, 0),
       (90, 'Amount', '数量', '数量', 900, 5, 7, '0.##', 0, 5, 0, '', 0, 'tpRead', 0, 0);
