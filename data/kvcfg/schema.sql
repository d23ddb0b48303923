-- Configuration database kvcfg.sys: modules, record types, bill types, grid layouts, property tabs,
-- reports, command panels, window placement, area lists and the version rows.
-- (Pub_TypeList comes from data/kvtmp: the same table and rows as in every account set.)
-- Types and conventions: see data/README.md. Numeric columns default to 0 unless a DEFAULT is written.

-- Start-up and core --------------------------------------------------------------------------------

CREATE TABLE DBInfo (
  ID        INTEGER PRIMARY KEY,
  DBVer     INTEGER,            -- row selector: the version mark goes to the row with the largest DBVer
  DBSysVer  INTEGER             -- configuration schema version (2 = GridDisp.Name and AnlyList.IsHide exist)
);

-- Window placements and splitter sizes (twips); Name = form name + suffix, or window + pane.
CREATE TABLE RegPostion (
  Name    VARCHAR(150) PRIMARY KEY,
  State   INTEGER,
  "Left"  INTEGER,
  Top     INTEGER,
  Width   INTEGER,
  Height  INTEGER
);

-- Merge flag of the default definitions: ValueF 1 = merged.
CREATE TABLE SysInfo (
  ID      INTEGER PRIMARY KEY,
  ValueF  DOUBLE
);

-- Definition feature level: the largest ValueF.
CREATE TABLE SysVer (
  ID      INTEGER PRIMARY KEY,
  ValueF  DOUBLE
);

-- Modules and type editors ---------------------------------------------------------------------------

CREATE TABLE SoftParm (
  SoftID            INTEGER PRIMARY KEY,
  Name              VARCHAR(50),
  Caption           VARCHAR(100),
  GridType          INTEGER,
  TableName         VARCHAR(50),
  TableGroup        VARCHAR(50),
  ViewName          VARCHAR(50),
  ParentKey         VARCHAR(50),
  StrIndex          TEXT,
  StrNavIndex       TEXT,
  RoleStrIndex      TEXT,
  StrGridListIndex  TEXT,
  RptStrIndex       TEXT,
  DftCfgFile        VARCHAR(100),
  DftDBMtlFile      VARCHAR(100),
  TableColor        VARCHAR(50),
  ColorObjID        INTEGER,
  DBIDIndex         TEXT,
  FLowIndex         TEXT,
  CheckList         TEXT,
  TableList         TEXT
);

-- Dependants deleted with a record: TableRel = tables joined by "|".
CREATE TABLE SysTblRelD (
  ID         INTEGER PRIMARY KEY,
  TableName  VARCHAR(50),
  RelKey     VARCHAR(50),
  RelKey2    VARCHAR(50),
  TableRel   TEXT
);
CREATE INDEX ix_SysTblRelD_Table ON SysTblRelD (TableName);

CREATE TABLE TypeList (
  ID           INTEGER PRIMARY KEY,
  Code         VARCHAR(50),
  Name         VARCHAR(100),
  TableName    VARCHAR(50),
  TableGroup   VARCHAR(50),
  ViewName     VARCHAR(50),
  ParentKey    VARCHAR(50),
  GridType     INTEGER,
  GridTypeG    INTEGER,
  GridTypeCmb  INTEGER,
  StrNavIndex  TEXT
);

-- Record types ---------------------------------------------------------------------------------------

