-- Account database: goods catalogue, warehouses, stock, prices and bills of materials.
-- Every table that holds goods items or goods lines uses the one goods-line column set (same names, same types).

-- Warehouses (group table layout); referenced everywhere by name.
CREATE TABLE JXC_CK (
  LIKE GroupTable,
  EmpMan    VARCHAR(50),
  Address   VARCHAR(255),
  Remark    TEXT
);
CREATE INDEX ix_JXC_CK_ParentID_OrderNo ON JXC_CK (ParentID, OrderNo);
CREATE UNIQUE INDEX ux_JXC_CK_Name ON JXC_CK (Name);

-- Stock per warehouse and goods (Amount in the base unit).
CREATE TABLE JXC_CKCJB (
  ID          INTEGER PRIMARY KEY,
  CKName      VARCHAR(50),
  CLCode      VARCHAR(50),
  Amount      DOUBLE,
  UpAmount    DOUBLE,
  DownAmount  DOUBLE,
  CostPrice   MONEY,
  GG          VARCHAR(10)
);
CREATE UNIQUE INDEX ux_JXC_CKCJB_CKName_CLCode ON JXC_CKCJB (CKName, CLCode);

-- Stock per batch.
CREATE TABLE JXC_CKCJBPH (
  ID         INTEGER PRIMARY KEY,
  CKName     VARCHAR(50),
  CLCode     VARCHAR(50),
  PiHao      VARCHAR(50),
  Amount     DOUBLE,
  BeginDate  DATETIME,
  BuildDate  DATETIME,
  EndDate    DATETIME,
  CusText1   VARCHAR(50)
);
CREATE INDEX ix_JXC_CKCJBPH_CKName_CLCode ON JXC_CKCJBPH (CKName, CLCode, PiHao);

-- Goods-line column set: every table that holds goods items or goods lines (a goods line binds by these names).
CREATE COLUMNS GoodsLine (
  ID            INTEGER PRIMARY KEY,
  ObjID         INTEGER,
  OrderNo       INTEGER,
  ParentID      INTEGER,
  RowLevel      INTEGER,
  CheckFlag     INTEGER,
  IOType        INTEGER,
  MtlType       INTEGER,
  GroupID       INTEGER,
  RelOrderType  INTEGER,
  AgioFlag      INTEGER,
  TDFlag        INTEGER,
  IsRoom        INTEGER,
  RateType      INTEGER,
  UseDate       INTEGER,
  StopJS        INTEGER,
  HourJF        INTEGER,
  ColorID       INTEGER,
  SizeGroupID   INTEGER,
  ColorGroupID  INTEGER,
  PrintFlag     INTEGER,
  EditFlag      INTEGER,
  IsZZCX        INTEGER,
  PreID         INTEGER,
  SNLen         INTEGER,
  Code          VARCHAR(50),
  CLCode        VARCHAR(50),
  CLName        VARCHAR(100),
  Name          VARCHAR(100),
  sName         VARCHAR(50),
  ParentCode    VARCHAR(50),
  BarCode       VARCHAR(50),
  CodeEx        VARCHAR(50),
  Color         VARCHAR(50),
  SizeEx        VARCHAR(50),
  PinPai        VARCHAR(50),
  PiHao         VARCHAR(50),
  FCode         VARCHAR(50),
  SNPre         VARCHAR(20),
  PosCode       VARCHAR(50),
  MoneyType     VARCHAR(20),
  GroupName     VARCHAR(100),
  BillCode      VARCHAR(50),
  RelBillCode   VARCHAR(50),
  ProductArea   VARCHAR(100),
  Provide       VARCHAR(100),
  XHType        VARCHAR(100),
  Unit          VARCHAR(20),
  DefaultCK     VARCHAR(50),
  EmpMan        VARCHAR(50),
  AuthMan       VARCHAR(50),
  BillMan       VARCHAR(50),
  Remark        TEXT,
  Memos         TEXT,
  CKName        VARCHAR(50),
  CusText1      VARCHAR(100),
  CusText2      VARCHAR(100),
  CusText3      VARCHAR(100),
  CusText4      VARCHAR(100),
  CusText5      VARCHAR(100),
  FZUnit        VARCHAR(100),
  Amount        DOUBLE,
  AmountExec    DOUBLE,
  PDAmount      DOUBLE,
  QMAmount      DOUBLE,
  YXDAmount     DOUBLE,
  UpAmount      DOUBLE,
  DownAmount    DOUBLE,
  JS            DOUBLE,
  JF            DOUBLE,
  CusVal1       DOUBLE,
  CusVal2       DOUBLE,
  CusVal3       DOUBLE,
  UAmount1      DOUBLE,
  UAmount2      DOUBLE,
  UBAmount      DOUBLE,
  Cess          DOUBLE,
  Agio          DOUBLE,
  BomAmount     DOUBLE,
  CJPrice       MONEY,
  OriginPrice   MONEY,
  BuyPrice      MONEY,
  CostPrice     MONEY,
  SalePrice     MONEY,
  Price         MONEY,
  PriceNew      MONEY,
  Price1        MONEY,
  Price2        MONEY,
  UPrice1       MONEY,
  UPrice2       MONEY,
  SumCess       MONEY,
  SumP          MONEY,
  SumPEx        MONEY,
  SumJF         MONEY,
  AuthDate      DATETIME,
  BillDate      DATETIME,
  RelBillDate   DATETIME,
  ExpDate       DATETIME,
  XFDate        DATETIME,
  XQDate        DATETIME,
  SJJHDate      DATETIME,
  BeginDate     DATETIME,
  BuildDate     DATETIME,
  EndDate       DATETIME
);

