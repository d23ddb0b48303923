-- Account database: bills. The header and line tables follow from the bill type number:
-- below 20 JXC_Order / JXC_OrderCJB; 21-59 JXC_IOCK / JXC_IOCKCJB; 101 JXC_SQD / JXC_SQDetail; 4701 SC_JHD;
-- 4702-4704 SC_JGD, SC_FYD, SC_YSD with their details; 5101 CW_Cert / CW_CertDetail; other types above 60 JXC_SFB /
-- JXC_SFDetail. Every header table has the same columns; attachments are <header table>FJ.

-- Bill header columns: the header table of every bill type.
CREATE COLUMNS BillHeader (
  ID             INTEGER PRIMARY KEY,
  Code           VARCHAR(50),
  OrderType      INTEGER,
  OrderCaption   VARCHAR(50),
  BillDate       DATETIME,
  ObjID          INTEGER,
  BillMan        VARCHAR(50),
  EmpMan         VARCHAR(50),
  EmpCode        VARCHAR(50),
  BGMan          VARCHAR(50),
  YSMan          VARCHAR(50),
  AuthMan        VARCHAR(50),
  Branch         VARCHAR(50),
  AuthDate       DATETIME,
  JHDate         DATETIME,
  DHDate         DATETIME,
  CheckFlag      INTEGER,
  FlagE          INTEGER,
  FlagF          INTEGER,
  FlagY          INTEGER,
  FlagFinish     INTEGER,
  AuthStatus     VARCHAR(20) DEFAULT '未提交/未通过',
  AuthResult     VARCHAR(20),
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
  FlowCurNo      INTEGER,
  InOutType      INTEGER,
  SKType         INTEGER,
  FKType         INTEGER,
  TKType         INTEGER,
  JSType         INTEGER,
  InvoiceType    INTEGER,
  ZZCXType       INTEGER,
  AgioType       INTEGER,
  ChangeType     INTEGER,
  SHType         INTEGER,
  SRType         INTEGER,
  ZCType         INTEGER,
  SFKTimeLimit   INTEGER,
  JHQX           VARCHAR(50),
  Customer       VARCHAR(100),
  CustomerCode   VARCHAR(50),
  Vender         VARCHAR(100),
  LinkMan        VARCHAR(50),
  LinkCall       VARCHAR(50),
  CorpAddress    VARCHAR(255),
  CorpFax        VARCHAR(50),
  HeadShip       VARCHAR(50),
  MemGrade       VARCHAR(50),
  InCK           VARCHAR(50),
  OutCK          VARCHAR(50),
  InDepartMent   VARCHAR(50),
  OutDepartMent  VARCHAR(50),
  InAccount      VARCHAR(50),
  OutAccount     VARCHAR(50),
  MoneyType      VARCHAR(20) DEFAULT '人民币',
  RelBillCode    VARCHAR(50),
  OldCode        VARCHAR(50),
  HTCode         VARCHAR(50),
  ProjName       VARCHAR(100),
  CheckCode      VARCHAR(50),
  JHAddress      VARCHAR(255),
  SCCJ           VARCHAR(50),
  DDState        VARCHAR(10),
  SKMode         VARCHAR(20),
  FKMode         VARCHAR(20),
  SKTypeT        VARCHAR(20),
  FKTypeT        VARCHAR(20),
  TKTypeT        VARCHAR(20),
  JSTypeEx       VARCHAR(20),
  TotalPrice     MONEY,
  TotalSumHK     MONEY,
  YHMoney        MONEY,
  YUSFK          MONEY,
  RealSFMoney    MONEY,
  YSFMoney       MONEY,
  YTMoney        MONEY,
  WSFMoney       MONEY,
  TotalJF        DOUBLE,
  Agio           DOUBLE,
  Cess           DOUBLE,
  HasRelOrder    INTEGER,
  Remark         TEXT,
  Custom1        VARCHAR(100),
  Custom2        VARCHAR(100),
  Custom3        VARCHAR(100),
  Custom4        VARCHAR(100),
  Custom5        VARCHAR(100),
  Custom6        VARCHAR(100),
  Custom7        VARCHAR(100),
  Custom8        VARCHAR(100),
  Custom9        VARCHAR(100),
  Custom10       VARCHAR(100)
);

