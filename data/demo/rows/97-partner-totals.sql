-- The partners' turnover and settled amounts of the demo bills (written by make-demo.py).
UPDATE Pub_Vender SET TotalJE = 40162.00, TotalYSFMoney = 1050.00, TotalWSFMoney = 39112.00 WHERE Code = 'GYS002';
UPDATE Pub_Customer SET TotalJE = 22334.25, TotalYSFMoney = 6037.50, TotalWSFMoney = 16296.75 WHERE Code = 'KH0002';
UPDATE Pub_Vender SET TotalJE = 42209.50, TotalYSFMoney = 5300.00, TotalWSFMoney = 36909.50 WHERE Code = 'GYS001';
UPDATE Pub_Customer SET TotalJE = 23170.25, TotalYSFMoney = 9075.00, TotalWSFMoney = 14095.25 WHERE Code = 'KH0001';
