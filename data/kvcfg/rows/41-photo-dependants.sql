-- A record's photo goes with the record: the photo tables of the record types that keep photos.
INSERT INTO SysTblRelD (ID, TableName, RelKey, RelKey2, TableRel) VALUES
  (360, 'EquipMent', 'ObjID', '', 'EquipMentPhoto'),
  (361, 'RS_Employee', 'ObjID', '', 'RS_EmployeePhoto');