-- Order bills (types below 20).
CREATE TABLE JXC_Order (
  LIKE BillHeader
);
CREATE UNIQUE INDEX ux_JXC_Order_Code ON JXC_Order (Code);
CREATE INDEX ix_JXC_Order_OrderType_BillDate ON JXC_Order (OrderType, BillDate);
CREATE INDEX ix_JXC_Order_CustomerCode ON JXC_Order (CustomerCode);
CREATE INDEX ix_JXC_Order_ObjID ON JXC_Order (ObjID);

-- Stock bills (types 21-59).
CREATE TABLE JXC_IOCK (
  LIKE BillHeader
);
CREATE UNIQUE INDEX ux_JXC_IOCK_Code ON JXC_IOCK (Code);
CREATE INDEX ix_JXC_IOCK_OrderType_BillDate ON JXC_IOCK (OrderType, BillDate);
CREATE INDEX ix_JXC_IOCK_CustomerCode ON JXC_IOCK (CustomerCode);
CREATE INDEX ix_JXC_IOCK_ObjID ON JXC_IOCK (ObjID);

-- Money and settlement bills (other types above 60).
CREATE TABLE JXC_SFB (
  LIKE BillHeader
);
CREATE UNIQUE INDEX ux_JXC_SFB_Code ON JXC_SFB (Code);
CREATE INDEX ix_JXC_SFB_OrderType_BillDate ON JXC_SFB (OrderType, BillDate);
CREATE INDEX ix_JXC_SFB_CustomerCode ON JXC_SFB (CustomerCode);
CREATE INDEX ix_JXC_SFB_ObjID ON JXC_SFB (ObjID);

-- Payment and purchase applications (type 101).
CREATE TABLE JXC_SQD (
  LIKE BillHeader
);
CREATE UNIQUE INDEX ux_JXC_SQD_Code ON JXC_SQD (Code);
CREATE INDEX ix_JXC_SQD_OrderType_BillDate ON JXC_SQD (OrderType, BillDate);
CREATE INDEX ix_JXC_SQD_CustomerCode ON JXC_SQD (CustomerCode);
CREATE INDEX ix_JXC_SQD_ObjID ON JXC_SQD (ObjID);

-- Production plans (type 4701).
CREATE TABLE SC_JHD (
  LIKE BillHeader,
  JHAmount       DOUBLE,
  YXDAmount      DOUBLE
);
CREATE UNIQUE INDEX ux_SC_JHD_Code ON SC_JHD (Code);
CREATE INDEX ix_SC_JHD_OrderType_BillDate ON SC_JHD (OrderType, BillDate);
CREATE INDEX ix_SC_JHD_CustomerCode ON SC_JHD (CustomerCode);
CREATE INDEX ix_SC_JHD_ObjID ON SC_JHD (ObjID);

-- Processing bills (type 4702).
CREATE TABLE SC_JGD (
  LIKE BillHeader,
  JGAmount       DOUBLE,
  SYAmount       DOUBLE,
  FPAmount       DOUBLE
);
CREATE UNIQUE INDEX ux_SC_JGD_Code ON SC_JGD (Code);
CREATE INDEX ix_SC_JGD_OrderType_BillDate ON SC_JGD (OrderType, BillDate);
CREATE INDEX ix_SC_JGD_CustomerCode ON SC_JGD (CustomerCode);
CREATE INDEX ix_SC_JGD_ObjID ON SC_JGD (ObjID);

-- Production fee bills (type 4703).
CREATE TABLE SC_FYD (
  LIKE BillHeader
);
CREATE UNIQUE INDEX ux_SC_FYD_Code ON SC_FYD (Code);
CREATE INDEX ix_SC_FYD_OrderType_BillDate ON SC_FYD (OrderType, BillDate);
CREATE INDEX ix_SC_FYD_CustomerCode ON SC_FYD (CustomerCode);
CREATE INDEX ix_SC_FYD_ObjID ON SC_FYD (ObjID);

