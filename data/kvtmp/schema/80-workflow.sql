-- Account database: approval flows, their steps and the approval history.

-- Approval history, one row per decision (ID = order of decisions).
CREATE TABLE OA_AuthStep (
  ID           COUNTER PRIMARY KEY,
  DBID         INTEGER,
  FlowID       INTEGER,
  ObjID        INTEGER,
  BillCode     VARCHAR(50),
  StepNo       INTEGER,
  StepName     VARCHAR(50),
  AuthTime     DATETIME,
  AuthMan      VARCHAR(50),
  AuthResult   VARCHAR(20),
  AuthNote     TEXT,
  NextAuthMan  TEXT,
  AuthStatus   VARCHAR(20)
);
CREATE INDEX ix_OA_AuthStep_DBID_FlowID ON OA_AuthStep (DBID, FlowID, ObjID, ID);

-- One row per record in a flow.
CREATE TABLE OA_FlowAuthList (
  ID             INTEGER PRIMARY KEY,
  ObjID          INTEGER,
  DBID           INTEGER,
  FlowID         INTEGER,
  FlowSDate      DATETIME,
  FlowEDate      DATETIME,
  Code           VARCHAR(50),
  Name           VARCHAR(100),
  OrderCaption   VARCHAR(100),
  AuthStepName   VARCHAR(50),
  AuthStepNo     INTEGER,
  BillMan        VARCHAR(50),
  BillDate       DATETIME,
  AuthTime       DATETIME,
  AuthMan        VARCHAR(50),
  AuthResult     VARCHAR(20),
  AuthStatus     VARCHAR(20),
  NextAuthMan    TEXT,
  AuthEdManList  TEXT,
  ParentID       INTEGER
);
CREATE UNIQUE INDEX ux_OA_FlowAuthList_ObjID_DBID ON OA_FlowAuthList (ObjID, DBID, FlowID);

-- Steps of the step-log flows (ObjID = flow key).
CREATE TABLE OA_FlowDetail (
  ID       INTEGER PRIMARY KEY,
  ObjID    INTEGER,
  OrderNo  INTEGER,
  Name     VARCHAR(50)
);
CREATE INDEX ix_OA_FlowDetail_ObjID_OrderNo ON OA_FlowDetail (ObjID, OrderNo);

-- Groups of approval flows (group table).
CREATE TABLE OA_FlowGroup (
  LIKE GroupTable
);
CREATE INDEX ix_OA_FlowGroup_ParentID_OrderNo ON OA_FlowGroup (ParentID, OrderNo);

-- Approval flows (DBID = the record or bill type served; UserListPerm = user names or [所有人]).
CREATE TABLE OA_FlowList (
  ID            INTEGER PRIMARY KEY,
  GroupID       INTEGER,
  Name          VARCHAR(100),
  DBID          INTEGER,
  UserListPerm  TEXT,
  StepS         INTEGER,
  OrderNo       INTEGER,
  Remark        TEXT
);
CREATE INDEX ix_OA_FlowList_DBID ON OA_FlowList (DBID);

-- Steps of a flow.
CREATE TABLE OA_FlowStep (
  ID           INTEGER PRIMARY KEY,
  ObjID        INTEGER,
  StepNo       INTEGER,
  Name         VARCHAR(50),
  AuthManList  TEXT,
  OrderNo      INTEGER
);
CREATE UNIQUE INDEX ux_OA_FlowStep_ObjID_StepNo ON OA_FlowStep (ObjID, StepNo);

-- Step-log records (record type 6085): the step reached by a record of a step-log flow.
CREATE TABLE OA_StepLog (
  ID           INTEGER PRIMARY KEY,
  ObjID        INTEGER,
  Code         VARCHAR(50),
  Name         VARCHAR(100),
  OrderNo      INTEGER,
  MarkF        INTEGER,
  BillMan      VARCHAR(50),
  BillDate     DATETIME DEFAULT CURRENT_TIMESTAMP,
  Remark       TEXT,
  FlowCurNo    INTEGER,
  FlowCurStep  VARCHAR(50),
  AuthResult   VARCHAR(20),
  AuthMan      VARCHAR(50),
  AuthTime     DATETIME
);
CREATE INDEX ix_OA_StepLog_ObjID ON OA_StepLog (ObjID);

CREATE VIEW v_OA_FlowList AS SELECT * FROM OA_FlowList;
