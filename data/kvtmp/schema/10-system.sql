-- Account database (template kvtmp.sys, copied for every account set): system, users, parameters, lists.
-- Types and conventions: see data/README.md. Numeric columns default to 0 unless a DEFAULT is written.

-- System parameters: code and value rows. Value is always text (numbers, dates, paths, patterns, lists);
-- the codes are compared exactly, so Code keeps a case-sensitive collation. A code may occur twice (the loader
-- keeps the first by ID, a write changes the first), so its index is not unique.
CREATE TABLE Pub_ParmSet (
  ID        COUNTER PRIMARY KEY,      -- load order
  ParentID  INTEGER,                  -- rows with 0 or 1 are loaded
  Code      VARCHAR(50) COLLATE BINARY,
  Name      VARCHAR(50),
  OrderNo   INTEGER,
  Value     TEXT,
  IsSys     INTEGER
);
CREATE INDEX ix_Pub_ParmSet_Code ON Pub_ParmSet (Code);

-- Entries of the drop-down lists.
CREATE TABLE Pub_TypeDetail (
  ID          INTEGER PRIMARY KEY,
  ObjID       INTEGER,                -- Pub_TypeList.ID
  Code        VARCHAR(50),
  Name        VARCHAR(100),
  SName       VARCHAR(50),
  OrderNo     INTEGER,
  Data        DOUBLE,
  InOutType   INTEGER,
  ChangeType  INTEGER,
  Agio        DOUBLE,
  YHAgio      DOUBLE,
  FileName    VARCHAR(100),
  ForeColor   INTEGER,
  BackColor   INTEGER,
  Remark      TEXT,
  IsSys       YESNO,
  ParentID    INTEGER
);
CREATE INDEX ix_Pub_TypeDetail_Obj ON Pub_TypeDetail (ObjID, OrderNo);

-- One row per drop-down list (also kept in the configuration database, same rows).
CREATE TABLE Pub_TypeList (
  ID           INTEGER PRIMARY KEY,   -- lists made on demand take the smallest id - 1 (0 and below)
  ParentID     INTEGER,
  Code         VARCHAR(50),           -- field key the list serves
  Name         VARCHAR(100),
  TblName      VARCHAR(50),           -- empty = entries in Pub_TypeDetail
  DataField    VARCHAR(50),
  GridType     INTEGER,
  NotDropDown  INTEGER,
  IsTree       INTEGER,
  OrderNo      INTEGER
);
CREATE INDEX ix_Pub_TypeList_Code ON Pub_TypeList (Code);

-- Row colours of the product (SoftParm.TableColor); updated, never inserted, by the program. Rows are
-- written by (ID, ObjID), and two rows of one item both take the colours saved, so the key is a surrogate.
CREATE TABLE Sys_Color (
  KeyID            COUNTER PRIMARY KEY,
  ID               INTEGER,            -- item -1 .. 20
  ObjID            INTEGER,            -- SoftParm.ColorObjID
  OrderNo          INTEGER,
  RowOutlineLevel  INTEGER,
  Name1            VARCHAR(50),
  Name             VARCHAR(50),
  ForeColor        INTEGER,            -- 0x00BBGGRR, or 0x80000000 + system colour index
  BackColor        INTEGER
);
CREATE INDEX ix_Sys_Color_Obj ON Sys_Color (ObjID, OrderNo);

-- Account database version: the largest DBVer.
CREATE TABLE Sys_DBInfo (
  ID     INTEGER PRIMARY KEY,
  DBVer  INTEGER
);

-- Company and system items.
CREATE TABLE Sys_Info (
  ID     INTEGER PRIMARY KEY,
  Code   VARCHAR(50),
  Name   VARCHAR(100),
  Cont   TEXT,
  IsOrg  INTEGER,
  OrderNo INTEGER           -- the order the company dialog shows and the user arranges
);
CREATE UNIQUE INDEX ux_Sys_Info_Code ON Sys_Info (Code);

-- Sessions and operations.
CREATE TABLE Sys_Log (
  ID             COUNTER PRIMARY KEY,
  BillCode       VARCHAR(50),
  Operation      VARCHAR(100),
  Action         VARCHAR(255),
  Resultion      VARCHAR(10) DEFAULT '1',   -- session state of login rows: "1" open, "0" ended
  LoginUserName  VARCHAR(50),
  OccurTime      DATETIME DEFAULT CURRENT_TIMESTAMP,
  ComputerName   VARCHAR(50),
  ComputerIP     VARCHAR(50),
  ComputerUser   VARCHAR(50),
  TJYear         INTEGER,
  TJMonth        INTEGER,
  FlagL          INTEGER,                   -- 1 on login rows
  FlagO          INTEGER                    -- 1 on operation rows
);
CREATE INDEX ix_Sys_Log_Bill ON Sys_Log (BillCode, Action);
CREATE INDEX ix_Sys_Log_User ON Sys_Log (LoginUserName, Resultion, Action);
CREATE INDEX ix_Sys_Log_Time ON Sys_Log (OccurTime);
CREATE INDEX ix_Sys_Log_Period ON Sys_Log (TJYear, TJMonth);

