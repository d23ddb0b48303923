-- The front desk's stored-value card: its password, stored encoded (written by make-demo.py).
UPDATE Member SET Pwd = 'oDoAnCtD' WHERE Code = 'HY00001';