-- Production acceptance bills (type 4704).
CREATE TABLE SC_YSD (
  LIKE BillHeader
);
CREATE UNIQUE INDEX ux_SC_YSD_Code ON SC_YSD (Code);
CREATE INDEX ix_SC_YSD_OrderType_BillDate ON SC_YSD (OrderType, BillDate);
CREATE INDEX ix_SC_YSD_CustomerCode ON SC_YSD (CustomerCode);
CREATE INDEX ix_SC_YSD_ObjID ON SC_YSD (ObjID);

-- Accounting vouchers (type 5101); CertNo = number within the month.
CREATE TABLE CW_Cert (
  LIKE BillHeader,
  CertOrderNo    INTEGER,
  CertNo         INTEGER
);
CREATE UNIQUE INDEX ux_CW_Cert_Code ON CW_Cert (Code);
CREATE INDEX ix_CW_Cert_OrderType_BillDate ON CW_Cert (OrderType, BillDate);
CREATE INDEX ix_CW_Cert_CustomerCode ON CW_Cert (CustomerCode);
CREATE INDEX ix_CW_Cert_ObjID ON CW_Cert (ObjID);

-- Goods lines of order bills. BillCode = header Code; ID < 0 = not stored yet.
CREATE TABLE JXC_OrderCJB (
  LIKE GoodsLine,
  RelTotalPrice  MONEY
);
CREATE INDEX ix_JXC_OrderCJB_BillCode_OrderNo ON JXC_OrderCJB (BillCode, OrderNo);
CREATE INDEX ix_JXC_OrderCJB_CLCode ON JXC_OrderCJB (CLCode);
CREATE INDEX ix_JXC_OrderCJB_RelBillCode ON JXC_OrderCJB (RelBillCode);

-- Goods lines of stock bills (a transfer line is stored twice: out of OutCK, into InCK). BillCode = header Code; ID < 0 = not stored yet.
CREATE TABLE JXC_IOCKCJB (
  LIKE GoodsLine,
  RelTotalPrice  MONEY
);
CREATE INDEX ix_JXC_IOCKCJB_BillCode_OrderNo ON JXC_IOCKCJB (BillCode, OrderNo);
-- Stock sums read one goods code in one warehouse.
CREATE INDEX ix_JXC_IOCKCJB_CLCode_CKName ON JXC_IOCKCJB (CLCode, CKName);
CREATE INDEX ix_JXC_IOCKCJB_RelBillCode ON JXC_IOCKCJB (RelBillCode);
-- Scanned item codes are checked against the codes booked in and out.
CREATE INDEX ix_JXC_IOCKCJB_BarCode ON JXC_IOCKCJB (BarCode);

-- Goods lines of processing bills. BillCode = header Code; ID < 0 = not stored yet.
CREATE TABLE SC_JGDetail (
  LIKE GoodsLine,
  RelTotalPrice  MONEY,
  LYAmount       DOUBLE,
  SYAmount       DOUBLE,
  FPAmount       DOUBLE
);
CREATE INDEX ix_SC_JGDetail_BillCode_OrderNo ON SC_JGDetail (BillCode, OrderNo);
CREATE INDEX ix_SC_JGDetail_CLCode ON SC_JGDetail (CLCode);
CREATE INDEX ix_SC_JGDetail_RelBillCode ON SC_JGDetail (RelBillCode);

-- Goods lines of production fee bills. BillCode = header Code; ID < 0 = not stored yet.
CREATE TABLE SC_FYDetail (
  LIKE GoodsLine,
  RelTotalPrice  MONEY
);
CREATE INDEX ix_SC_FYDetail_BillCode_OrderNo ON SC_FYDetail (BillCode, OrderNo);
CREATE INDEX ix_SC_FYDetail_CLCode ON SC_FYDetail (CLCode);
CREATE INDEX ix_SC_FYDetail_RelBillCode ON SC_FYDetail (RelBillCode);

