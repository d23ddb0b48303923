-- Bank payout settings (type editor 27, command 1355): per wage account set (GZ_ZTB), the columns of the file
-- handed to the bank that pays the salaries out: which salary item (Code, a column of GZ_GZDetail) goes into
-- which column of the bank's file (Name), in OrderNo order, with its width and number format.
CREATE TABLE GZ_YHDF (
  ID       INTEGER PRIMARY KEY,
  ObjID    INTEGER,
  Code     VARCHAR(50),
  Name     VARCHAR(50),
  OrderNo  INTEGER,
  Width    INTEGER,
  Format   VARCHAR(50),
  IsUse    YESNO
);
CREATE INDEX ix_GZ_YHDF_ObjID_OrderNo ON GZ_YHDF (ObjID, OrderNo);
