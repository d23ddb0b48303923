-- Account database: asset cards and everything that happens to an asset (movements, lending, use,
-- maintenance, inspection, transfers, items, vouchers, statistics, depreciation).

-- Asset cards (group table Equip_Group; outline by ParentID). Amount = AmountDJ - AmountHB - AmountCZ - AmountBG.
CREATE TABLE EquipMent (
  ID             INTEGER PRIMARY KEY,
  ParentID       INTEGER,
  OrderNo        INTEGER,
  MarkF          INTEGER,
  Code           VARCHAR(50),
  BarCode        VARCHAR(50),
  GBCode         VARCHAR(50),
  Name           VARCHAR(100),
  SName          VARCHAR(50),
  XHType         VARCHAR(50),
  Factory        VARCHAR(50),
  Unit           VARCHAR(50),
  Vender         VARCHAR(50),
  GroupID        INTEGER,
  GroupName      VARCHAR(100),
  EquipType      VARCHAR(20),
  EquipType1     VARCHAR(50),
  EquipType2     VARCHAR(50),
  EquipAddType   VARCHAR(20),
  LYType         VARCHAR(50),
  AccountType    VARCHAR(50),
  LBSubject      VARCHAR(50),
  SJSubject      VARCHAR(50),
  BuildDate      DATETIME,
  BuyDate        DATETIME,
  BeginDate      DATETIME,
  EmpMan         VARCHAR(50),
  BGMan          VARCHAR(50),
  DepartMent     VARCHAR(50),
  UseDepartMent  VARCHAR(50),
  NewDepartMent  VARCHAR(50),
  UseTeam        VARCHAR(50),
  Address        VARCHAR(100),
  CKName         VARCHAR(100),
  ProjName       VARCHAR(100),
  UseState       VARCHAR(20),
  WXState        VARCHAR(50),
  JYState        VARCHAR(50),
  JYResult       VARCHAR(50),
  JYZSCode       VARCHAR(50),
  WXPeriod       INTEGER,
  EditDate       DATETIME,
  WXDateN        DATETIME,
  BYDateN        DATETIME,
  JYDateL        DATETIME,
  JYDateN        DATETIME,
  JYPeriod       VARCHAR(20),
  DBState        VARCHAR(20),
  DelFlag        INTEGER,
  DelDate        DATETIME,
  DelReason      TEXT,
  Price          MONEY,
  Amount         DOUBLE,
  AmountDJ       DOUBLE,
  AmountIn       DOUBLE,
  AmountOut      DOUBLE,
  AmountInReal   DOUBLE,
  AmountOutReal  DOUBLE,
  AmountKC       DOUBLE,
  AmountBG       DOUBLE,
  AmountCZ       DOUBLE,
  AmountHB       DOUBLE,
  SumP           MONEY,
  ZCIOType       VARCHAR(10),
  IsMain         INTEGER,
  CWFlag         INTEGER,
  CWCode         VARCHAR(50),
  OriginValue    MONEY,
  EndValue       MONEY,
  JRate          DOUBLE,
  UseYears       DOUBLE,
  ZJType         INTEGER,
  ZJMethod       VARCHAR(20),
  DayRent        MONEY,
  LJYZHours      DOUBLE,
  InMoney        MONEY,
  OutMoney       MONEY,
  Remark         TEXT,
  Remark2        TEXT,
  EmCust1        VARCHAR(100),
  BillMan        VARCHAR(50),
  BillDate       DATETIME DEFAULT CURRENT_TIMESTAMP,
  AuthStatus     VARCHAR(20) DEFAULT '未提交/未通过',
  AuthResult     VARCHAR(20),
  AuthMan        VARCHAR(50),
  AuthDate       DATETIME,
  AuthTime       DATETIME,
  AuthNote       TEXT,
  AuthStepNo     INTEGER,
  AuthStepName   VARCHAR(50),
  NextAuthMan    TEXT,
  AuthEdManList  TEXT,
  AuthManList    TEXT,
  FlowID         INTEGER,
  FlowSDate      DATETIME,
  FlowEDate      DATETIME,
  FlowState      VARCHAR(20),
  FlowCurStep    VARCHAR(50),
  FlowCurNo      INTEGER
);
CREATE UNIQUE INDEX ux_EquipMent_Code ON EquipMent (Code);
CREATE INDEX ix_EquipMent_GroupID ON EquipMent (GroupID);
CREATE INDEX ix_EquipMent_UseDepartMent ON EquipMent (UseDepartMent);
CREATE INDEX ix_EquipMent_ParentID ON EquipMent (ParentID);
CREATE INDEX ix_EquipMent_DelFlag ON EquipMent (DelFlag);

-- Scrapped-asset copies: every column of EquipMent, same ID as the asset.
CREATE TABLE Equip_BF (
  LIKE EquipMent,
  ObjID          INTEGER
);
CREATE INDEX ix_Equip_BF_ObjID ON Equip_BF (ObjID);

-- Scrapping records (header): DelFlag asks to remove the scrapped assets from the asset table once their
-- scrapping data are filed in Equip_BF.
CREATE TABLE Equip_BFM (
  ID          INTEGER PRIMARY KEY,
  ObjID       INTEGER,
  Code        VARCHAR(50),
  Name        VARCHAR(100),
  OrderNo     INTEGER,
  MarkF       INTEGER,
  BillMan     VARCHAR(50),
  BillDate    DATETIME DEFAULT CURRENT_TIMESTAMP,
  Remark      TEXT,
  DelFlag     INTEGER,
  DepartMent  VARCHAR(50),
  EmpMan      VARCHAR(50)
);

-- Assets of a scrapping record (PID = Equip_BFM.ID).
CREATE TABLE Equip_BFD (
  ID         INTEGER PRIMARY KEY,
  PID        INTEGER,
  ObjID      INTEGER,
  Code       VARCHAR(50),
  Name       VARCHAR(100),
  UseState   VARCHAR(20),
  DelReason  TEXT
);
CREATE INDEX ix_Equip_BFD_PID ON Equip_BFD (PID);
CREATE INDEX ix_Equip_BFD_ObjID ON Equip_BFD (ObjID);

-- Routine maintenance of an asset.
CREATE TABLE Equip_BY (
  ID       INTEGER PRIMARY KEY,
  ObjID    INTEGER,
  BYDateN  DATETIME,
  BYType   VARCHAR(10),
  Remark   TEXT
);
CREATE INDEX ix_Equip_BY_ObjID ON Equip_BY (ObjID);