-- Goods lines of acceptance bills. BillCode = header Code; ID < 0 = not stored yet.
CREATE TABLE SC_YSDetail (
  LIKE GoodsLine,
  RelTotalPrice  MONEY,
  YSAmount       DOUBLE,
  FPAmount       DOUBLE
);
CREATE INDEX ix_SC_YSDetail_BillCode_OrderNo ON SC_YSDetail (BillCode, OrderNo);
CREATE INDEX ix_SC_YSDetail_CLCode ON SC_YSDetail (CLCode);
CREATE INDEX ix_SC_YSDetail_RelBillCode ON SC_YSDetail (RelBillCode);

-- Settlement and fee lines.
CREATE TABLE JXC_SFDetail (
  ID             INTEGER PRIMARY KEY,
  BillCode       VARCHAR(50),
  OrderNo        INTEGER,
  RelBillCode    VARCHAR(50),
  RelBillDate    DATETIME,
  RelOrderType   INTEGER,
  RelTotalPrice  MONEY,
  YSFMoney       MONEY,
  WSFMoney       MONEY,
  YTMoney        MONEY,
  BCSFMoney      MONEY,
  BCJHMoney      MONEY,
  FeeType        VARCHAR(50),
  FeeName        VARCHAR(50),
  Amount         DOUBLE,
  Price          MONEY,
  SumP           MONEY,
  MoneyType      VARCHAR(20),
  EditFlag       INTEGER,
  Remark         TEXT,
  Memos          TEXT
);
CREATE INDEX ix_JXC_SFDetail_BillCode ON JXC_SFDetail (BillCode);
CREATE INDEX ix_JXC_SFDetail_RelBillCode ON JXC_SFDetail (RelBillCode);

-- Lines of applications: the settlement columns and the goods-line columns.
CREATE TABLE JXC_SQDetail (
  ID             INTEGER PRIMARY KEY,
  BillCode       VARCHAR(50),
  OrderNo        INTEGER,
  RelBillCode    VARCHAR(50),
  RelBillDate    DATETIME,
  RelOrderType   INTEGER,
  RelTotalPrice  MONEY,
  YSFMoney       MONEY,
  WSFMoney       MONEY,
  YTMoney        MONEY,
  BCSFMoney      MONEY,
  BCJHMoney      MONEY,
  FeeType        VARCHAR(50),
  FeeName        VARCHAR(50),
  Amount         DOUBLE,
  Price          MONEY,
  SumP           MONEY,
  MoneyType      VARCHAR(20),
  EditFlag       INTEGER,
  Remark         TEXT,
  Memos          TEXT,
  ObjID          INTEGER,
  ParentID       INTEGER,
  RowLevel       INTEGER,
  CheckFlag      INTEGER,
  IOType         INTEGER,
  MtlType        INTEGER,
  GroupID        INTEGER,
  AgioFlag       INTEGER,
  TDFlag         INTEGER,
  IsRoom         INTEGER,
  RateType       INTEGER,
  UseDate        INTEGER,
  StopJS         INTEGER,
  HourJF         INTEGER,
  ColorID        INTEGER,
  SizeGroupID    INTEGER,
  ColorGroupID   INTEGER,
  PrintFlag      INTEGER,
  IsZZCX         INTEGER,
  PreID          INTEGER,
  SNLen          INTEGER,
  Code           VARCHAR(50),
  CLCode         VARCHAR(50),
  CLName         VARCHAR(100),
  Name           VARCHAR(100),
  sName          VARCHAR(50),
  ParentCode     VARCHAR(50),
  BarCode        VARCHAR(50),
  CodeEx         VARCHAR(50),
  Color          VARCHAR(50),
  SizeEx         VARCHAR(50),
  PinPai         VARCHAR(50),
  PiHao          VARCHAR(50),
  FCode          VARCHAR(50),
  SNPre          VARCHAR(20),
  PosCode        VARCHAR(50),
  GroupName      VARCHAR(100),
  ProductArea    VARCHAR(100),
  Provide        VARCHAR(100),
  XHType         VARCHAR(100),
  Unit           VARCHAR(20),
  DefaultCK      VARCHAR(50),
  EmpMan         VARCHAR(50),
  AuthMan        VARCHAR(50),
  BillMan        VARCHAR(50),
  CKName         VARCHAR(50),
  CusText1       VARCHAR(100),
  CusText2       VARCHAR(100),
  CusText3       VARCHAR(100),
  CusText4       VARCHAR(100),
  CusText5       VARCHAR(100),
  FZUnit         VARCHAR(100),
  AmountExec     DOUBLE,
  PDAmount       DOUBLE,
  QMAmount       DOUBLE,
  YXDAmount      DOUBLE,
  UpAmount       DOUBLE,
  DownAmount     DOUBLE,
  JS             DOUBLE,
  JF             DOUBLE,
  CusVal1        DOUBLE,
  CusVal2        DOUBLE,
  CusVal3        DOUBLE,
  UAmount1       DOUBLE,
  UAmount2       DOUBLE,
  UBAmount       DOUBLE,
  Cess           DOUBLE,
  Agio           DOUBLE,
  BomAmount      DOUBLE,
  CJPrice        MONEY,
  OriginPrice    MONEY,
  BuyPrice       MONEY,
  CostPrice      MONEY,
  SalePrice      MONEY,
  PriceNew       MONEY,
  Price1         MONEY,
  Price2         MONEY,
  UPrice1        MONEY,
  UPrice2        MONEY,
  SumCess        MONEY,
  SumPEx         MONEY,
  SumJF          MONEY,
  AuthDate       DATETIME,
  BillDate       DATETIME,
  ExpDate        DATETIME,
  XFDate         DATETIME,
  XQDate         DATETIME,
  SJJHDate       DATETIME,
  BeginDate      DATETIME,
  BuildDate      DATETIME,
  EndDate        DATETIME
);
CREATE INDEX ix_JXC_SQDetail_BillCode ON JXC_SQDetail (BillCode);
CREATE INDEX ix_JXC_SQDetail_RelBillCode ON JXC_SQDetail (RelBillCode);