-- Goods catalogue (group table Pub_CJGroup); Code is unique and looked up by equality.
CREATE TABLE Pub_CJB (
  LIKE GoodsLine,
  CustomerID    INTEGER,
  IsSys         YESNO,
  MarkF         INTEGER,
  SumCost       MONEY
);
CREATE UNIQUE INDEX ux_Pub_CJB_Code ON Pub_CJB (Code);
CREATE INDEX ix_Pub_CJB_GroupID ON Pub_CJB (GroupID);
CREATE INDEX ix_Pub_CJB_BarCode ON Pub_CJB (BarCode);

-- Goods groups (group table layout); DftPrint = ticket printer of the group.
CREATE TABLE Pub_CJGroup (
  LIKE GroupTable,
  DftPrint  VARCHAR(100)
);
CREATE INDEX ix_Pub_CJGroup_ParentID_OrderNo ON Pub_CJGroup (ParentID, OrderNo);

-- Attachment layout: pictures and files of a record or bill (ObjID = the owner).
CREATE COLUMNS Attachment (
  ID          INTEGER PRIMARY KEY,
  ObjID       INTEGER,
  GroupID     INTEGER,
  OrderNo     INTEGER,
  FileName    VARCHAR(100),
  FilePath    VARCHAR(255),
  RelPath     VARCHAR(255),
  FileExt     VARCHAR(10),
  FileLength  INTEGER,
  FileDate    DATETIME,
  Cont        TEXT,
  NoteF       TEXT,
  EmpMan      VARCHAR(50),
  Remark      TEXT,
  IsSys       YESNO,
  ContB       BLOB
);

-- Goods pictures (attachment layout, ObjID = Pub_CJB.ID).
CREATE TABLE Pub_CJImg (
  LIKE Attachment
);
CREATE INDEX ix_Pub_CJImg_ObjID_OrderNo ON Pub_CJImg (ObjID, OrderNo);

-- Price list of the goods (also the price table of goods exchange files).
CREATE TABLE Pub_CJPrice (
  LIKE GoodsLine
);
CREATE INDEX ix_Pub_CJPrice_Code ON Pub_CJPrice (Code);

-- Bills of materials: ParentCode = assembled goods, Code = component, Amount per parent unit.
CREATE TABLE SC_BOM (
  LIKE GoodsLine
);
CREATE INDEX ix_SC_BOM_ParentCode_OrderNo ON SC_BOM (ParentCode, OrderNo);

-- Goods with their group.
CREATE VIEW v_Pub_CJB AS
SELECT G.Code AS GroupCode, G.Name AS GroupName,
       M.ID, M.ObjID, M.OrderNo, M.ParentID, M.RowLevel, M.CheckFlag, M.IOType, M.MtlType, M.GroupID,
       M.RelOrderType, M.AgioFlag, M.TDFlag, M.IsRoom, M.RateType, M.UseDate, M.StopJS, M.HourJF, M.ColorID,
       M.SizeGroupID, M.ColorGroupID, M.PrintFlag, M.EditFlag, M.IsZZCX, M.PreID, M.SNLen, M.Code, M.CLCode,
       M.CLName, M.Name, M.sName, M.ParentCode, M.BarCode, M.CodeEx, M.Color, M.SizeEx, M.PinPai, M.PiHao,
       M.FCode, M.SNPre, M.PosCode, M.MoneyType, M.BillCode, M.RelBillCode, M.ProductArea, M.Provide, M.XHType,
       M.Unit, M.DefaultCK, M.EmpMan, M.AuthMan, M.BillMan, M.Remark, M.Memos, M.CKName, M.CusText1,
       M.CusText2, M.CusText3, M.CusText4, M.CusText5, M.FZUnit, M.Amount, M.AmountExec, M.PDAmount,
       M.QMAmount, M.YXDAmount, M.UpAmount, M.DownAmount, M.JS, M.JF, M.CusVal1, M.CusVal2, M.CusVal3,
       M.UAmount1, M.UAmount2, M.UBAmount, M.Cess, M.Agio, M.BomAmount, M.CJPrice, M.OriginPrice, M.BuyPrice,
       M.CostPrice, M.SalePrice, M.Price, M.PriceNew, M.Price1, M.Price2, M.UPrice1, M.UPrice2, M.SumCess,
       M.SumP, M.SumPEx, M.SumJF, M.AuthDate, M.BillDate, M.RelBillDate, M.ExpDate, M.XFDate, M.XQDate,
       M.SJJHDate, M.BeginDate, M.BuildDate, M.EndDate, M.CustomerID, M.IsSys, M.MarkF, M.SumCost
FROM Pub_CJB AS M LEFT JOIN Pub_CJGroup AS G ON G.ID = M.GroupID;

-- The goods view of look-ups and goods-line printing: the same rows.
CREATE VIEW v_PubCJB AS SELECT * FROM v_Pub_CJB;