-- Split proposals of an asset.
CREATE TABLE Equip_CF (
  ID           INTEGER PRIMARY KEY,
  ObjID        INTEGER,
  Code         VARCHAR(50),
  Amount       DOUBLE,
  Price        MONEY,
  SumP         MONEY,
  OriginValue  MONEY,
  EndValue     MONEY,
  JRate        DOUBLE
);
CREATE INDEX ix_Equip_CF_ObjID ON Equip_CF (ObjID);

-- Approval steps of a transfer (ObjID = Equip_DBM.ID).
CREATE TABLE Equip_DBAuth (
  ID           INTEGER PRIMARY KEY,
  ObjID        INTEGER,
  FlowCurNo    INTEGER,
  FlowState    VARCHAR(20),
  FlowCurStep  VARCHAR(50),
  AuthResult   VARCHAR(20),
  AuthManList  TEXT,
  Code         VARCHAR(50),
  Name         VARCHAR(100),
  OrderNo      INTEGER,
  MarkF        INTEGER,
  BillMan      VARCHAR(50),
  BillDate     DATETIME DEFAULT CURRENT_TIMESTAMP,
  Remark       TEXT
);
CREATE INDEX ix_Equip_DBAuth_ObjID ON Equip_DBAuth (ObjID);

-- Department transfers of an asset.
CREATE TABLE Equip_DBGL (
  ID             INTEGER PRIMARY KEY,
  ObjID          INTEGER,
  Code           VARCHAR(50),
  Name           VARCHAR(100),
  OrderNo        INTEGER,
  MarkF          INTEGER,
  BillMan        VARCHAR(50),
  BillDate       DATETIME DEFAULT CURRENT_TIMESTAMP,
  Remark         TEXT,
  DBDate         DATETIME,
  NewDepartment  VARCHAR(50),
  NewAddress     VARCHAR(50),
  NewEmpMan      VARCHAR(50)
);
CREATE INDEX ix_Equip_DBGL_ObjID ON Equip_DBGL (ObjID);

-- Transfer records (header).
CREATE TABLE Equip_DBM (
  ID             INTEGER PRIMARY KEY,
  ObjID          INTEGER,
  Code           VARCHAR(50),
  Name           VARCHAR(100),
  OrderNo        INTEGER,
  MarkF          INTEGER,
  BillMan        VARCHAR(50),
  BillDate       DATETIME DEFAULT CURRENT_TIMESTAMP,
  Remark         TEXT,
  GroupID        INTEGER,
  NewDepartMent  VARCHAR(50),
  NewBGMan       VARCHAR(50),
  OldDepartMent  VARCHAR(50),
  OldEmpMan      VARCHAR(50),
  OldAddress     VARCHAR(100),
  OldTeam        VARCHAR(50),
  DBState        VARCHAR(20),
  AuthStatus     VARCHAR(20) DEFAULT '未提交/未通过',
  AuthResult     VARCHAR(20),
  AuthMan        VARCHAR(50),
  AuthDate       DATETIME,
  AuthTime       DATETIME,
  AuthNote       TEXT,
  AuthStepNo     INTEGER,
  AuthStepName   VARCHAR(50),
  NextAuthMan    TEXT,
  AuthEdManList  TEXT,
  AuthManList    TEXT,
  FlowID         INTEGER,
  FlowSDate      DATETIME,
  FlowEDate      DATETIME,
  FlowState      VARCHAR(20),
  FlowCurStep    VARCHAR(50),
  FlowCurNo      INTEGER
);
CREATE INDEX ix_Equip_DBM_GroupID ON Equip_DBM (GroupID);

-- Assets of a transfer record (PID = Equip_DBM.ID).
CREATE TABLE Equip_DBD (
  ID        INTEGER PRIMARY KEY,
  PID       INTEGER,
  ObjID     INTEGER,
  Code      VARCHAR(50),
  Name      VARCHAR(100),
  Amount    DOUBLE,
  AmountEx  DOUBLE
);
CREATE INDEX ix_Equip_DBD_PID ON Equip_DBD (PID);
CREATE INDEX ix_Equip_DBD_ObjID ON Equip_DBD (ObjID);

-- Items and disposal rows of an asset (PID = the record, ObjID = the asset).
CREATE TABLE Equip_FS (
  ID             INTEGER PRIMARY KEY,
  ObjID          INTEGER,
  Code           VARCHAR(50),
  Name           VARCHAR(100),
  OrderNo        INTEGER,
  MarkF          INTEGER,
  BillMan        VARCHAR(50),
  BillDate       DATETIME DEFAULT CURRENT_TIMESTAMP,
  Remark         TEXT,
  PID            INTEGER,
  AmountEx       DOUBLE,
  Price          MONEY,
  SumP           MONEY,
  ZCIOType       VARCHAR(10),
  CWCode         VARCHAR(50),
  CWFlag         INTEGER,
  DepartMent     VARCHAR(50),
  UseDepartMent  VARCHAR(50),
  LBSubject      VARCHAR(50),
  AccountType    VARCHAR(50),
  EquipAddType   VARCHAR(50),
  LYType         VARCHAR(50),
  AuthStatus     VARCHAR(20) DEFAULT '未提交/未通过',
  AuthResult     VARCHAR(20),
  AuthMan        VARCHAR(50),
  AuthDate       DATETIME,
  AuthTime       DATETIME,
  AuthNote       TEXT,
  AuthStepNo     INTEGER,
  AuthStepName   VARCHAR(50),
  NextAuthMan    TEXT,
  AuthEdManList  TEXT,
  AuthManList    TEXT,
  FlowID         INTEGER,
  FlowSDate      DATETIME,
  FlowEDate      DATETIME,
  FlowState      VARCHAR(20),
  FlowCurStep    VARCHAR(50),
  FlowCurNo      INTEGER
);
CREATE INDEX ix_Equip_FS_ObjID ON Equip_FS (ObjID);
CREATE INDEX ix_Equip_FS_PID ON Equip_FS (PID);

-- Cost entries per asset (FYLY: 维修费, 燃油费, 费用分摊, 折旧费).
CREATE TABLE Equip_FY (
  ID      INTEGER PRIMARY KEY,
  ObjID   INTEGER,
  PID     INTEGER,
  WXID    INTEGER,
  RYID    INTEGER,
  ZJID    INTEGER,
  TJDate  DATETIME,
  FYLY    VARCHAR(20),
  WXF     MONEY,
  RANYOU  MONEY,
  RYFY    MONEY,
  GPSF    MONEY,
  WXJJF   MONEY,
  ZJF     MONEY,
  IOType  INTEGER,
  Remark  TEXT
);
CREATE INDEX ix_Equip_FY_ObjID ON Equip_FY (ObjID);
CREATE INDEX ix_Equip_FY_PID ON Equip_FY (PID);
CREATE INDEX ix_Equip_FY_ZJID ON Equip_FY (ZJID);

