-- The asset card's category: a list of the asset groups with the group tree picker beside it, right below the
-- name (the picker's button needs the free space at the right edge). A new card starts in the group open in
-- the list's tree; the list and the picker offer only the groups the user may see. The bar code moves up
-- beside it, the fields below move down one row.
INSERT INTO GridDisp (GridType, Key, Caption, Name, Width, DataType, Alignment, Format, IsHidden, OrderNo, SqlNo, SortMode,
                      SQLFlag, EditType, FlagC, DBNotExist)
VALUES (6001, 'GroupID', '资产类别编号', '资产类别编号', 720, 3, 7, '', -1, 31, 0, '', 0, 'tpRead', 0, 0);
UPDATE DBTblField SET Row = Row + 1 WHERE ObjID = 6001 AND Row >= 2;
UPDATE DBTblField SET Row = 2, Col = 2 WHERE ObjID = 6001 AND Code = 'BarCode';
INSERT INTO DBTblField (ID, ObjID, GridType, Row, Col, RowCount, ColCount, Title, Field, Code, Style, HasButton, DataType,
                        DataFormat, IsLocked, "NotNull", CmbStyle, IsMultiLine)
VALUES (60011, 6001, 6001, 2, 4, 1, 1, '资产类别', '@资产类别', 'GroupID', 1, 1, 1, 0, 0, 1, 1, 0);
UPDATE DBTblList SET Rows = 14 WHERE ID = 6001;
