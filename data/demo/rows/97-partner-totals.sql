-- The partners' turnover and settled amounts of the demo bills (written by make-demo.py).
UPDATE Pub_Vender SET TotalJE = 8000.00, TotalYSFMoney = 0.00, TotalWSFMoney = 8000.00 WHERE Code = 'GYS002';
UPDATE Pub_Customer SET TotalJE = 1600.00, TotalYSFMoney = 0.00, TotalWSFMoney = 1600.00 WHERE Code = 'KH0002';
UPDATE Pub_Vender SET TotalJE = 8880.00, TotalYSFMoney = 3700.00, TotalWSFMoney = 5180.00 WHERE Code = 'GYS001';
UPDATE Pub_Customer SET TotalJE = 1800.00, TotalYSFMoney = 1000.00, TotalWSFMoney = 800.00 WHERE Code = 'KH0001';