-- Cost allocations.
CREATE TABLE Equip_FYM (
  ID        INTEGER PRIMARY KEY,
  ObjID     INTEGER,
  Code      VARCHAR(50),
  Name      VARCHAR(100),
  OrderNo   INTEGER,
  MarkF     INTEGER,
  BillMan   VARCHAR(50),
  BillDate  DATETIME DEFAULT CURRENT_TIMESTAMP,
  Remark    TEXT,
  PID       INTEGER,
  TJDate    DATETIME,
  RYFY      MONEY,
  GPSF      MONEY,
  WXJJF     MONEY
);

-- Asset groups (group table).
CREATE TABLE Equip_Group (
  LIKE GroupTable
);
CREATE INDEX ix_Equip_Group_ParentID_OrderNo ON Equip_Group (ParentID, OrderNo);

-- Lending and return movements of an asset (借出 = lent, 归还 = returned).
CREATE TABLE Equip_IO (
  ID        INTEGER PRIMARY KEY,
  ObjID     INTEGER,
  ZCIOType  VARCHAR(10),
  JCDate    DATETIME,
  SumRent   MONEY,
  EmpMan    VARCHAR(50),
  Remark    TEXT
);
CREATE INDEX ix_Equip_IO_ObjID_JCDate ON Equip_IO (ObjID, JCDate);

-- Issue and return records (header).
CREATE TABLE Equip_IOM (
  ID             INTEGER PRIMARY KEY,
  ObjID          INTEGER,
  Code           VARCHAR(50),
  Name           VARCHAR(100),
  OrderNo        INTEGER,
  MarkF          INTEGER,
  BillMan        VARCHAR(50),
  BillDate       DATETIME DEFAULT CURRENT_TIMESTAMP,
  Remark         TEXT,
  ZCIOType       VARCHAR(10),
  ProjName       VARCHAR(100),
  EmpMan         VARCHAR(50),
  DepartMent     VARCHAR(50),
  AuthStatus     VARCHAR(20) DEFAULT '未提交/未通过',
  AuthResult     VARCHAR(20),
  AuthMan        VARCHAR(50),
  AuthDate       DATETIME,
  AuthTime       DATETIME,
  AuthNote       TEXT,
  AuthStepNo     INTEGER,
  AuthStepName   VARCHAR(50),
  NextAuthMan    TEXT,
  AuthEdManList  TEXT,
  AuthManList    TEXT,
  FlowID         INTEGER,
  FlowSDate      DATETIME,
  FlowEDate      DATETIME,
  FlowState      VARCHAR(20),
  FlowCurStep    VARCHAR(50),
  FlowCurNo      INTEGER
);

-- Assets of an issue or return record.
CREATE TABLE Equip_IOD (
  ID        INTEGER PRIMARY KEY,
  PID       INTEGER,
  ObjID     INTEGER,
  IOState   VARCHAR(20),
  AmountEx  DOUBLE,
  BillDate  DATETIME
);
CREATE INDEX ix_Equip_IOD_PID ON Equip_IOD (PID);
CREATE INDEX ix_Equip_IOD_ObjID ON Equip_IOD (ObjID);

-- Inspection plans of an asset.
CREATE TABLE Equip_JYJH (
  ID          INTEGER PRIMARY KEY,
  ObjID       INTEGER,
  Code        VARCHAR(50),
  Name        VARCHAR(100),
  OrderNo     INTEGER,
  MarkF       INTEGER,
  BillMan     VARCHAR(50),
  BillDate    DATETIME DEFAULT CURRENT_TIMESTAMP,
  Remark      TEXT,
  JHType      INTEGER,
  JHState     INTEGER,
  Period      DOUBLE,
  PeriodUnit  VARCHAR(10),
  DateL       DATETIME,
  DateN       DATETIME
);
CREATE INDEX ix_Equip_JYJH_ObjID ON Equip_JYJH (ObjID);

-- Maintenance plans of an asset.
CREATE TABLE Equip_WXJH (
  LIKE Equip_JYJH
);
CREATE INDEX ix_Equip_WXJH_ObjID ON Equip_WXJH (ObjID);

-- Inspection records (header).
CREATE TABLE Equip_JYJLM (
  ID        INTEGER PRIMARY KEY,
  ObjID     INTEGER,
  Code      VARCHAR(50),
  Name      VARCHAR(100),
  OrderNo   INTEGER,
  MarkF     INTEGER,
  BillMan   VARCHAR(50),
  BillDate  DATETIME DEFAULT CURRENT_TIMESTAMP,
  Remark    TEXT,
  JYDate    DATETIME,
  JYState   VARCHAR(50),
  RelID     INTEGER
);

-- Assets of an inspection record (RelID = plan).
CREATE TABLE Equip_JYJLD (
  ID        INTEGER PRIMARY KEY,
  PID       INTEGER,
  ObjID     INTEGER,
  RelID     INTEGER,
  ZSCode    VARCHAR(50),
  JYResult  VARCHAR(50),
  JYCost    MONEY,
  JYMD      VARCHAR(100),
  JYDate    DATETIME
);
CREATE INDEX ix_Equip_JYJLD_PID ON Equip_JYJLD (PID);
CREATE INDEX ix_Equip_JYJLD_ObjID ON Equip_JYJLD (ObjID);

-- Fund subjects (outline).
CREATE TABLE Equip_LBSubject (
  ID        INTEGER PRIMARY KEY,
  ParentID  INTEGER,
  Code      VARCHAR(50),
  Name      VARCHAR(100),
  OrderNo   INTEGER
);
CREATE INDEX ix_Equip_LBSubject_ParentID_OrderNo ON Equip_LBSubject (ParentID, OrderNo);

