-- The card password of the demo member who pays at the front desk (written by make-demo.py).
UPDATE Member SET Pwd = 'xDvBsApF' WHERE Code = 'HY00001';