-- Voucher lines.
CREATE TABLE CW_CertDetail (
  ID           INTEGER PRIMARY KEY,
  BillCode     VARCHAR(50),
  OrderNo      INTEGER,
  SubCode      VARCHAR(20),
  SubName      VARCHAR(100),
  DebitMoney   MONEY,
  CreditMoney  MONEY,
  CertMemo     VARCHAR(255)
);
CREATE INDEX ix_CW_CertDetail_BillCode_OrderNo ON CW_CertDetail (BillCode, OrderNo);

-- Anti-counterfeit and package codes scanned into a stock bill.
CREATE TABLE JXC_IOCKCJBAnti (
  ID        INTEGER PRIMARY KEY,
  BillCode  VARCHAR(50),
  CLCode    VARCHAR(50),
  BarCode   VARCHAR(50),
  AntiCode  VARCHAR(50),
  Amount    DOUBLE,
  CLName    VARCHAR(100),
  CusText1  VARCHAR(100),
  CusText2  VARCHAR(100),
  CusText3  VARCHAR(100),
  CusText4  VARCHAR(100),
  CusText5  VARCHAR(100),
  IOType    INTEGER
);
CREATE INDEX ix_JXC_IOCKCJBAnti_AntiCode ON JXC_IOCKCJBAnti (AntiCode);
CREATE INDEX ix_JXC_IOCKCJBAnti_BillCode_CLCode ON JXC_IOCKCJBAnti (BillCode, CLCode);

-- Size-and-colour print work table: quantities per size in M1..M20.
CREATE TABLE JXC_IOCKCJBEx (
  LIKE GoodsLine,
  M1            DOUBLE,
  M2            DOUBLE,
  M3            DOUBLE,
  M4            DOUBLE,
  M5            DOUBLE,
  M6            DOUBLE,
  M7            DOUBLE,
  M8            DOUBLE,
  M9            DOUBLE,
  M10           DOUBLE,
  M11           DOUBLE,
  M12           DOUBLE,
  M13           DOUBLE,
  M14           DOUBLE,
  M15           DOUBLE,
  M16           DOUBLE,
  M17           DOUBLE,
  M18           DOUBLE,
  M19           DOUBLE,
  M20           DOUBLE,
  PerJS         DOUBLE
);

