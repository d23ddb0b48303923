-- The partners' turnover and settled amounts of the demo bills (written by make-demo.py).
UPDATE Pub_Vender SET TotalJE = 39682.00, TotalYSFMoney = 0.00, TotalWSFMoney = 39682.00 WHERE Code = 'GYS002';
UPDATE Pub_Customer SET TotalJE = 21974.25, TotalYSFMoney = 0.00, TotalWSFMoney = 21974.25 WHERE Code = 'KH0002';
UPDATE Pub_Vender SET TotalJE = 41609.50, TotalYSFMoney = 3700.00, TotalWSFMoney = 37909.50 WHERE Code = 'GYS001';
UPDATE Pub_Customer SET TotalJE = 22720.25, TotalYSFMoney = 1000.00, TotalWSFMoney = 21720.25 WHERE Code = 'KH0001';
