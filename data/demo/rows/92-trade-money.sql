-- Bank accounts and the second money type of the money analyses (written by make-demo.py).
INSERT INTO Pub_Bank (ID, Code, Name, BANKAccount, OrderNo) VALUES
  (2, '02', '工商银行基本户', '1102020009000123456', 2),
  (3, '03', '建设银行一般户', '32250198863600001234', 3);
INSERT INTO Sys_MoneyTran (ID, Name, BaseUnit, XS, OrderNo) VALUES (2, '美元', '人民币', 7.1, 2);