-- Review opinions of a bill ("同意" passes).
CREATE TABLE JXC_OrderAuth (
  ID        INTEGER PRIMARY KEY,
  BillCode  VARCHAR(50),
  AuthMan   VARCHAR(50),
  AuthDate  DATETIME,
  AuthCont  TEXT
);
CREATE INDEX ix_JXC_OrderAuth_BillCode ON JXC_OrderAuth (BillCode);

-- Attachments of JXC_Order bills (attachment layout, ObjID = header ID).
CREATE TABLE JXC_OrderFJ (
  LIKE Attachment
);
CREATE INDEX ix_JXC_OrderFJ_ObjID_OrderNo ON JXC_OrderFJ (ObjID, OrderNo);

-- Attachments of JXC_IOCK bills (attachment layout, ObjID = header ID).
CREATE TABLE JXC_IOCKFJ (
  LIKE Attachment
);
CREATE INDEX ix_JXC_IOCKFJ_ObjID_OrderNo ON JXC_IOCKFJ (ObjID, OrderNo);

-- Attachments of JXC_SFB bills (attachment layout, ObjID = header ID).
CREATE TABLE JXC_SFBFJ (
  LIKE Attachment
);
CREATE INDEX ix_JXC_SFBFJ_ObjID_OrderNo ON JXC_SFBFJ (ObjID, OrderNo);

-- Attachments of JXC_SQD bills (attachment layout, ObjID = header ID).
CREATE TABLE JXC_SQDFJ (
  LIKE Attachment
);
CREATE INDEX ix_JXC_SQDFJ_ObjID_OrderNo ON JXC_SQDFJ (ObjID, OrderNo);

-- Attachments of SC_JHD bills (attachment layout, ObjID = header ID).
CREATE TABLE SC_JHDFJ (
  LIKE Attachment
);
CREATE INDEX ix_SC_JHDFJ_ObjID_OrderNo ON SC_JHDFJ (ObjID, OrderNo);

-- Attachments of SC_JGD bills (attachment layout, ObjID = header ID).
CREATE TABLE SC_JGDFJ (
  LIKE Attachment
);
CREATE INDEX ix_SC_JGDFJ_ObjID_OrderNo ON SC_JGDFJ (ObjID, OrderNo);

-- Attachments of SC_FYD bills (attachment layout, ObjID = header ID).
CREATE TABLE SC_FYDFJ (
  LIKE Attachment
);
CREATE INDEX ix_SC_FYDFJ_ObjID_OrderNo ON SC_FYDFJ (ObjID, OrderNo);

-- Attachments of SC_YSD bills (attachment layout, ObjID = header ID).
CREATE TABLE SC_YSDFJ (
  LIKE Attachment
);
CREATE INDEX ix_SC_YSDFJ_ObjID_OrderNo ON SC_YSDFJ (ObjID, OrderNo);

-- Attachments of CW_Cert bills (attachment layout, ObjID = header ID).
CREATE TABLE CW_CertFJ (
  LIKE Attachment
);
CREATE INDEX ix_CW_CertFJ_ObjID_OrderNo ON CW_CertFJ (ObjID, OrderNo);