CREATE TABLE DBTblList (
  ID              INTEGER PRIMARY KEY,
  ParentID        INTEGER,
  SoftID          INTEGER,
  Name            VARCHAR(100),
  Caption         VARCHAR(100),
  GridType        INTEGER,
  GridTypeG       INTEGER,
  GridTypeC       INTEGER,
  tblName         VARCHAR(50),
  TableGroup      VARCHAR(50),
  TableView       VARCHAR(50),
  TableSub        VARCHAR(50),
  TableSubView    VARCHAR(50),
  TableRel        VARCHAR(50),
  TGField         VARCHAR(50),
  RelField        VARCHAR(50),
  PID             INTEGER,
  DateField       VARCHAR(50),
  DateCode        VARCHAR(50),
  PropType        INTEGER,
  PropIDList      TEXT,
  MsgID           INTEGER,
  NeedAuth        INTEGER,
  ShowSelObj      INTEGER,
  ShowExec        INTEGER,
  HasToolBar      YESNO,
  ControlType     INTEGER,
  AutoCode        YESNO,
  PreCode         VARCHAR(20),
  Format          VARCHAR(30),
  ParentPath      VARCHAR(100),
  RptFileName     VARCHAR(100),
  StrNavIndex     TEXT,
  OrderType       INTEGER,
  Rows            INTEGER,
  Cols            INTEGER,
  RowHeight       INTEGER,
  ColWidth        INTEGER,
  lblWidth        INTEGER,
  SpaceColWidth   INTEGER,
  SpaceRowHeight  INTEGER
);
CREATE INDEX ix_DBTblList_GridType ON DBTblList (GridType);
CREATE INDEX ix_DBTblList_SoftID ON DBTblList (SoftID);

-- Entry fields of a record type (ID = largest + 1, given by the program).
CREATE TABLE DBTblField (
  ID           INTEGER PRIMARY KEY,
  ObjID        INTEGER,
  GridType     INTEGER,
  Row          INTEGER,
  Col          INTEGER,
  RowCount     INTEGER,
  ColCount     INTEGER,
  Title        VARCHAR(50),
  Field        VARCHAR(60),
  Code         VARCHAR(50),
  Style        INTEGER,
  HasButton    INTEGER,
  DataType     INTEGER,
  DataFormat   INTEGER,
  IsLocked     INTEGER,
  "NotNull"    INTEGER,
  CmbStyle     INTEGER,
  IsMultiLine  INTEGER
);
CREATE INDEX ix_DBTblField_Obj ON DBTblField (ObjID, Row, Col);

CREATE TABLE DBTblDftRpt (
  ID        INTEGER PRIMARY KEY,
  ObjID     INTEGER,
  FileName  VARCHAR(100),
  OrderNo   INTEGER
);
CREATE INDEX ix_DBTblDftRpt_Obj ON DBTblDftRpt (ObjID, OrderNo);

-- Bill types (ID = OrderType for every shipped row) --------------------------------------------------

CREATE TABLE OrderList (
  ID              INTEGER PRIMARY KEY,
  ParentID        INTEGER,
  SoftID          INTEGER,            -- bill group: 0 all, 1 purchase, 2 sales, 3 stock, 5 cash and bank
  Name            VARCHAR(100),
  Caption         VARCHAR(100),
  IsHide          INTEGER,
  OrderType       INTEGER,
  GridType        INTEGER,
  ChildGridType   INTEGER,
  RelGridType     INTEGER,
  GridTypeG       INTEGER,
  BusinessType    INTEGER,
  InOutType       INTEGER,
  TableGroup      VARCHAR(50),
  TableGroupEx    VARCHAR(50),
  TableName       VARCHAR(50),
  TableProp       VARCHAR(50),
  tblName         VARCHAR(50),
  TableView       VARCHAR(50),
  TableSubView    VARCHAR(50),
  TGField         VARCHAR(50),
  StrNavIndex     TEXT,
  PreCode         VARCHAR(20),
  Format          VARCHAR(30),
  AutoCode        YESNO,
  DateField       VARCHAR(50),
  ParentPath      VARCHAR(100),
  RptFileName     VARCHAR(100),
  Rows            INTEGER,
  Cols            INTEGER,
  RowHeight       INTEGER,
  ColWidth        INTEGER,
  lblWidth        INTEGER,
  SpaceColWidth   INTEGER,
  SpaceRowHeight  INTEGER
);
CREATE INDEX ix_OrderList_OrderType ON OrderList (OrderType);
CREATE INDEX ix_OrderList_SoftID ON OrderList (SoftID, ID);

