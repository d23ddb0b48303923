-- Columns the record editor tests for duplicates before it saves a record of an asset table (each name
-- followed by "|"): the asset's code and bar code, the transfer record's code. The design menu of the
-- editor changes these lists per account set.
INSERT INTO Pub_ParmSet (ParentID, Code, Value) VALUES
  (1, 'fieldlistEquipMent', 'Code|BarCode|'),
  (1, 'fieldlistEquip_DBM', 'Code|');
