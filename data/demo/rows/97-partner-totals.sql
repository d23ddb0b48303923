-- The partners' turnover and settled amounts of the demo bills (written by make-demo.py).
UPDATE Pub_Vender SET TotalJE = 8480.00, TotalYSFMoney = 1050.00, TotalWSFMoney = 7430.00 WHERE Code = 'GYS002';
UPDATE Pub_Customer SET TotalJE = 1960.00, TotalYSFMoney = 437.50, TotalWSFMoney = 1522.50 WHERE Code = 'KH0002';
UPDATE Pub_Vender SET TotalJE = 9480.00, TotalYSFMoney = 5300.00, TotalWSFMoney = 4180.00 WHERE Code = 'GYS001';
UPDATE Pub_Customer SET TotalJE = 2250.00, TotalYSFMoney = 1675.00, TotalWSFMoney = 575.00 WHERE Code = 'KH0001';
