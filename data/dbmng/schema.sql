-- Account-set manager dbmng.sys: the list of account sets. Shipped empty.

CREATE TABLE DBList (
  DBName       VARCHAR(50) PRIMARY KEY,   -- file base name without ".sys", or the server database name
  ChineseName  VARCHAR(100),
  DBSource     VARCHAR(255),              -- file path, or the server
  CreateTime   DATETIME,
  IsDft        INTEGER
);
-- The list is read without an order; the index keeps it in the order the sets were added.
CREATE INDEX ix_DBList_CreateTime ON DBList (CreateTime);
