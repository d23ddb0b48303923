-- Row colours of the asset list: a card's row takes the back colour of its use state (the column UseState is
-- marked for colouring in the list layout). Colours are 0x00BBGGRR; 完好 keeps the grid's own background.
UPDATE Pub_TypeDetail SET BackColor = 12640511 WHERE ObjID = 16 AND Name = '待报废';
UPDATE Pub_TypeDetail SET BackColor = 14737632 WHERE ObjID = 16 AND Name = '已报废';
UPDATE Pub_TypeDetail SET BackColor = 12632319 WHERE ObjID = 16 AND Name = '正在维修或检验';
UPDATE Pub_TypeDetail SET BackColor = 16769216 WHERE ObjID = 16 AND Name = '借出';