-- Asset vouchers; the decimal text of ID is the voucher serial.
CREATE TABLE Equip_LSM (
  ID                COUNTER PRIMARY KEY,
  CWCode            VARCHAR(50),
  DBID              INTEGER,
  tblName           VARCHAR(50),
  ObjIDList         TEXT,
  OrderCaption      VARCHAR(50),
  BillMan           VARCHAR(50),
  BillDate          DATETIME DEFAULT CURRENT_TIMESTAMP,
  TotalPrice        MONEY,
  TotalAmount       DOUBLE,
  TotalPrice1       MONEY,
  TotalPrice2       MONEY,
  TotalPrice11      MONEY,
  TotalPrice12      MONEY,
  TotalPrice21      MONEY,
  TotalPrice22      MONEY,
  EquipAddType      VARCHAR(50),
  LYType            VARCHAR(50),
  DepartMent        VARCHAR(50),
  UseDepartMent     VARCHAR(50),
  AccountType       VARCHAR(50),
  LBSubject         VARCHAR(50),
  OldDepartMent     VARCHAR(50),
  OldUseDepartMent  VARCHAR(50),
  AuthStatus        VARCHAR(20)
);
CREATE INDEX ix_Equip_LSM_CWCode ON Equip_LSM (CWCode);

-- Asset items (BarCode = card code + 001, 002 ...).
CREATE TABLE Equip_MX (
  ID       INTEGER PRIMARY KEY,
  ObjID    INTEGER,
  Code     VARCHAR(50),
  BarCode  VARCHAR(50),
  Address  VARCHAR(100),
  CKName   VARCHAR(50),
  Amount   DOUBLE DEFAULT 1,
  LYType   VARCHAR(20),
  DBState  VARCHAR(20),
  Remark   TEXT
);
CREATE INDEX ix_Equip_MX_ObjID ON Equip_MX (ObjID);

-- Fuel records.
CREATE TABLE Equip_RY (
  ID        INTEGER PRIMARY KEY,
  ObjID     INTEGER,
  Code      VARCHAR(50),
  Name      VARCHAR(100),
  OrderNo   INTEGER,
  MarkF     INTEGER,
  BillMan   VARCHAR(50),
  BillDate  DATETIME DEFAULT CURRENT_TIMESTAMP,
  Remark    TEXT,
  JYDate    DATETIME,
  SumP      MONEY,
  Amount    DOUBLE
);
CREATE INDEX ix_Equip_RY_ObjID ON Equip_RY (ObjID);

-- Use records (header).
CREATE TABLE Equip_SYM (
  ID           INTEGER PRIMARY KEY,
  ObjID        INTEGER,
  Code         VARCHAR(50),
  Name         VARCHAR(100),
  OrderNo      INTEGER,
  MarkF        INTEGER,
  BillMan      VARCHAR(50),
  BillDate     DATETIME DEFAULT CURRENT_TIMESTAMP,
  Remark       TEXT,
  SYBeginDate  DATETIME,
  SYEndDate    DATETIME,
  EmpMan       VARCHAR(50)
);

-- Assets of a use record (hours and days written by the record).
CREATE TABLE Equip_SYD (
  ID        INTEGER PRIMARY KEY,
  PID       INTEGER,
  ObjID     INTEGER,
  AmountEx  DOUBLE,
  DateL     DATETIME,
  DateN     DATETIME,
  Period    DOUBLE,
  SumHours  DOUBLE,
  SYDays    DOUBLE,
  LYDays    DOUBLE
);
CREATE INDEX ix_Equip_SYD_PID ON Equip_SYD (PID);
CREATE INDEX ix_Equip_SYD_ObjID ON Equip_SYD (ObjID);

-- Monthly statistics per asset (TJDate = "yyyy-MM-01").
CREATE TABLE Equip_TJD (
  ID        INTEGER PRIMARY KEY,
  ObjID     INTEGER,
  TJYear    INTEGER,
  TJMonth   INTEGER,
  TJSeason  INTEGER,
  TJDate    DATETIME,
  ZDDays    DOUBLE,
  WHDays    DOUBLE,
  CKDays    DOUBLE,
  SYDays    DOUBLE,
  LYDays    DOUBLE,
  XCGZDays  DOUBLE,
  XCWHDays  DOUBLE,
  XCLYDays  DOUBLE,
  YZHours   DOUBLE
);
CREATE UNIQUE INDEX ux_Equip_TJD_ObjID_TJYear ON Equip_TJD (ObjID, TJYear, TJMonth);

-- Quarterly statistics per asset (C1..C3 = the months of the quarter).
CREATE TABLE Equip_TJS (
  ID         INTEGER PRIMARY KEY,
  ObjID      INTEGER,
  TJYear     INTEGER,
  TJSeason   INTEGER,
  TJDate     VARCHAR(10),
  ZDDays     DOUBLE,
  WHDays     DOUBLE,
  WHDays1    DOUBLE,
  WHDays2    DOUBLE,
  WHDays3    DOUBLE,
  CKDays     DOUBLE,
  CKDays1    DOUBLE,
  CKDays2    DOUBLE,
  CKDays3    DOUBLE,
  SYDays     DOUBLE,
  SYDays1    DOUBLE,
  SYDays2    DOUBLE,
  SYDays3    DOUBLE,
  YZHours    DOUBLE,
  YZHours1   DOUBLE,
  YZHours2   DOUBLE,
  YZHours3   DOUBLE,
  XCLYDays   DOUBLE,
  XCLYDays1  DOUBLE,
  XCLYDays2  DOUBLE,
  XCLYDays3  DOUBLE,
  XCGZDays   DOUBLE,
  XCGZDays1  DOUBLE,
  XCGZDays2  DOUBLE,
  XCGZDays3  DOUBLE,
  XCWHDays   DOUBLE,
  XCWHDays1  DOUBLE,
  XCWHDays2  DOUBLE,
  XCWHDays3  DOUBLE,
  LYDays     DOUBLE,
  LYDays1    DOUBLE,
  LYDays2    DOUBLE,
  LYDays3    DOUBLE
);
CREATE UNIQUE INDEX ux_Equip_TJS_ObjID_TJYear ON Equip_TJS (ObjID, TJYear, TJSeason);