-- Stock movements: one row per goods line of a stock bill, void bills and void lines left out;
-- book stock = sum of IOType * Amount. Unaudited bills count; a transfer shows both of its stored lines.
-- A flag left empty is no void mark: such lines count.
CREATE VIEW v_cjkc AS
SELECT L.ID, L.BillCode, L.OrderNo, L.CKName, L.CLCode, L.CLName, L.Unit, L.XHType, L.Color, L.SizeEx, L.PiHao,
       L.PinPai, L.FCode, L.PosCode, L.BarCode, L.IOType, L.Amount, L.CostPrice, L.OriginPrice, L.Price,
       L.CJPrice, L.SumP, L.SumCess, L.CusVal1, L.CusVal2, L.CusVal3, L.CusText1, L.CusText2, L.CusText3,
       L.CusText4, L.CusText5, L.Memos, L.Remark, L.PDAmount, L.RelBillCode, L.RelOrderType, H.OrderType,
       H.OrderCaption, H.BillDate, H.Customer, H.Vender, H.InDepartMent, H.InCK, H.OutDepartMent, H.OutCK,
       H.FlagE, H.CheckFlag
FROM JXC_IOCKCJB AS L INNER JOIN JXC_IOCK AS H ON H.Code = L.BillCode
WHERE COALESCE(H.FlagE, 0) <> -1 AND COALESCE(L.EditFlag, 0) <> -1;

-- Every stock line with its bill state (readers filter FlagE themselves).
CREATE VIEW v_cjio AS
SELECT L.ID, L.BillCode, L.OrderNo, L.CKName, L.CLCode, L.CLName, L.Unit, L.XHType, L.Color, L.SizeEx, L.PiHao,
       L.PinPai, L.FCode, L.PosCode, L.BarCode, L.IOType, L.Amount, L.CostPrice, L.OriginPrice, L.Price,
       L.CJPrice, L.SumP, L.SumCess, L.CusVal1, L.CusVal2, L.CusVal3, L.CusText1, L.CusText2, L.CusText3,
       L.CusText4, L.CusText5, L.Memos, L.Remark, L.PDAmount, L.RelBillCode, L.RelOrderType, H.OrderType,
       H.OrderCaption, H.BillDate, H.Customer, H.Vender, H.InDepartMent, H.InCK, H.OutDepartMent, H.OutCK,
       H.FlagE, H.CheckFlag,
       H.Code
FROM JXC_IOCKCJB AS L INNER JOIN JXC_IOCK AS H ON H.Code = L.BillCode;

-- Order lines with their bill state.
CREATE VIEW v_cjdd AS
SELECT L.ID, L.BillCode, L.OrderNo, L.CKName, L.CLCode, L.CLName, L.Unit, L.XHType, L.Color, L.SizeEx, L.PiHao,
       L.PinPai, L.FCode, L.PosCode, L.BarCode, L.IOType, L.Amount, L.CostPrice, L.OriginPrice, L.Price,
       L.CJPrice, L.SumP, L.SumCess, L.CusVal1, L.CusVal2, L.CusVal3, L.CusText1, L.CusText2, L.CusText3,
       L.CusText4, L.CusText5, L.Memos, L.Remark, L.PDAmount, L.RelBillCode, L.RelOrderType, H.OrderType,
       H.OrderCaption, H.BillDate, H.Customer, H.Vender, H.InDepartMent, H.InCK, H.OutDepartMent, H.OutCK,
       H.FlagE, H.CheckFlag,
       H.Code, L.AmountExec, L.XQDate
FROM JXC_OrderCJB AS L INNER JOIN JXC_Order AS H ON H.Code = L.BillCode;

-- Purchase side (31 receipts, 33 returns) and sales side (41, 42, 48) goods lines.
CREATE VIEW v_cjStock AS SELECT * FROM v_cjkc WHERE OrderType IN (31, 33);

CREATE VIEW v_cjSale AS
SELECT K.*, -K.IOType * K.Amount AS AmountReal, -K.IOType * K.SumP AS SumPReal,
       -K.IOType * K.SumCess AS SumCessReal
FROM v_cjkc AS K WHERE OrderType IN (41, 42, 48);

