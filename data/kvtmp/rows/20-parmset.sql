-- System parameters of a new account set (all loaded: ParentID 1). Values are text.
INSERT INTO Pub_ParmSet (ParentID, Code, Value) VALUES
  (1, 'NeedAudit', '1'),
  (1, 'AllowSameMakeOrder', '1'),
  (1, 'AllowZeroKC', '1'),
  (1, 'AllowFKCJZ', '1'),
  (1, 'THAutoCalcDD', '1'),
  (1, 'GoodsPriceCalcType', '0'),
  (1, 'AutoBuildLLD', '0'),
  (1, 'AmountLen', '2'),
  (1, 'MoneyLen', '2'),
  (1, 'SysLock', '0'),
  (1, 'UsePermGroup', '1'),
  (1, 'ZDDays', '22'),
  (1, 'WHDays', '22'),
  (1, 'StrBarCodeMode', 'FFWWWWWNNNNNC'),
  (1, 'UseServerShare', '0'),
  (1, 'ImgSaveMode', '0');