-- Yearly statistics per asset (C1..C4 = the quarters).
CREATE TABLE Equip_TJY (
  ID         INTEGER PRIMARY KEY,
  ObjID      INTEGER,
  TJYear     INTEGER,
  ZDDays     DOUBLE,
  WHDays     DOUBLE,
  WHDays1    DOUBLE,
  WHDays2    DOUBLE,
  WHDays3    DOUBLE,
  WHDays4    DOUBLE,
  CKDays     DOUBLE,
  CKDays1    DOUBLE,
  CKDays2    DOUBLE,
  CKDays3    DOUBLE,
  CKDays4    DOUBLE,
  SYDays     DOUBLE,
  SYDays1    DOUBLE,
  SYDays2    DOUBLE,
  SYDays3    DOUBLE,
  SYDays4    DOUBLE,
  YZHours    DOUBLE,
  YZHours1   DOUBLE,
  YZHours2   DOUBLE,
  YZHours3   DOUBLE,
  YZHours4   DOUBLE,
  XCLYDays   DOUBLE,
  XCLYDays1  DOUBLE,
  XCLYDays2  DOUBLE,
  XCLYDays3  DOUBLE,
  XCLYDays4  DOUBLE,
  XCGZDays   DOUBLE,
  XCGZDays1  DOUBLE,
  XCGZDays2  DOUBLE,
  XCGZDays3  DOUBLE,
  XCGZDays4  DOUBLE,
  XCWHDays   DOUBLE,
  XCWHDays1  DOUBLE,
  XCWHDays2  DOUBLE,
  XCWHDays3  DOUBLE,
  XCWHDays4  DOUBLE,
  LYDays     DOUBLE,
  LYDays1    DOUBLE,
  LYDays2    DOUBLE,
  LYDays3    DOUBLE,
  LYDays4    DOUBLE
);
CREATE UNIQUE INDEX ux_Equip_TJY_ObjID_TJYear ON Equip_TJY (ObjID, TJYear);

-- Equipment sub-types (rows with Data <> 1 are listed).
CREATE TABLE Equip_TypeX (
  ID         INTEGER PRIMARY KEY,
  EquipType  VARCHAR(20),
  Code       VARCHAR(50),
  Name       VARCHAR(100),
  Data       INTEGER,
  OrderNo    INTEGER
);

-- Maintenance and repair records (WXCorpType 0 = own repair: spares become a requisition).
CREATE TABLE Equip_WX (
  ID             INTEGER PRIMARY KEY,
  ObjID          INTEGER,
  Code           VARCHAR(50),
  Name           VARCHAR(100),
  OrderNo        INTEGER,
  MarkF          INTEGER,
  BillMan        VARCHAR(50),
  BillDate       DATETIME DEFAULT CURRENT_TIMESTAMP,
  Remark         TEXT,
  BillCode       VARCHAR(50),
  WXDate         DATETIME,
  WXEndDate      DATETIME,
  WXState        VARCHAR(20),
  WXType         VARCHAR(20),
  BYType         VARCHAR(10),
  WXCorpType     INTEGER,
  RelID          INTEGER,
  TotalPrice     MONEY,
  WXRGF          MONEY,
  WXJXF          MONEY,
  PZMan          VARCHAR(50),
  SendDate       DATETIME,
  ReqMan         VARCHAR(50),
  JHEndDate      DATETIME,
  WXCust1        VARCHAR(100),
  WXCust3        VARCHAR(100),
  AuthStatus     VARCHAR(20) DEFAULT '未提交/未通过',
  AuthResult     VARCHAR(20),
  AuthMan        VARCHAR(50),
  AuthDate       DATETIME,
  AuthTime       DATETIME,
  AuthNote       TEXT,
  AuthStepNo     INTEGER,
  AuthStepName   VARCHAR(50),
  NextAuthMan    TEXT,
  AuthEdManList  TEXT,
  AuthManList    TEXT,
  FlowID         INTEGER,
  FlowSDate      DATETIME,
  FlowEDate      DATETIME,
  FlowState      VARCHAR(20),
  FlowCurStep    VARCHAR(50),
  FlowCurNo      INTEGER
);
CREATE INDEX ix_Equip_WX_ObjID ON Equip_WX (ObjID);

-- Spare-part lines of a repair (goods-line columns; EditFlag 0 = not yet issued).
CREATE TABLE Equip_WXD (
  LIKE GoodsLine,
  PID           INTEGER
);
CREATE INDEX ix_Equip_WXD_PID ON Equip_WXD (PID);

-- Acceptance records.
CREATE TABLE Equip_YSGL (
  ID           INTEGER PRIMARY KEY,
  ObjID        INTEGER,
  Code         VARCHAR(50),
  Name         VARCHAR(100),
  OrderNo      INTEGER,
  MarkF        INTEGER,
  BillMan      VARCHAR(50),
  BillDate     DATETIME DEFAULT CURRENT_TIMESTAMP,
  Remark       TEXT,
  Amount       DOUBLE,
  Price        MONEY,
  SumP         MONEY,
  OriginValue  MONEY,
  EndValue     MONEY,
  JRate        DOUBLE,
  YSDate       DATETIME
);
CREATE INDEX ix_Equip_YSGL_ObjID ON Equip_YSGL (ObjID);

-- Running records (Period in hours; BY1, BY2 = maintenance bill codes).
CREATE TABLE Equip_YX (
  ID         INTEGER PRIMARY KEY,
  ObjID      INTEGER,
  Code       VARCHAR(50),
  Name       VARCHAR(100),
  OrderNo    INTEGER,
  MarkF      INTEGER,
  BillMan    VARCHAR(50),
  BillDate   DATETIME DEFAULT CURRENT_TIMESTAMP,
  Remark     TEXT,
  DateL      DATETIME,
  DateN      DATETIME,
  Period     DOUBLE,
  BY1        VARCHAR(50),
  BY2        VARCHAR(50),
  YZHours    DOUBLE,
  XCLYDays   DOUBLE,
  LJYZHours  DOUBLE,
  WXState    VARCHAR(20),
  UseState   VARCHAR(20)
);
CREATE INDEX ix_Equip_YX_ObjID ON Equip_YX (ObjID);

