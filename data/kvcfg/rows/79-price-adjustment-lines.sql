-- The price adjustment bill (调价单) lists its goods with the new sale price: saving the bill makes each line's
-- new price the goods' sale price (an empty one leaves it). It had the general goods layout, which has no
-- column for the new price, so no price ever changed. Its own layout keeps the general one's first columns.
INSERT INTO GridList (GridType, TblName, ChineseName, RowHeight, FixRows, WordWrap, SoftID)
VALUES (29, 'JXC_IOCKCJB', '调价商品', 300, 1, 0, 0);
INSERT INTO GridDisp (GridType, Key, Caption, Name, Width, DataType, Alignment, Format, IsHidden, OrderNo, SqlNo, SortMode,
                      SQLFlag, EditType, FlagC, DBNotExist)
VALUES (29, 'ID', '编号', '编号', 720, 3, 7, '', -1, 1, 0, '', 0, 'tpRead', 0, 0),
       (29, 'CLCode', '商品编号', '商品编号', 1400, 8, 1, '', 0, 2, 0, '', 0, 'tpButtonEdit', 0, 0),
       (29, 'CLName', '商品名称', '商品名称', 1400, 8, 1, '', 0, 3, 0, '', 0, 'tpRead', 0, 0),
       (29, 'XHType', '规格型号', '规格型号', 1400, 8, 1, '', 0, 4, 0, '', 0, 'tpRead', 0, 0),
       (29, 'Unit', '单位', '单位', 900, 8, 1, '', 0, 5, 0, '', 0, 'tpRead', 0, 0),
       (29, 'CKName', '仓库', '仓库', 1400, 8, 1, '', 0, 6, 0, '', 0, 'tpRead', 0, 0),
       (29, 'Amount', '数量', '数量', 900, 5, 7, '0.##', 0, 7, 0, '', 0, 'tpEdit', 0, 0),
       (29, 'Price', '原单价', '原单价', 1300, 5, 7, '#,##0.00', 0, 8, 0, '', 0, 'tpEdit', 0, 0),
       (29, 'PriceNew', '新单价', '新单价', 1300, 5, 7, '#,##0.00', 0, 9, 0, '', 0, 'tpEdit', 0, 0),
       (29, 'SumP', '金额', '金额', 1400, 5, 7, '#,##0.00', 0, 10, 0, '', 0, 'tpRead', 0, 0),
       (29, 'Remark', '备注', '备注', 2400, 8, 1, '', 0, 11, 0, '', 0, 'tpEdit', 0, 0);
UPDATE OrderList SET ChildGridType = 29 WHERE ID = 54;