-- Header fields of a bill type: the columns of DBTblField plus OrderType.
CREATE TABLE OrderField (
  ID           INTEGER PRIMARY KEY,
  ObjID        INTEGER,
  OrderType    INTEGER,
  GridType     INTEGER,
  Row          INTEGER,
  Col          INTEGER,
  RowCount     INTEGER,
  ColCount     INTEGER,
  Title        VARCHAR(50),
  Field        VARCHAR(60),
  Code         VARCHAR(50),
  Style        INTEGER,
  HasButton    INTEGER,
  DataType     INTEGER,
  DataFormat   INTEGER,
  IsLocked     INTEGER,
  "NotNull"    INTEGER,
  CmbStyle     INTEGER,
  IsMultiLine  INTEGER
);
CREATE INDEX ix_OrderField_Obj ON OrderField (ObjID, Row, Col);

-- The header and finder fields of a bill type with the panel geometry of its type.
CREATE VIEW OrderListField AS
SELECT F.*, L.lblWidth, L.ColWidth, L.RowHeight, L.SpaceColWidth, L.SpaceRowHeight, L.Rows, L.Cols
FROM OrderField AS F INNER JOIN OrderList AS L ON L.ID = F.ObjID;

CREATE TABLE OrderDftRpt (
  ID        INTEGER PRIMARY KEY,
  ObjID     INTEGER,
  FileName  VARCHAR(100),
  OrderNo   INTEGER
);
CREATE INDEX ix_OrderDftRpt_Obj ON OrderDftRpt (ObjID, OrderNo);

-- Grid layouts ---------------------------------------------------------------------------------------

CREATE TABLE GridList (
  GridType     INTEGER PRIMARY KEY,
  TblName      VARCHAR(50),
  ChineseName  VARCHAR(100),
  RowHeight    INTEGER,
  FixRows      INTEGER DEFAULT 1,
  WordWrap     INTEGER,
  SoftID       INTEGER
);
CREATE INDEX ix_GridList_SoftID ON GridList (SoftID);

-- One row per column of a grid type; the database gives ID when a row is added without one.
CREATE TABLE GridDisp (
  ID          COUNTER PRIMARY KEY,
  GridType    INTEGER,
  Key         VARCHAR(50),
  Caption     VARCHAR(100),
  Name        VARCHAR(250),
  Width       INTEGER DEFAULT 1000,
  DataType    INTEGER,
  Alignment   INTEGER,
  Format      VARCHAR(50),
  IsHidden    YESNO,
  OrderNo     INTEGER,
  SqlNo       INTEGER,
  SortMode    VARCHAR(50),
  SQLFlag     INTEGER,
  EditType    VARCHAR(20),
  FlagC       INTEGER,
  DBNotExist  INTEGER
);
CREATE INDEX ix_GridDisp_Type ON GridDisp (GridType, OrderNo);
CREATE UNIQUE INDEX ux_GridDisp_Key ON GridDisp (GridType, Key) WHERE Key IS NOT NULL AND Key <> '';

-- Property tabs --------------------------------------------------------------------------------------

CREATE TABLE TabPropM (
  ID              INTEGER PRIMARY KEY,
  SoftID          INTEGER,
  OrderNo         INTEGER,
  TabCaption      VARCHAR(50),
  TabVisible      YESNO NOT NULL DEFAULT -1,
  TabData         INTEGER,
  GridType        INTEGER,
  GridChild       INTEGER,
  GridChildWidth  INTEGER,
  HasToolBar      YESNO NOT NULL DEFAULT 0,
  ControlType     INTEGER,
  TableName       VARCHAR(50),
  ChildTableName  VARCHAR(50),
  ViewName        VARCHAR(50),
  OrderType       INTEGER,
  SqlFieldList    TEXT
);
CREATE INDEX ix_TabPropM_Soft ON TabPropM (SoftID, OrderNo);