-- Asset changes.
CREATE TABLE Equip_ZCBG (
  ID                INTEGER PRIMARY KEY,
  ObjID             INTEGER,
  Code              VARCHAR(50),
  Name              VARCHAR(100),
  OrderNo           INTEGER,
  MarkF             INTEGER,
  BillMan           VARCHAR(50),
  BillDate          DATETIME DEFAULT CURRENT_TIMESTAMP,
  Remark            TEXT,
  PID               INTEGER,
  AmountEx          DOUBLE,
  Price             MONEY,
  SumP              MONEY,
  ZCIOType          VARCHAR(10),
  CWCode            VARCHAR(50),
  CWFlag            INTEGER,
  DepartMent        VARCHAR(50),
  UseDepartMent     VARCHAR(50),
  LBSubject         VARCHAR(50),
  AccountType       VARCHAR(50),
  EquipAddType      VARCHAR(50),
  LYType            VARCHAR(50),
  MXList            TEXT,
  InCK              VARCHAR(50),
  OutCK             VARCHAR(50),
  Address           VARCHAR(100),
  EquipType         VARCHAR(50),
  BGMan             VARCHAR(50),
  OldDepartMent     VARCHAR(50),
  OldUseDepartMent  VARCHAR(50),
  AuthStatus        VARCHAR(20) DEFAULT '未提交/未通过',
  AuthResult        VARCHAR(20),
  AuthMan           VARCHAR(50),
  AuthDate          DATETIME,
  AuthTime          DATETIME,
  AuthNote          TEXT,
  AuthStepNo        INTEGER,
  AuthStepName      VARCHAR(50),
  NextAuthMan       TEXT,
  AuthEdManList     TEXT,
  AuthManList       TEXT,
  FlowID            INTEGER,
  FlowSDate         DATETIME,
  FlowEDate         DATETIME,
  FlowState         VARCHAR(20),
  FlowCurStep       VARCHAR(50),
  FlowCurNo         INTEGER
);
CREATE INDEX ix_Equip_ZCBG_ObjID ON Equip_ZCBG (ObjID);

-- Asset disposals (BJMoney = proceeds).
CREATE TABLE Equip_ZCCZ (
  ID             INTEGER PRIMARY KEY,
  ObjID          INTEGER,
  Code           VARCHAR(50),
  Name           VARCHAR(100),
  OrderNo        INTEGER,
  MarkF          INTEGER,
  BillMan        VARCHAR(50),
  BillDate       DATETIME DEFAULT CURRENT_TIMESTAMP,
  Remark         TEXT,
  PID            INTEGER,
  AmountEx       DOUBLE,
  Price          MONEY,
  SumP           MONEY,
  ZCIOType       VARCHAR(10),
  CWCode         VARCHAR(50),
  CWFlag         INTEGER,
  DepartMent     VARCHAR(50),
  UseDepartMent  VARCHAR(50),
  LBSubject      VARCHAR(50),
  AccountType    VARCHAR(50),
  EquipAddType   VARCHAR(50),
  LYType         VARCHAR(50),
  MXList         TEXT,
  InCK           VARCHAR(50),
  OutCK          VARCHAR(50),
  Address        VARCHAR(100),
  EquipType      VARCHAR(50),
  BGMan          VARCHAR(50),
  BJMoney        MONEY,
  AuthStatus     VARCHAR(20) DEFAULT '未提交/未通过',
  AuthResult     VARCHAR(20),
  AuthMan        VARCHAR(50),
  AuthDate       DATETIME,
  AuthTime       DATETIME,
  AuthNote       TEXT,
  AuthStepNo     INTEGER,
  AuthStepName   VARCHAR(50),
  NextAuthMan    TEXT,
  AuthEdManList  TEXT,
  AuthManList    TEXT,
  FlowID         INTEGER,
  FlowSDate      DATETIME,
  FlowEDate      DATETIME,
  FlowState      VARCHAR(20),
  FlowCurStep    VARCHAR(50),
  FlowCurNo      INTEGER
);
CREATE INDEX ix_Equip_ZCCZ_ObjID ON Equip_ZCCZ (ObjID);

-- Asset in and out records (ZCIOType 入库, 出库, 直接领用; MXList = Equip_MX ids).
CREATE TABLE Equip_ZCIO (
  ID             INTEGER PRIMARY KEY,
  ObjID          INTEGER,
  Code           VARCHAR(50),
  Name           VARCHAR(100),
  OrderNo        INTEGER,
  MarkF          INTEGER,
  BillMan        VARCHAR(50),
  BillDate       DATETIME DEFAULT CURRENT_TIMESTAMP,
  Remark         TEXT,
  PID            INTEGER,
  AmountEx       DOUBLE,
  Price          MONEY,
  SumP           MONEY,
  ZCIOType       VARCHAR(10),
  CWCode         VARCHAR(50),
  CWFlag         INTEGER,
  DepartMent     VARCHAR(50),
  UseDepartMent  VARCHAR(50),
  LBSubject      VARCHAR(50),
  AccountType    VARCHAR(50),
  EquipAddType   VARCHAR(50),
  LYType         VARCHAR(50),
  MXList         TEXT,
  InCK           VARCHAR(50),
  OutCK          VARCHAR(50),
  Address        VARCHAR(100),
  EquipType      VARCHAR(50),
  BGMan          VARCHAR(50),
  AuthStatus     VARCHAR(20) DEFAULT '未提交/未通过',
  AuthResult     VARCHAR(20),
  AuthMan        VARCHAR(50),
  AuthDate       DATETIME,
  AuthTime       DATETIME,
  AuthNote       TEXT,
  AuthStepNo     INTEGER,
  AuthStepName   VARCHAR(50),
  NextAuthMan    TEXT,
  AuthEdManList  TEXT,
  AuthManList    TEXT,
  FlowID         INTEGER,
  FlowSDate      DATETIME,
  FlowEDate      DATETIME,
  FlowState      VARCHAR(20),
  FlowCurStep    VARCHAR(50),
  FlowCurNo      INTEGER
);
CREATE INDEX ix_Equip_ZCIO_ObjID ON Equip_ZCIO (ObjID);

-- Hand-over of assets between people.
CREATE TABLE Equip_ZCJJ (
  ID          INTEGER PRIMARY KEY,
  ObjID       INTEGER,
  Code        VARCHAR(50),
  Name        VARCHAR(100),
  OrderNo     INTEGER,
  MarkF       INTEGER,
  BillMan     VARCHAR(50),
  BillDate    DATETIME DEFAULT CURRENT_TIMESTAMP,
  Remark      TEXT,
  NewBillMan  VARCHAR(50),
  OldBillMan  VARCHAR(50),
  NewBGMan    VARCHAR(50),
  OldBGMan    VARCHAR(50)
);

-- Depreciation runs (one per month; a repeated run reuses the row).
CREATE TABLE Equip_ZJB (
  ID        INTEGER PRIMARY KEY,
  ZJYear    INTEGER,
  ZJMonth   INTEGER,
  ZJDate    DATETIME,
  BillDate  DATETIME,
  BillMan   VARCHAR(50)
);
CREATE UNIQUE INDEX ux_Equip_ZJB_ZJYear_ZJMonth ON Equip_ZJB (ZJYear, ZJMonth);