-- Currencies and units of measure: XS = how many base units one unit is.
CREATE TABLE Sys_MoneyTran (
  ID        INTEGER PRIMARY KEY,
  Name      VARCHAR(20) UNIQUE,
  BaseUnit  VARCHAR(20),
  XS        DOUBLE,
  OrderNo   INTEGER
);

CREATE TABLE Sys_UnitTran (
  ID        INTEGER PRIMARY KEY,
  Name      VARCHAR(20) UNIQUE,
  BaseUnit  VARCHAR(20),
  XS        DOUBLE,
  OrderNo   INTEGER
);

-- Group table layout: the group trees of every table with groups.
CREATE COLUMNS GroupTable (
  ID        INTEGER PRIMARY KEY,
  ParentID  INTEGER,
  Code      VARCHAR(50),
  Name      VARCHAR(100),
  OrderNo   INTEGER,
  RelKey    TEXT,
  IsHide    INTEGER,
  GridType  INTEGER
);

-- Permission groups (group table layout); their ids share Sys_Permission.UserID with the users.
CREATE TABLE Sys_PermGroup (
  LIKE GroupTable
);
CREATE INDEX ix_Sys_PermGroup_Parent ON Sys_PermGroup (ParentID, OrderNo);

-- One row per holder (user, template user or permission group) and right.
CREATE TABLE Sys_Permission (
  ID          COUNTER PRIMARY KEY,
  UserID      INTEGER,
  RoleID      INTEGER,               -- Sys_Roles.ID, 100035 (reports) or a group base + soft id
  PermString  VARCHAR(255),          -- 10 letters A/X/S, or "|id|id|"
  IsRpt       INTEGER,
  PermID      INTEGER,
  HolderKind  INTEGER DEFAULT 0       -- 0 a user or template user, 1 a permission group (UserID is then its id)
);
CREATE UNIQUE INDEX ux_Sys_Permission_Holder ON Sys_Permission (HolderKind, UserID, RoleID);

-- Catalogue of guarded commands (folders have an empty Code).
CREATE TABLE Sys_Roles (
  ID          INTEGER PRIMARY KEY,
  ParentID    INTEGER,
  Code        VARCHAR(20),           -- command id in decimal
  Name        VARCHAR(100),
  OrderNo     INTEGER,
  PermString  VARCHAR(255)           -- default string of a new holder; "|id|id|" on the report-rights row
);
CREATE INDEX ix_Sys_Roles_Code ON Sys_Roles (Code);
CREATE INDEX ix_Sys_Roles_Parent ON Sys_Roles (ParentID, OrderNo);

-- User groups and departments (group table layout).
CREATE TABLE Sys_UGroup (
  LIKE GroupTable
);
CREATE INDEX ix_Sys_UGroup_Parent ON Sys_UGroup (ParentID, OrderNo);

-- Users and user folders (ParentID 0 = folder row).
CREATE TABLE Sys_Users (
  ID          INTEGER PRIMARY KEY,
  Code        VARCHAR(50),
  Name        VARCHAR(50),           -- login name
  UserName    VARCHAR(50),
  Pwd         VARCHAR(100),          -- reversible encoding; empty = no password
  ParentID    INTEGER,
  OrderNo     INTEGER,
  IsGroup     INTEGER,
  Grade       INTEGER,
  GroupID     INTEGER,               -- Sys_UGroup.ID
  PermID      INTEGER,               -- Sys_PermGroup.ID
  UserAuthID  INTEGER,               -- template user whose rights are borrowed
  IsTemp      INTEGER,               -- 1 = permission template
  AuthGrade   INTEGER                -- > 0 = leader / approver of the group
);
CREATE UNIQUE INDEX ux_Sys_Users_Name ON Sys_Users (Name);

-- Old bill counter; nothing depends on it.
CREATE TABLE TP_OrderCode (
  ID           INTEGER PRIMARY KEY,
  OrderType    INTEGER,
  OrderNumber  INTEGER
);

-- Users with their group (department), folder rows left out.
CREATE VIEW v_Sys_Users AS
SELECT U.ID, U.Code, U.Name, U.UserName, U.Pwd, U.ParentID, U.OrderNo, U.IsGroup, U.Grade, U.GroupID,
       U.PermID, U.UserAuthID, U.IsTemp, U.AuthGrade, G.Code AS GroupCode, G.Name AS GroupName
FROM Sys_Users AS U LEFT JOIN Sys_UGroup AS G ON G.ID = U.GroupID
WHERE U.ParentID <> 0;
