-- The photo of a record, one per record (attachment layout, ObjID = the record's ID): the copy in the
-- photo folder in FilePath, the picture's bytes in ContB. Record tables with a photo box have one.
CREATE TABLE EquipMentPhoto (
  LIKE Attachment
);
CREATE INDEX ix_EquipMentPhoto_ObjID ON EquipMentPhoto (ObjID);

CREATE TABLE RS_EmployeePhoto (
  LIKE Attachment
);
CREATE INDEX ix_RS_EmployeePhoto_ObjID ON RS_EmployeePhoto (ObjID);