-- One line per asset per depreciation run; new ids are always larger than earlier ones.
CREATE TABLE Equip_ZJDetail (
  ID             COUNTER PRIMARY KEY,
  PID            INTEGER,
  ObjID          INTEGER,
  Code           VARCHAR(50),
  Name           VARCHAR(100),
  OriginValue    MONEY,
  EndValue       MONEY,
  UseYears       DOUBLE,
  JRate          DOUBLE,
  ZJType         INTEGER,
  ZJMethod       VARCHAR(20),
  BeginDate      DATETIME,
  DelFlag        INTEGER,
  DelDate        DATETIME,
  ZJDate         VARCHAR(20),
  ZJYear         INTEGER,
  ZJMonth        INTEGER,
  SYYears        DOUBLE,
  SYMonths       DOUBLE,
  CurMonthZJVal  MONEY,
  CurVal         MONEY,
  LjZjVal        MONEY,
  CurYearZJVal   MONEY
);
CREATE INDEX ix_Equip_ZJDetail_PID ON Equip_ZJDetail (PID);
CREATE INDEX ix_Equip_ZJDetail_ObjID_ZJYear ON Equip_ZJDetail (ObjID, ZJYear, ZJMonth);

-- Pictures and attachments of asset cards (attachment layout).
CREATE TABLE EquipMentImg (
  LIKE Attachment
);
CREATE INDEX ix_EquipMentImg_ObjID_OrderNo ON EquipMentImg (ObjID, OrderNo);

-- Asset stock-takes (header).
CREATE TABLE Equip_PDM (
  ID             INTEGER PRIMARY KEY,
  ObjID          INTEGER,
  Code           VARCHAR(50),
  Name           VARCHAR(100),
  OrderNo        INTEGER,
  MarkF          INTEGER,
  BillMan        VARCHAR(50),
  BillDate       DATETIME DEFAULT CURRENT_TIMESTAMP,
  Remark         TEXT,
  PDDate         DATETIME,
  DepartMent     VARCHAR(50),
  CKName         VARCHAR(50),
  Address        VARCHAR(100),
  AuthStatus     VARCHAR(20) DEFAULT '未提交/未通过',
  AuthResult     VARCHAR(20),
  AuthMan        VARCHAR(50),
  AuthDate       DATETIME,
  AuthTime       DATETIME,
  AuthNote       TEXT,
  AuthStepNo     INTEGER,
  AuthStepName   VARCHAR(50),
  NextAuthMan    TEXT,
  AuthEdManList  TEXT,
  AuthManList    TEXT,
  FlowID         INTEGER,
  FlowSDate      DATETIME,
  FlowEDate      DATETIME,
  FlowState      VARCHAR(20),
  FlowCurStep    VARCHAR(50),
  FlowCurNo      INTEGER
);

-- Assets of a stock-take (Amount = book, PDAmount = counted).
CREATE TABLE Equip_PDD (
  ID             INTEGER PRIMARY KEY,
  PID            INTEGER,
  ObjID          INTEGER,
  Code           VARCHAR(50),
  Name           VARCHAR(100),
  Amount         DOUBLE,
  PDAmount       DOUBLE,
  DiffAmount     DOUBLE,
  UseDepartMent  VARCHAR(50),
  Address        VARCHAR(100),
  UseState       VARCHAR(20),
  Remark         TEXT
);
CREATE INDEX ix_Equip_PDD_PID ON Equip_PDD (PID);
CREATE INDEX ix_Equip_PDD_ObjID ON Equip_PDD (ObjID);

-- Assets with their group (list, pickers, stock-take source).
CREATE VIEW v_EquipMent AS
SELECT G.Code AS GroupCode, G.Name AS GroupName,
       M.ID, M.ParentID, M.OrderNo, M.MarkF, M.Code, M.BarCode, M.GBCode, M.Name, M.SName, M.XHType, M.Factory,
       M.Unit, M.Vender, M.GroupID, M.EquipType, M.EquipType1, M.EquipType2, M.EquipAddType, M.LYType,
       M.AccountType, M.LBSubject, M.SJSubject, M.BuildDate, M.BuyDate, M.BeginDate, M.EmpMan, M.BGMan,
       M.DepartMent, M.UseDepartMent, M.NewDepartMent, M.UseTeam, M.Address, M.CKName, M.ProjName, M.UseState,
       M.WXState, M.JYState, M.JYResult, M.JYZSCode, M.WXPeriod, M.EditDate, M.WXDateN, M.BYDateN, M.JYDateL,
       M.JYDateN, M.JYPeriod, M.DBState, M.DelFlag, M.DelDate, M.DelReason, M.Price, M.Amount, M.AmountDJ,
       M.AmountIn, M.AmountOut, M.AmountInReal, M.AmountOutReal, M.AmountKC, M.AmountBG, M.AmountCZ,
       M.AmountHB, M.SumP, M.ZCIOType, M.IsMain, M.CWFlag, M.CWCode, M.OriginValue, M.EndValue, M.JRate,
       M.UseYears, M.ZJType, M.ZJMethod, M.DayRent, M.LJYZHours, M.InMoney, M.OutMoney, M.Remark, M.Remark2,
       M.EmCust1, M.BillMan, M.BillDate, M.AuthStatus, M.AuthResult, M.AuthMan, M.AuthDate, M.AuthTime,
       M.AuthNote, M.AuthStepNo, M.AuthStepName, M.NextAuthMan, M.AuthEdManList, M.AuthManList, M.FlowID,
       M.FlowSDate, M.FlowEDate, M.FlowState, M.FlowCurStep, M.FlowCurNo
FROM EquipMent AS M LEFT JOIN Equip_Group AS G ON G.ID = M.GroupID;

-- The asset list of the product module and of voucher lines.
CREATE VIEW v_EquipMentEx AS SELECT * FROM v_EquipMent;

-- Assets issued to a project.
CREATE VIEW v_Equip_IODOut AS
SELECT D.ObjID, M.ProjName FROM Equip_IOD AS D INNER JOIN Equip_IOM AS M ON M.ID = D.PID WHERE M.ZCIOType = '出库';

-- Movements per asset (availability analysis); also the lines of an issue or return record as its editor
-- shows them, with the asset's code and name.
CREATE VIEW v_Equip_IOD AS
SELECT D.ID, D.PID, D.ObjID, D.IOState, D.AmountEx, M.BillDate, M.ZCIOType, M.Code, M.ProjName, M.EmpMan, M.DepartMent,
       E.Code AS ObjCode, E.Name AS ObjName