CREATE TABLE TabPropInfo (
  ID              INTEGER PRIMARY KEY,
  SoftID          INTEGER,
  ObjID           INTEGER,
  OrderNo         INTEGER,
  TabCaption      VARCHAR(50),
  TabVisible      YESNO NOT NULL DEFAULT -1,
  TabData         INTEGER,
  GridType        INTEGER,
  GridChild       INTEGER,
  GridChildWidth  INTEGER,
  HasToolBar      YESNO NOT NULL DEFAULT 0,
  ControlType     INTEGER,
  TableName       VARCHAR(50),
  ChildTableName  VARCHAR(50),
  ViewName        VARCHAR(50),
  OrderType       INTEGER,
  SqlFieldList    TEXT
);
CREATE INDEX ix_TabPropInfo_Soft ON TabPropInfo (SoftID, OrderNo);
CREATE INDEX ix_TabPropInfo_Obj ON TabPropInfo (SoftID, ObjID, OrderNo);

-- Reports --------------------------------------------------------------------------------------------

CREATE TABLE AnlyList (
  ID           INTEGER PRIMARY KEY,
  ParentID     INTEGER,
  Code         VARCHAR(50),
  RelKey       TEXT,
  GroupID      INTEGER,
  Name         VARCHAR(100),
  OrderNo      INTEGER,
  IsHide       INTEGER,
  IsTip        INTEGER,
  TipDays      INTEGER,
  RsCount      INTEGER,
  GridType     INTEGER,
  BuildType    INTEGER,
  SqlQuery     TEXT,
  SqlConType   INTEGER,
  DateCode     VARCHAR(50),
  GroupCode    VARCHAR(50),
  RptFileName  VARCHAR(100),
  ChartType    INTEGER,
  ShowXJ       INTEGER,
  ShowZJ       INTEGER,
  TblName      VARCHAR(50),
  tblType      INTEGER,
  ShowPhoto    INTEGER
);
CREATE INDEX ix_AnlyList_Parent ON AnlyList (ParentID, OrderNo);

CREATE TABLE AnlyListEx (
  LIKE AnlyList
);
CREATE INDEX ix_AnlyListEx_Parent ON AnlyListEx (ParentID, OrderNo);

CREATE TABLE AnlyDftRptFile (
  ID        INTEGER PRIMARY KEY,
  ObjID     INTEGER,
  FileName  VARCHAR(100),
  OrderNo   INTEGER
);
CREATE INDEX ix_AnlyDftRptFile_Obj ON AnlyDftRptFile (ObjID, OrderNo);

CREATE TABLE RptList (
  ID        INTEGER PRIMARY KEY,
  ParentID  INTEGER,
  FileName  VARCHAR(100),
  RptType   INTEGER,
  OrderNo   INTEGER
);

-- Command panels -------------------------------------------------------------------------------------

CREATE TABLE ListViewPos (
  ID       INTEGER PRIMARY KEY,
  CurPage  INTEGER,
  No       INTEGER,
  Key      VARCHAR(20),       -- command id + "K"
  Name     VARCHAR(50),
  "Left"   DOUBLE,
  Top      DOUBLE
);
CREATE UNIQUE INDEX ux_ListViewPos_Key ON ListViewPos (CurPage, Key);

CREATE TABLE ListRelViewPos (
  LIKE ListViewPos
);
CREATE UNIQUE INDEX ux_ListRelViewPos_Key ON ListRelViewPos (CurPage, Key);

-- Lists kept in the configuration database ----------------------------------------------------------

-- Countries (ParentID 0) and provinces.
CREATE TABLE AreaGroup (
  ID        INTEGER PRIMARY KEY,
  ParentID  INTEGER,
  Code      VARCHAR(20),
  Name      VARCHAR(50),
  OrderNo   INTEGER
);

-- Cities of a province; the post code is read by position and must stay the first column.
CREATE TABLE AreaCity (
  PostCode  VARCHAR(10),
  ID        INTEGER PRIMARY KEY,
  ObjID     INTEGER,
  City      VARCHAR(50),
  OrderNo   INTEGER
);
CREATE INDEX ix_AreaCity_Obj ON AreaCity (ObjID, OrderNo);