-- Lines of applications (101) with their header.
CREATE VIEW v_JXC_SQDetail AS
SELECT L.ID, L.BillCode, L.OrderNo, L.RelBillCode, L.RelBillDate, L.RelOrderType, L.RelTotalPrice, L.YSFMoney,
       L.WSFMoney, L.YTMoney, L.BCSFMoney, L.BCJHMoney, L.FeeType, L.FeeName, L.Amount, L.Price, L.SumP,
       L.MoneyType, L.EditFlag, L.Remark, L.Memos, L.ObjID, L.ParentID, L.RowLevel, L.CheckFlag, L.IOType,
       L.MtlType, L.GroupID, L.AgioFlag, L.TDFlag, L.IsRoom, L.RateType, L.UseDate, L.StopJS, L.HourJF,
       L.ColorID, L.SizeGroupID, L.ColorGroupID, L.PrintFlag, L.IsZZCX, L.PreID, L.SNLen, L.Code, L.CLCode,
       L.CLName, L.Name, L.sName, L.ParentCode, L.BarCode, L.CodeEx, L.Color, L.SizeEx, L.PinPai, L.PiHao,
       L.FCode, L.SNPre, L.PosCode, L.GroupName, L.ProductArea, L.Provide, L.XHType, L.Unit, L.DefaultCK,
       L.EmpMan, L.AuthMan, L.BillMan, L.CKName, L.CusText1, L.CusText2, L.CusText3, L.CusText4, L.CusText5,
       L.FZUnit, L.AmountExec, L.PDAmount, L.QMAmount, L.YXDAmount, L.UpAmount, L.DownAmount, L.JS, L.JF,
       L.CusVal1, L.CusVal2, L.CusVal3, L.UAmount1, L.UAmount2, L.UBAmount, L.Cess, L.Agio, L.BomAmount,
       L.CJPrice, L.OriginPrice, L.BuyPrice, L.CostPrice, L.SalePrice, L.PriceNew, L.Price1, L.Price2,
       L.UPrice1, L.UPrice2, L.SumCess, L.SumPEx, L.SumJF, L.AuthDate, L.ExpDate, L.XFDate, L.XQDate,
       L.SJJHDate, L.BeginDate, L.BuildDate, L.EndDate,
       H.OrderType, H.BillDate, H.FlagF, H.OrderCaption, H.Customer, H.Vender
FROM JXC_SQDetail AS L INNER JOIN JXC_SQD AS H ON H.Code = L.BillCode;

-- Money accounts: receipts into InAccount, payments out of OutAccount, a transfer on both.
CREATE VIEW v_sfbUnion AS
SELECT H.InAccount AS AccountName, H.BillDate, H.Code AS BillCode, H.OrderType, H.OrderCaption,
       H.TotalPrice AS TotalPriceIn, 0 AS TotalPriceOut, H.TotalPrice AS TotalPriceReal
FROM JXC_SFB AS H WHERE H.FlagE <> -1 AND H.InAccount IS NOT NULL AND H.InAccount <> ''
UNION ALL
SELECT H.OutAccount, H.BillDate, H.Code, H.OrderType, H.OrderCaption,
       0, H.TotalPrice, -H.TotalPrice
FROM JXC_SFB AS H WHERE H.FlagE <> -1 AND H.OutAccount IS NOT NULL AND H.OutAccount <> '';

-- Receivables (customers) and payables (suppliers): TotalPriceIn = amounts owed by sales and purchase bills,
-- TotalPriceOut = amounts settled by receipts (81) and payments (71).
CREATE VIEW v_ysfb AS
SELECT H.Customer, H.Vender, H.BillDate, H.Code AS BillCode, H.OrderType,
       -H.InOutType * H.TotalPrice AS TotalPriceIn, 0 AS TotalPriceOut
FROM JXC_IOCK AS H WHERE H.FlagE <> -1 AND H.OrderType IN (41, 42, 48)
UNION ALL
SELECT H.Customer, H.Vender, H.BillDate, H.Code, H.OrderType, H.InOutType * H.TotalPrice, 0
FROM JXC_IOCK AS H WHERE H.FlagE <> -1 AND H.OrderType IN (31, 33)
UNION ALL
SELECT H.Customer, H.Vender, H.BillDate, H.Code, H.OrderType, 0, H.TotalPrice
FROM JXC_SFB AS H WHERE H.FlagE <> -1 AND H.OrderType IN (71, 81);