FROM Equip_IOD AS D INNER JOIN Equip_IOM AS M ON M.ID = D.PID LEFT JOIN EquipMent AS E ON E.ID = D.ObjID;

-- The lines of a transfer record as its editor shows them: the asset's code and name, the line's own once
-- the card is gone.
CREATE VIEW v_Equip_DBD AS
SELECT D.*, COALESCE(E.Code, D.Code) AS ObjCode, COALESCE(E.Name, D.Name) AS ObjName
FROM Equip_DBD AS D LEFT JOIN EquipMent AS E ON E.ID = D.ObjID;

-- The transfers of an asset, one row per transfer line with its record's date, departments and state (the
-- asset's tab of transfers).
CREATE VIEW v_Equip_DBHist AS
SELECT D.ID, D.PID, D.ObjID, D.AmountEx, M.Code AS BillCode, M.BillDate, M.OldDepartMent, M.NewDepartMent, M.NewBGMan,
       M.DBState, M.BillMan, M.Remark
FROM Equip_DBD AS D INNER JOIN Equip_DBM AS M ON M.ID = D.PID;

-- Inspection plans with their asset.
CREATE VIEW v_Equip_JYJH AS
SELECT P.*, E.Code AS EquipCode, E.Name AS EquipName FROM Equip_JYJH AS P LEFT JOIN EquipMent AS E ON E.ID = P.ObjID;

-- Inspected assets with the date of their inspection.
CREATE VIEW v_Equip_JYJLD AS
SELECT D.ID, D.PID, D.ObjID, D.RelID, D.ZSCode, D.JYResult, D.JYCost, D.JYMD, COALESCE(D.JYDate, M.JYDate) AS JYDate,
       COALESCE(D.JYDate, M.JYDate) AS WXDate, M.Code, M.JYState
FROM Equip_JYJLD AS D INNER JOIN Equip_JYJLM AS M ON M.ID = D.PID;

-- Used assets with the dates of their use record.
CREATE VIEW v_Equip_SYD AS
SELECT D.ID, D.PID, D.ObjID, D.AmountEx, M.SYBeginDate, M.SYEndDate, COALESCE(D.DateL, M.SYBeginDate) AS DateL,
       COALESCE(D.DateN, M.SYEndDate) AS DateN, D.Period, D.SumHours, D.SYDays, D.LYDays, M.Code, M.EmpMan
FROM Equip_SYD AS D INNER JOIN Equip_SYM AS M ON M.ID = D.PID;

CREATE VIEW v_Equip_ZCIO AS
SELECT Z.*, E.Code AS EquipCode, E.Name AS EquipName, E.EquipType AS EquipKind
FROM Equip_ZCIO AS Z LEFT JOIN EquipMent AS E ON E.ID = Z.ObjID;

CREATE VIEW v_Equip_ZCCZ AS
SELECT Z.*, E.Code AS EquipCode, E.Name AS EquipName, E.EquipType AS EquipKind
FROM Equip_ZCCZ AS Z LEFT JOIN EquipMent AS E ON E.ID = Z.ObjID;

CREATE VIEW v_Equip_ZCBG AS
SELECT Z.*, E.Code AS EquipCode, E.Name AS EquipName, E.EquipType AS EquipKind
FROM Equip_ZCBG AS Z LEFT JOIN EquipMent AS E ON E.ID = Z.ObjID;

-- Asset in and out listings: fixed assets, and every other kind (Amount1/SumP1 in, Amount2/SumP2 out).
CREATE VIEW v_Equip_ZCOper AS
SELECT Z.ID, Z.ObjID, Z.AuthStatus, E.Vender, E.EmpMan, E.BuyDate, COALESCE(Z.DepartMent, E.DepartMent) AS Department,
       COALESCE(Z.UseDepartMent, E.UseDepartMent) AS UseDepartMent, Z.Remark AS SumMary, Z.BillDate, E.SJSubject,
       COALESCE(Z.LBSubject, E.LBSubject) AS LBSubject, E.EquipType, COALESCE(Z.LYType, E.LYType) AS LYType, Z.ZCIOType,
       E.Code, E.Name, E.BarCode, E.XHType, E.BGMan, E.Unit, Z.Price, Z.SumP,
       COALESCE(Z.AccountType, E.AccountType) AS AccountType, E.GroupID, Z.AmountEx,
       CASE WHEN Z.ZCIOType = '入库' THEN Z.AmountEx ELSE 0 END AS Amount1,
       CASE WHEN Z.ZCIOType = '入库' THEN Z.SumP ELSE 0 END AS SumP1,
       CASE WHEN Z.ZCIOType = '入库' THEN 0 ELSE Z.AmountEx END AS Amount2,
       CASE WHEN Z.ZCIOType = '入库' THEN 0 ELSE Z.SumP END AS SumP2
FROM Equip_ZCIO AS Z INNER JOIN EquipMent AS E ON E.ID = Z.ObjID
WHERE E.EquipType = '固定资产';

CREATE VIEW v_Equip_ZCIOEx AS
SELECT Z.ID, Z.ObjID, Z.AuthStatus, E.Vender, E.EmpMan, E.BuyDate, COALESCE(Z.DepartMent, E.DepartMent) AS Department,
       COALESCE(Z.UseDepartMent, E.UseDepartMent) AS UseDepartMent, Z.Remark AS SumMary, Z.BillDate, E.SJSubject,
       COALESCE(Z.LBSubject, E.LBSubject) AS LBSubject, E.EquipType, COALESCE(Z.LYType, E.LYType) AS LYType, Z.ZCIOType,
       E.Code, E.Name, E.BarCode, E.XHType, E.BGMan, E.Unit, Z.Price, Z.SumP,
       COALESCE(Z.AccountType, E.AccountType) AS AccountType, E.GroupID, Z.AmountEx,
       CASE WHEN Z.ZCIOType = '入库' THEN Z.AmountEx ELSE 0 END AS Amount1,
       CASE WHEN Z.ZCIOType = '入库' THEN Z.SumP ELSE 0 END AS SumP1,
       CASE WHEN Z.ZCIOType = '入库' THEN 0 ELSE Z.AmountEx END AS Amount2,
       CASE WHEN Z.ZCIOType = '入库' THEN 0 ELSE Z.SumP END AS SumP2
FROM Equip_ZCIO AS Z INNER JOIN EquipMent AS E ON E.ID = Z.ObjID
WHERE E.EquipType IS NULL OR E.EquipType <> '固定资产';
