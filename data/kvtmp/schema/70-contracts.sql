-- Account database: contracts, their sub-records and documents, projects, seals, lease units and
-- the documents submitted for approval.

-- Contracts (group table HT_Group; outline by ParentID; SBIOType 1 = equipment contract).
CREATE TABLE HTB (
  ID             INTEGER PRIMARY KEY,
  ParentID       INTEGER,
  OrderNo        INTEGER,
  MarkF          INTEGER,
  Code           VARCHAR(50),
  Name           VARCHAR(100),
  SName          VARCHAR(50),
  BarCode        VARCHAR(50),
  HTCode         VARCHAR(50),
  GroupID        INTEGER,
  GroupName      VARCHAR(100),
  XMID           INTEGER,
  XMName         VARCHAR(100),
  ProjName       VARCHAR(100),
  HTCust1        VARCHAR(100),
  HTCust2        VARCHAR(100),
  HTCust3        VARCHAR(100),
  HTCust4        VARCHAR(100),
  HTCust5        VARCHAR(100),
  XMVal1         DOUBLE,
  XMVal2         DOUBLE,
  XMVal3         DOUBLE,
  XMVal4         DOUBLE,
  XMVal5         DOUBLE,
  Custom1        VARCHAR(100),
  Custom2        VARCHAR(100),
  Custom3        VARCHAR(100),
  SBIOType       INTEGER,
  HTSFType       INTEGER,
  GCType         VARCHAR(50),
  GCLB           VARCHAR(50),
  GCLBCode       VARCHAR(50),
  Vender         VARCHAR(100),
  BeginDate      DATETIME,
  EndDate        DATETIME,
  BillDate       DATETIME DEFAULT CURRENT_TIMESTAMP,
  BillMan        VARCHAR(50),
  TotalPrice     MONEY,
  AuthMoney      MONEY,
  AuthDiffMoney  MONEY,
  BZRate         DOUBLE,
  FBF            MONEY,
  CLF            MONEY,
  SumJSMoney     MONEY,
  SumWJSMoney    MONEY,
  GCJSQK         VARCHAR(255),
  GCJSState      VARCHAR(50),
  SumCost        MONEY,
  CLGY           VARCHAR(255),
  SumCLCB        MONEY,
  CusVal1        DOUBLE,
  CusVal2        DOUBLE,
  SumRGF         MONEY,
  SumCLF         MONEY,
  SumFBF         MONEY,
  PerExec        DOUBLE,
  GCState        VARCHAR(50),
  CurCont        DOUBLE,
  CurExec        DOUBLE,
  SumCont        DOUBLE,
  JDMemo         TEXT,
  WGDate         DATETIME,
  KGDate         DATETIME,
  WGState        VARCHAR(20),
  BGDate         DATETIME,
  GDCode         VARCHAR(50),
  GDDate         DATETIME,
  ZLList         TEXT,
  SumExec        MONEY,
  CurMonExec     MONEY,
  CurYearExec    MONEY,
  SumYSFMoney    MONEY,
  SumWSFMoney    MONEY,
  CurMonYSF      MONEY,
  CurYearYSF     MONEY,
  PerYSF         DOUBLE,
  SumYSMoney     MONEY,
  SumWSMoney     MONEY,
  SumFKMoneySQ   MONEY,
  SumFKMoneySJ   MONEY,
  SumYFFBF       MONEY,
  SumYFCLF       MONEY,
  SumWFFBF       MONEY,
  SumWFCLF       MONEY,
  PerYFFBF       DOUBLE,
  PerYFCLF       DOUBLE,
  LR             MONEY,
  LRL            DOUBLE,
  Remark         TEXT,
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
CREATE UNIQUE INDEX ux_HTB_Code ON HTB (Code);
CREATE INDEX ix_HTB_XMID ON HTB (XMID);
CREATE INDEX ix_HTB_GroupID ON HTB (GroupID);

-- Cost shares of a contract. ObjID = HTB.ID.
CREATE TABLE HT_CBF (
  ID        INTEGER PRIMARY KEY,
  ObjID     INTEGER,
  Code      VARCHAR(50),
  Name      VARCHAR(100),
  OrderNo   INTEGER,
  MarkF     INTEGER,
  BillMan   VARCHAR(50),
  BillDate  DATETIME DEFAULT CURRENT_TIMESTAMP,
  Remark    TEXT,
  RGF       MONEY,
  CLF       MONEY,
  FBF       MONEY
);
CREATE INDEX ix_HT_CBF_ObjID ON HT_CBF (ObjID);

-- Changes of a contract. ObjID = HTB.ID.
CREATE TABLE HT_CBG (
  ID        INTEGER PRIMARY KEY,
  ObjID     INTEGER,
  Code      VARCHAR(50),
  Name      VARCHAR(100),
  OrderNo   INTEGER,
  MarkF     INTEGER,
  BillMan   VARCHAR(50),
  BillDate  DATETIME DEFAULT CURRENT_TIMESTAMP,
  Remark    TEXT,
  BGDate    DATETIME
);
CREATE INDEX ix_HT_CBG_ObjID ON HT_CBG (ObjID);

-- Material supply of a contract. ObjID = HTB.ID.
CREATE TABLE HT_CLGY (
  ID        INTEGER PRIMARY KEY,
  ObjID     INTEGER,
  Code      VARCHAR(50),
  Name      VARCHAR(100),
  OrderNo   INTEGER,
  MarkF     INTEGER,
  BillMan   VARCHAR(50),
  BillDate  DATETIME DEFAULT CURRENT_TIMESTAMP,
  Remark    TEXT,
  CLDate    DATETIME,
  CLGY      VARCHAR(255),
  SumP      MONEY
);
CREATE INDEX ix_HT_CLGY_ObjID ON HT_CLGY (ObjID);

-- Costs of a contract. ObjID = HTB.ID.
CREATE TABLE HT_COST (
  ID        INTEGER PRIMARY KEY,
  ObjID     INTEGER,
  Code      VARCHAR(50),
  Name      VARCHAR(100),
  OrderNo   INTEGER,
  MarkF     INTEGER,
  BillMan   VARCHAR(50),
  BillDate  DATETIME DEFAULT CURRENT_TIMESTAMP,
  Remark    TEXT,
  CBMoney   MONEY
);
CREATE INDEX ix_HT_COST_ObjID ON HT_COST (ObjID);

-- Sub-contract plans. ObjID = HTB.ID.
CREATE TABLE HT_FBJH (
  ID             INTEGER PRIMARY KEY,
  ObjID          INTEGER,
  Code           VARCHAR(50),
  Name           VARCHAR(100),
  OrderNo        INTEGER,
  MarkF          INTEGER,
  BillMan        VARCHAR(50),
  BillDate       DATETIME DEFAULT CURRENT_TIMESTAMP,
  Remark         TEXT,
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
CREATE INDEX ix_HT_FBJH_ObjID ON HT_FBJH (ObjID);

-- Contract documents: analyses. ObjID = HTB.ID.
CREATE TABLE HT_FJ_ANLY (
  ID             INTEGER PRIMARY KEY,
  ObjID          INTEGER,
  Code           VARCHAR(50),
  Name           VARCHAR(100),
  OrderNo        INTEGER,
  MarkF          INTEGER,
  BillMan        VARCHAR(50),
  BillDate       DATETIME DEFAULT CURRENT_TIMESTAMP,
  Remark         TEXT,
  FileName       VARCHAR(100),
  FilePath       VARCHAR(255),
  RelPath        VARCHAR(255),
  FileExt        VARCHAR(10),
  FileLength     INTEGER,
  Cont           TEXT,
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
CREATE INDEX ix_HT_FJ_ANLY_ObjID ON HT_FJ_ANLY (ObjID);

-- Contract documents. ObjID = HTB.ID.
CREATE TABLE HT_FJ_DSQD (
  LIKE HT_FJ_ANLY
);
CREATE INDEX ix_HT_FJ_DSQD_ObjID ON HT_FJ_DSQD (ObjID);

-- Contract documents. ObjID = HTB.ID.
CREATE TABLE HT_FJ_GCZJ (
  LIKE HT_FJ_ANLY
);
CREATE INDEX ix_HT_FJ_GCZJ_ObjID ON HT_FJ_GCZJ (ObjID);

-- Contract documents. ObjID = HTB.ID.
CREATE TABLE HT_FJ_GQX (
  LIKE HT_FJ_ANLY
);
CREATE INDEX ix_HT_FJ_GQX_ObjID ON HT_FJ_GQX (ObjID);

-- Contract documents. ObjID = HTB.ID.
CREATE TABLE HT_FJ_GSHY (
  LIKE HT_FJ_ANLY
);
CREATE INDEX ix_HT_FJ_GSHY_ObjID ON HT_FJ_GSHY (ObjID);

-- Contract documents. ObjID = HTB.ID.
CREATE TABLE HT_FJ_GXB (
  LIKE HT_FJ_ANLY
);
CREATE INDEX ix_HT_FJ_GXB_ObjID ON HT_FJ_GXB (ObjID);

-- Contract documents. ObjID = HTB.ID.
CREATE TABLE HT_FJ_SGFA (
  LIKE HT_FJ_ANLY
);
CREATE INDEX ix_HT_FJ_SGFA_ObjID ON HT_FJ_SGFA (ObjID);

-- Progress of a contract (documents). ObjID = HTB.ID.
CREATE TABLE HT_FJ_GZZB (
  ID             INTEGER PRIMARY KEY,
  ObjID          INTEGER,
  Code           VARCHAR(50),
  Name           VARCHAR(100),
  OrderNo        INTEGER,
  MarkF          INTEGER,
  BillMan        VARCHAR(50),
  BillDate       DATETIME DEFAULT CURRENT_TIMESTAMP,
  Remark         TEXT,
  FileName       VARCHAR(100),
  FilePath       VARCHAR(255),
  RelPath        VARCHAR(255),
  FileExt        VARCHAR(10),
  FileLength     INTEGER,
  Cont           TEXT,
  JDDate         DATETIME,
  SDate          DATETIME,
  EDate          DATETIME,
  GCState        VARCHAR(50),
  CurExec        DOUBLE,
  PerExec        DOUBLE,
  JDMemo         TEXT,
  CurCont        DOUBLE,
  LJCont         DOUBLE,
  KGDate         DATETIME,
  WGDate         DATETIME,
  XMID           INTEGER,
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
CREATE INDEX ix_HT_FJ_GZZB_ObjID ON HT_FJ_GZZB (ObjID);

-- Progress of a contract. ObjID = HTB.ID.
CREATE TABLE HT_JDGL (
  ID        INTEGER PRIMARY KEY,
  ObjID     INTEGER,
  Code      VARCHAR(50),
  Name      VARCHAR(100),
  OrderNo   INTEGER,
  MarkF     INTEGER,
  BillMan   VARCHAR(50),
  BillDate  DATETIME DEFAULT CURRENT_TIMESTAMP,
  Remark    TEXT,
  JDDate    DATETIME,
  SDate     DATETIME,
  EDate     DATETIME,
  GCState   VARCHAR(50),
  CurExec   DOUBLE,
  PerExec   DOUBLE,
  JDMemo    TEXT,
  CurCont   DOUBLE,
  LJCont    DOUBLE,
  KGDate    DATETIME,
  WGDate    DATETIME,
  XMID      INTEGER
);
CREATE INDEX ix_HT_JDGL_ObjID ON HT_JDGL (ObjID);

-- Seal lending (JCState 进行中 / 已完成). ObjID = HTB.ID.
CREATE TABLE HT_FJ_YZSP (
  ID             INTEGER PRIMARY KEY,
  ObjID          INTEGER,
  Code           VARCHAR(50),
  Name           VARCHAR(100),
  OrderNo        INTEGER,
  MarkF          INTEGER,
  BillMan        VARCHAR(50),
  BillDate       DATETIME DEFAULT CURRENT_TIMESTAMP,
  Remark         TEXT,
  FileName       VARCHAR(100),
  FilePath       VARCHAR(255),
  RelPath        VARCHAR(255),
  FileExt        VARCHAR(10),
  FileLength     INTEGER,
  Cont           TEXT,
  ZCIOType       VARCHAR(10),
  YZCode         VARCHAR(50),
  DepartMent     VARCHAR(50),
  JCState        VARCHAR(20),
  JCDate         DATETIME,
  LYMan          VARCHAR(50),
  ProjName       VARCHAR(100),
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
CREATE INDEX ix_HT_FJ_YZSP_ObjID ON HT_FJ_YZSP (ObjID);

-- Payments of a contract (FlagE 1 = executed). ObjID = HTB.ID.
CREATE TABLE HT_FKB (
  ID             INTEGER PRIMARY KEY,
  ObjID          INTEGER,
  Code           VARCHAR(50),
  Name           VARCHAR(100),
  OrderNo        INTEGER,
  MarkF          INTEGER,
  BillMan        VARCHAR(50),
  BillDate       DATETIME DEFAULT CURRENT_TIMESTAMP,
  Remark         TEXT,
  FKFBF          MONEY,
  FKCLF          MONEY,
  FKMoneySQ      MONEY,
  FKMoneySJ      MONEY,
  FlagE          INTEGER,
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
CREATE INDEX ix_HT_FKB_ObjID ON HT_FKB (ObjID);

-- Invoices of a contract. ObjID = HTB.ID.
CREATE TABLE HT_FPGL (
  ID            INTEGER PRIMARY KEY,
  ObjID         INTEGER,
  Code          VARCHAR(50),
  Name          VARCHAR(100),
  OrderNo       INTEGER,
  MarkF         INTEGER,
  BillMan       VARCHAR(50),
  BillDate      DATETIME DEFAULT CURRENT_TIMESTAMP,
  Remark        TEXT,
  XMID          INTEGER,
  InvoiceCode   VARCHAR(50),
  InvoiceDate   DATETIME,
  InvoiceType   VARCHAR(50),
  InvoiceMoney  MONEY
);
CREATE INDEX ix_HT_FPGL_ObjID ON HT_FPGL (ObjID);

-- Archiving of a contract. ObjID = HTB.ID.
CREATE TABLE HT_GD (
  ID        INTEGER PRIMARY KEY,
  ObjID     INTEGER,
  Code      VARCHAR(50),
  Name      VARCHAR(100),
  OrderNo   INTEGER,
  MarkF     INTEGER,
  BillMan   VARCHAR(50),
  BillDate  DATETIME DEFAULT CURRENT_TIMESTAMP,
  Remark    TEXT,
  GDDate    DATETIME,
  GDCode    VARCHAR(50)
);
CREATE INDEX ix_HT_GD_ObjID ON HT_GD (ObjID);

-- Settlement management of a contract. ObjID = HTB.ID.
CREATE TABLE HT_JSGL (
  ID          INTEGER PRIMARY KEY,
  ObjID       INTEGER,
  Code        VARCHAR(50),
  Name        VARCHAR(100),
  OrderNo     INTEGER,
  MarkF       INTEGER,
  BillMan     VARCHAR(50),
  BillDate    DATETIME DEFAULT CURRENT_TIMESTAMP,
  Remark      TEXT,
  BookinDate  DATETIME,
  CusVal1     DOUBLE,
  CusVal2     DOUBLE
);
CREATE INDEX ix_HT_JSGL_ObjID ON HT_JSGL (ObjID);

-- Products of a contract. ObjID = HTB.ID.
CREATE TABLE HT_PRODUCT (
  ID        INTEGER PRIMARY KEY,
  ObjID     INTEGER,
  Code      VARCHAR(50),
  Name      VARCHAR(100),
  OrderNo   INTEGER,
  MarkF     INTEGER,
  BillMan   VARCHAR(50),
  BillDate  DATETIME DEFAULT CURRENT_TIMESTAMP,
  Remark    TEXT,
  SumP      MONEY
);
CREATE INDEX ix_HT_PRODUCT_ObjID ON HT_PRODUCT (ObjID);

-- Equipment of a contract. ObjID = HTB.ID.
CREATE TABLE HT_SB (
  ID          INTEGER PRIMARY KEY,
  ObjID       INTEGER,
  Code        VARCHAR(50),
  Name        VARCHAR(100),
  OrderNo     INTEGER,
  MarkF       INTEGER,
  BillMan     VARCHAR(50),
  BillDate    DATETIME DEFAULT CURRENT_TIMESTAMP,
  Remark      TEXT,
  XHType      VARCHAR(50),
  Factory     VARCHAR(50),
  Unit        VARCHAR(50),
  Vender      VARCHAR(50),
  BarCode     VARCHAR(50),
  UseState    VARCHAR(50),
  DepartMent  VARCHAR(50),
  Address     VARCHAR(100),
  Amount      DOUBLE,
  Price       MONEY,
  SumP        MONEY,
  BuyDate     DATETIME
);
CREATE INDEX ix_HT_SB_ObjID ON HT_SB (ObjID);

-- Reviewers of a contract. ObjID = HTB.ID.
CREATE TABLE HT_SCS (
  ID        INTEGER PRIMARY KEY,
  ObjID     INTEGER,
  Code      VARCHAR(50),
  Name      VARCHAR(100),
  OrderNo   INTEGER,
  MarkF     INTEGER,
  BillMan   VARCHAR(50),
  BillDate  DATETIME DEFAULT CURRENT_TIMESTAMP,
  Remark    TEXT,
  EmpMan1   VARCHAR(50),
  EmpMan2   VARCHAR(50),
  EmpMan3   VARCHAR(50),
  EmpMan4   VARCHAR(50),
  EmpMan5   VARCHAR(50),
  EmpMan6   VARCHAR(50),
  EmpMan7   VARCHAR(50)
);
CREATE INDEX ix_HT_SCS_ObjID ON HT_SCS (ObjID);

-- Receipts of a contract. ObjID = HTB.ID.
CREATE TABLE HT_SFB (
  ID         INTEGER PRIMARY KEY,
  ObjID      INTEGER,
  Code       VARCHAR(50),
  Name       VARCHAR(100),
  OrderNo    INTEGER,
  MarkF      INTEGER,
  BillMan    VARCHAR(50),
  BillDate   DATETIME DEFAULT CURRENT_TIMESTAMP,
  Remark     TEXT,
  SSMoney    MONEY,
  SSDate     DATETIME,
  GCJSState  VARCHAR(50),
  SFKName    VARCHAR(100),
  YSMoney    MONEY
);
CREATE INDEX ix_HT_SFB_ObjID ON HT_SFB (ObjID);

-- Payment plans of a contract. ObjID = HTB.ID.
CREATE TABLE HT_SFJH (
  ID           INTEGER PRIMARY KEY,
  ObjID        INTEGER,
  Code         VARCHAR(50),
  Name         VARCHAR(100),
  OrderNo      INTEGER,
  MarkF        INTEGER,
  BillMan      VARCHAR(50),
  BillDate     DATETIME DEFAULT CURRENT_TIMESTAMP,
  Remark       TEXT,
  HTSFType     INTEGER,
  SFKName      VARCHAR(100),
  YSMoney      MONEY,
  WSFMoney     MONEY,
  YiShouMoney  MONEY,
  YSDate       DATETIME
);
CREATE INDEX ix_HT_SFJH_ObjID ON HT_SFJH (ObjID);

-- Design applications. ObjID = HTB.ID.
CREATE TABLE HT_SJSQD (
  ID             INTEGER PRIMARY KEY,
  ObjID          INTEGER,
  Code           VARCHAR(50),
  Name           VARCHAR(100),
  OrderNo        INTEGER,
  MarkF          INTEGER,
  BillMan        VARCHAR(50),
  BillDate       DATETIME DEFAULT CURRENT_TIMESTAMP,
  Remark         TEXT,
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
CREATE INDEX ix_HT_SJSQD_ObjID ON HT_SJSQD (ObjID);

-- Receipts of a contract. ObjID = HTB.ID.
CREATE TABLE HT_SKB (
  ID        INTEGER PRIMARY KEY,
  ObjID     INTEGER,
  Code      VARCHAR(50),
  Name      VARCHAR(100),
  OrderNo   INTEGER,
  MarkF     INTEGER,
  BillMan   VARCHAR(50),
  BillDate  DATETIME DEFAULT CURRENT_TIMESTAMP,
  Remark    TEXT,
  SSMoney   MONEY
);
CREATE INDEX ix_HT_SKB_ObjID ON HT_SKB (ObjID);

-- Project settlements. ObjID = HTB.ID.
CREATE TABLE HT_XMJS (
  ID             INTEGER PRIMARY KEY,
  ObjID          INTEGER,
  Code           VARCHAR(50),
  Name           VARCHAR(100),
  OrderNo        INTEGER,
  MarkF          INTEGER,
  BillMan        VARCHAR(50),
  BillDate       DATETIME DEFAULT CURRENT_TIMESTAMP,
  Remark         TEXT,
  WGState        VARCHAR(20),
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
CREATE INDEX ix_HT_XMJS_ObjID ON HT_XMJS (ObjID);

-- Pre-settlements of a contract. ObjID = HTB.ID.
CREATE TABLE HT_YJS (
  ID        INTEGER PRIMARY KEY,
  ObjID     INTEGER,
  Code      VARCHAR(50),
  Name      VARCHAR(100),
  OrderNo   INTEGER,
  MarkF     INTEGER,
  BillMan   VARCHAR(50),
  BillDate  DATETIME DEFAULT CURRENT_TIMESTAMP,
  Remark    TEXT,
  JSMoney   MONEY,
  JSDate    DATETIME,
  GCJSQK    VARCHAR(255)
);
CREATE INDEX ix_HT_YJS_ObjID ON HT_YJS (ObjID);

-- Lease units of a contract (ZLCode = HT_ZWB.Code). ObjID = HTB.ID.
CREATE TABLE HT_ZLZW (
  ID        INTEGER PRIMARY KEY,
  ObjID     INTEGER,
  Code      VARCHAR(50),
  Name      VARCHAR(100),
  OrderNo   INTEGER,
  MarkF     INTEGER,
  BillMan   VARCHAR(50),
  BillDate  DATETIME DEFAULT CURRENT_TIMESTAMP,
  Remark    TEXT,
  ZLCode    VARCHAR(50)
);
CREATE INDEX ix_HT_ZLZW_ObjID ON HT_ZLZW (ObjID);

-- Contract approval rows. ObjID = HTB.ID.
CREATE TABLE OA_AUTH (
  ID             INTEGER PRIMARY KEY,
  ObjID          INTEGER,
  Code           VARCHAR(50),
  Name           VARCHAR(100),
  OrderNo        INTEGER,
  MarkF          INTEGER,
  BillMan        VARCHAR(50),
  BillDate       DATETIME DEFAULT CURRENT_TIMESTAMP,
  Remark         TEXT,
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
CREATE INDEX ix_OA_AUTH_ObjID ON OA_AUTH (ObjID);

-- Documents submitted for approval, one per record (OrderID, OrderType).
CREATE TABLE HT_Auth (
  ID            COUNTER PRIMARY KEY,
  OrderID       INTEGER,
  OrderType     INTEGER,
  OrderCaption  VARCHAR(100),
  TableName     VARCHAR(50),
  ObjID         INTEGER,
  DBInputID     INTEGER,
  OrderNo       INTEGER,
  Cont          TEXT,
  HTCode        VARCHAR(50),
  ProjName      VARCHAR(100),
  BillCode      VARCHAR(50),
  BillMan       VARCHAR(50),
  BillDate      DATETIME DEFAULT CURRENT_TIMESTAMP,
  AuthMan       VARCHAR(50),
  AuthDate      DATETIME,
  AuthResult    VARCHAR(20),
  AuthMemo      TEXT,
  FlowCurStep   VARCHAR(50),
  FlowState     VARCHAR(20),
  FileName      VARCHAR(100),
  RelPath       VARCHAR(255),
  FilePath      VARCHAR(255),
  FileExt       VARCHAR(10),
  FileLength    INTEGER
);
CREATE UNIQUE INDEX ux_HT_Auth_OrderID_OrderType ON HT_Auth (OrderID, OrderType);

-- Attachments of approval documents (attachment layout).
CREATE TABLE HT_AuthFJ (
  LIKE Attachment
);
CREATE INDEX ix_HT_AuthFJ_ObjID_OrderNo ON HT_AuthFJ (ObjID, OrderNo);

-- Approval templates.
CREATE TABLE HT_AUTHTemp (
  ID            INTEGER PRIMARY KEY,
  OrderType     INTEGER,
  OrderCaption  VARCHAR(100),
  NeedAuth      INTEGER,
  AuthRequire   TEXT
);

-- Picture groups of contracts (group table).
CREATE TABLE HT_FileGroup (
  LIKE GroupTable
);
CREATE INDEX ix_HT_FileGroup_ParentID_OrderNo ON HT_FileGroup (ParentID, OrderNo);

-- Contract groups (group table).
CREATE TABLE HT_Group (
  LIKE GroupTable
);
CREATE INDEX ix_HT_Group_ParentID_OrderNo ON HT_Group (ParentID, OrderNo);

-- Projects (amounts in units of 10 000).
CREATE TABLE HT_XMB (
  ID             INTEGER PRIMARY KEY,
  ObjID          INTEGER,
  Code           VARCHAR(50),
  Name           VARCHAR(100),
  OrderNo        INTEGER,
  MarkF          INTEGER,
  BillMan        VARCHAR(50),
  BillDate       DATETIME DEFAULT CURRENT_TIMESTAMP,
  Remark         TEXT,
  XMName         VARCHAR(100),
  GroupID        INTEGER,
  ProjName       VARCHAR(100),
  HTCust1        VARCHAR(100),
  HTCust2        VARCHAR(100),
  HTCust3        VARCHAR(100),
  HTCust4        VARCHAR(100),
  HTCust5        VARCHAR(100),
  XMVal1         DOUBLE,
  XMVal2         DOUBLE,
  XMVal3         DOUBLE,
  XMVal4         DOUBLE,
  XMVal5         DOUBLE,
  YearJHExec     DOUBLE,
  YearJHTZ       DOUBLE,
  SumExec        DOUBLE,
  MonthExec      DOUBLE,
  MonthYSF       DOUBLE,
  YearSJExec     DOUBLE,
  YearSJTZ       DOUBLE,
  SumYSF         DOUBLE,
  PerYearExec    DOUBLE,
  PerYearTZ      DOUBLE,
  GCJZMJ         DOUBLE,
  GCJRMJ         DOUBLE,
  GCKGJZMJ       DOUBLE,
  GCKGJRMJ       DOUBLE,
  NewDepartMent  VARCHAR(50),
  YZState        VARCHAR(20),
  AuthGrade      INTEGER
);

-- Seals (YZState 正常 / 借出).
CREATE TABLE HT_YZB (
  ID          INTEGER PRIMARY KEY,
  ObjID       INTEGER,
  Code        VARCHAR(50),
  Name        VARCHAR(100),
  OrderNo     INTEGER,
  MarkF       INTEGER,
  BillMan     VARCHAR(50),
  BillDate    DATETIME DEFAULT CURRENT_TIMESTAMP,
  Remark      TEXT,
  GroupID     INTEGER,
  YZState     VARCHAR(20),
  ProjName    VARCHAR(100),
  DepartMent  VARCHAR(50),
  JCDate      DATETIME,
  LYMan       VARCHAR(50)
);
CREATE UNIQUE INDEX ux_HT_YZB_Code ON HT_YZB (Code);

-- Lease units (ZLState 未租, 出租, 承租).
CREATE TABLE HT_ZWB (
  ID        INTEGER PRIMARY KEY,
  ObjID     INTEGER,
  Code      VARCHAR(50),
  Name      VARCHAR(100),
  OrderNo   INTEGER,
  MarkF     INTEGER,
  BillMan   VARCHAR(50),
  BillDate  DATETIME DEFAULT CURRENT_TIMESTAMP,
  Remark    TEXT,
  ZLState   VARCHAR(20)
);
CREATE UNIQUE INDEX ux_HT_ZWB_Code ON HT_ZWB (Code);

-- Pictures and attachments of contracts (attachment layout, GroupID = HT_FileGroup).
CREATE TABLE HTBImg (
  LIKE Attachment
);
CREATE INDEX ix_HTBImg_ObjID_OrderNo ON HTBImg (ObjID, OrderNo);

-- Contracts with their group.
CREATE VIEW v_htb AS
SELECT G.Code AS GroupCode, G.Name AS GroupName,
       M.ID, M.ParentID, M.OrderNo, M.MarkF, M.Code, M.Name, M.SName, M.BarCode, M.HTCode, M.GroupID, M.XMID,
       M.XMName, M.ProjName, M.HTCust1, M.HTCust2, M.HTCust3, M.HTCust4, M.HTCust5, M.XMVal1, M.XMVal2,
       M.XMVal3, M.XMVal4, M.XMVal5, M.Custom1, M.Custom2, M.Custom3, M.SBIOType, M.HTSFType, M.GCType, M.GCLB,
       M.GCLBCode, M.Vender, M.BeginDate, M.EndDate, M.BillDate, M.BillMan, M.TotalPrice, M.AuthMoney,
       M.AuthDiffMoney, M.BZRate, M.FBF, M.CLF, M.SumJSMoney, M.SumWJSMoney, M.GCJSQK, M.GCJSState, M.SumCost,
       M.CLGY, M.SumCLCB, M.CusVal1, M.CusVal2, M.SumRGF, M.SumCLF, M.SumFBF, M.PerExec, M.GCState, M.CurCont,
       M.CurExec, M.SumCont, M.JDMemo, M.WGDate, M.KGDate, M.WGState, M.BGDate, M.GDCode, M.GDDate, M.ZLList,
       M.SumExec, M.CurMonExec, M.CurYearExec, M.SumYSFMoney, M.SumWSFMoney, M.CurMonYSF, M.CurYearYSF,
       M.PerYSF, M.SumYSMoney, M.SumWSMoney, M.SumFKMoneySQ, M.SumFKMoneySJ, M.SumYFFBF, M.SumYFCLF,
       M.SumWFFBF, M.SumWFCLF, M.PerYFFBF, M.PerYFCLF, M.LR, M.LRL, M.Remark, M.AuthStatus, M.AuthResult,
       M.AuthMan, M.AuthDate, M.AuthTime, M.AuthNote, M.AuthStepNo, M.AuthStepName, M.NextAuthMan,
       M.AuthEdManList, M.AuthManList, M.FlowID, M.FlowSDate, M.FlowEDate, M.FlowState, M.FlowCurStep,
       M.FlowCurNo
FROM HTB AS M LEFT JOIN HT_Group AS G ON G.ID = M.GroupID;

CREATE VIEW v_HT_SB AS
SELECT S.*, H.Code AS HTCode, H.Name AS HTName FROM HT_SB AS S LEFT JOIN HTB AS H ON H.ID = S.ObjID;

-- Settled amounts per contract.
CREATE VIEW v_HT_SBJS AS
SELECT ID, ObjID, JSMoney AS SumJS, JSDate FROM HT_YJS;

-- Planned instalments and the receipts and payments made, each with its contract's columns: Code is the
-- contract's code (the row's own is PlanCode), so that the plan analysis groups them with their contracts.
CREATE VIEW v_HT_SFJH AS
SELECT P.ID, P.ObjID, H.Code, P.Code AS PlanCode, P.Name, P.OrderNo, P.MarkF, P.BillMan, P.BillDate, P.Remark,
       P.HTSFType, P.SFKName, P.YSMoney, P.WSFMoney, P.YiShouMoney, P.YSDate, H.Name AS HTName, H.Code AS HTCode,
       H.GroupID, H.GroupName, H.XMName, H.GCLB, H.GCLBCode, H.Vender
FROM HT_SFJH AS P LEFT JOIN HTB AS H ON H.ID = P.ObjID;

CREATE VIEW v_HTSFB AS
SELECT S.ID, S.ObjID, H.Code, S.Code AS SFCode, S.Name, S.OrderNo, S.MarkF, S.BillMan, S.BillDate, S.Remark,
       S.SSMoney, S.SSDate, S.GCJSState, S.SFKName, S.YSMoney, S.SSMoney AS SFKMoney, H.Name AS HTName,
       H.Code AS HTCode, H.GroupID, H.GroupName, H.XMName, H.GCLB, H.GCLBCode, H.Vender, 'HT_SFB' AS SrcTable
FROM HT_SFB AS S LEFT JOIN HTB AS H ON H.ID = S.ObjID
UNION ALL
-- A contract receipt (合同收款) is money received as well; its 收款日期 is its BillDate.
SELECT K.ID, K.ObjID, H.Code, K.Code, K.Name, K.OrderNo, K.MarkF, K.BillMan, K.BillDate, K.Remark,
       K.SSMoney, K.BillDate, NULL, NULL, NULL, K.SSMoney, H.Name, H.Code, H.GroupID, H.GroupName, H.XMName, H.GCLB,
       H.GCLBCode, H.Vender, 'HT_SKB'
FROM HT_SKB AS K LEFT JOIN HTB AS H ON H.ID = K.ObjID;

-- Lease units per contract.
CREATE VIEW v_htzlb AS
SELECT H.Code, Z.ZLCode, H.BeginDate, H.EndDate, H.HTSFType FROM HT_ZLZW AS Z INNER JOIN HTB AS H ON H.ID = Z.ObjID;
