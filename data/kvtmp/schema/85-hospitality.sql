-- Account database: hotel rooms, entertainment rooms, restaurant tables, hand tags, technicians and
-- their consumption bills. Dates and times of consumption are kept as text "yyyy-MM-dd HH:mm:ss".

-- Hotel rooms (group table Hotel_Group). State: 0 可供, 1 开单, 2 预订, 3 清洁, 4 维修, 5 保留, 6 停用.
CREATE TABLE Hotel (
  ID           INTEGER PRIMARY KEY,
  Code         VARCHAR(20),
  Name         VARCHAR(50),
  State        INTEGER,
  BillCode     VARCHAR(50),
  ParentID     INTEGER,
  ParentCode   VARCHAR(20),
  ObjID        INTEGER,
  OrderNo      INTEGER,
  GroupName    VARCHAR(100),
  RoomTel      VARCHAR(50),
  GateKeyCode  VARCHAR(50),
  Address      VARCHAR(255),
  MinConsume   MONEY,
  MaxMans      INTEGER,
  PriceDay     MONEY,
  PriceHalf    MONEY,
  PriceHour    MONEY,
  PriceYJ      MONEY,
  AmountBed    INTEGER,
  CanHourJF    INTEGER,
  IsHotel      INTEGER,
  TotalPrice   MONEY,
  TotalSumHK   MONEY,
  YJMoney      MONEY,
  JSState      VARCHAR(20),
  BillDate     VARCHAR(20),
  Remark       TEXT
);
CREATE UNIQUE INDEX ux_Hotel_Code ON Hotel (Code);
CREATE INDEX ix_Hotel_ObjID ON Hotel (ObjID);

-- Entertainment rooms (group table Hotel_Group). State: 0 可供, 1 开单, 2 预订, 3 清洁, 4 维修, 5 保留, 6 停用.
CREATE TABLE YL_Hotel (
  LIKE Hotel
);
CREATE UNIQUE INDEX ux_YL_Hotel_Code ON YL_Hotel (Code);
CREATE INDEX ix_YL_Hotel_ObjID ON YL_Hotel (ObjID);

-- Restaurant tables (group table CY_Group). State: 0 可供, 1 开单, 2 预订, 3 清洁, 4 维修, 5 保留, 6 停用.
CREATE TABLE CY_Table (
  LIKE Hotel
);
CREATE UNIQUE INDEX ux_CY_Table_Code ON CY_Table (Code);
CREATE INDEX ix_CY_Table_ObjID ON CY_Table (ObjID);

-- Hand tags (group table YL_SPGroup). State: 0 可供, 1 开单, 2 预订, 3 清洁, 4 维修, 5 保留, 6 停用.
CREATE TABLE YL_SP (
  LIKE Hotel
);
CREATE UNIQUE INDEX ux_YL_SP_Code ON YL_SP (Code);
CREATE INDEX ix_YL_SP_ObjID ON YL_SP (ObjID);

-- Group table.
CREATE TABLE Hotel_Group (
  LIKE GroupTable
);
CREATE INDEX ix_Hotel_Group_ParentID_OrderNo ON Hotel_Group (ParentID, OrderNo);

-- Group table.
CREATE TABLE CY_Group (
  LIKE GroupTable
);
CREATE INDEX ix_CY_Group_ParentID_OrderNo ON CY_Group (ParentID, OrderNo);

-- Group table.
CREATE TABLE YL_SPGroup (
  LIKE GroupTable
);
CREATE INDEX ix_YL_SPGroup_ParentID_OrderNo ON YL_SPGroup (ParentID, OrderNo);

-- Technicians (JSState 闲, 忙, 休假; OrderNo = rotation position).
CREATE TABLE YL_JS (
  ID          INTEGER PRIMARY KEY,
  Code        VARCHAR(20),
  Name        VARCHAR(50),
  JSState     VARCHAR(10),
  OrderNo     INTEGER,
  ParentID    INTEGER,
  ParentCode  VARCHAR(20),
  BillCode    VARCHAR(50)
);
CREATE UNIQUE INDEX ux_YL_JS_Code ON YL_JS (Code);

-- Open room and table bills, one per object (RZState 正在消费 / 已经离店).
CREATE TABLE Hotel_BKKD (
  LIKE Hotel_Order,
  RelBillCode    VARCHAR(50)
);
CREATE INDEX ix_Hotel_BKKD_BillCode ON Hotel_BKKD (BillCode);
CREATE INDEX ix_Hotel_BKKD_RelBillCode ON Hotel_BKKD (RelBillCode);
CREATE INDEX ix_Hotel_BKKD_Code ON Hotel_BKKD (Code);

-- Reservations.
CREATE TABLE Hotel_Order (
  ID             INTEGER PRIMARY KEY,
  OrderType      INTEGER,
  ObjID          INTEGER,
  OrderNo        INTEGER,
  ParentID       INTEGER,
  State          INTEGER,
  YZDays         INTEGER DEFAULT 1,
  XZDays         INTEGER,
  AutoCancel     INTEGER,
  FlagF          INTEGER,
  AmountBed      INTEGER,
  CanHourJF      INTEGER,
  CusCount       INTEGER DEFAULT 1,
  InOutType      INTEGER,
  RateType       INTEGER,
  IsHotel        INTEGER,
  HourJF         INTEGER,
  MinConsume     MONEY,
  PriceDay       MONEY,
  PriceHalf      MONEY,
  PriceHour      MONEY,
  PriceYJ        MONEY,
  OriginPrice    MONEY,
  Price          MONEY,
  TotalSumHK     MONEY,
  TotalPrice     MONEY,
  YJMoney        MONEY,
  DJQMoney       MONEY,
  QDMoney        MONEY,
  SKMoney        MONEY,
  BKZFMoney      MONEY,
  SSMoney        MONEY,
  YHMoney        MONEY,
  ZLMoney        MONEY,
  GZMoney        MONEY,
  MaxMans        DOUBLE,
  Agio           DOUBLE DEFAULT 1,
  Cess           DOUBLE,
  TotalJF        DOUBLE,
  ParentCode     VARCHAR(20),
  BillCode       VARCHAR(50),
  Code           VARCHAR(20),
  Name           VARCHAR(50),
  GroupName      VARCHAR(100),
  RoomTel        VARCHAR(50),
  GateKeyCode    VARCHAR(50),
  Address        VARCHAR(255),
  BeginDate      VARCHAR(20),
  EndDate        VARCHAR(20),
  YDLKDate       VARCHAR(20),
  BillMan        VARCHAR(50),
  BillDate       VARCHAR(20),
  RemainTimes    VARCHAR(20),
  RZState        VARCHAR(20),
  OutDepartMent  VARCHAR(50),
  InDepartMent   VARCHAR(50),
  Remark         TEXT,
  EmpMan         VARCHAR(50),
  OrderCaption   VARCHAR(50),
  InvoiceFlag    VARCHAR(10),
  JSState        VARCHAR(20),
  SKMode         VARCHAR(20),
  FKMode         VARCHAR(20),
  Sex            VARCHAR(10),
  CusSource      VARCHAR(50),
  CusType        VARCHAR(50),
  CusGrade       VARCHAR(50),
  CusArea        VARCHAR(50),
  Grade          VARCHAR(50),
  CustomerCode   VARCHAR(50),
  Customer       VARCHAR(100),
  CorpName       VARCHAR(100),
  CusAddress     VARCHAR(255),
  Tel            VARCHAR(50),
  IDClass        VARCHAR(50),
  IDNumber       VARCHAR(50),
  IDCard         VARCHAR(50),
  AgioType       VARCHAR(50),
  ChangeType     VARCHAR(50),
  InvoiceType    VARCHAR(50),
  InCK           VARCHAR(50),
  OutCK          VARCHAR(50),
  InAccount      VARCHAR(50),
  OutAccount     VARCHAR(50),
  Custom1        VARCHAR(100),
  Custom2        VARCHAR(100),
  Custom3        VARCHAR(100),
  Custom4        VARCHAR(100),
  Custom5        VARCHAR(100)
);
CREATE INDEX ix_Hotel_Order_BillCode ON Hotel_Order (BillCode);

-- Settlement and expense rows (JSState 已结账, 挂账, 退单, 免费; CustomerCode = member card).
CREATE TABLE Hotel_SFB (
  LIKE Hotel_Order,
  RelBillCode    VARCHAR(50)
);
CREATE INDEX ix_Hotel_SFB_BillCode ON Hotel_SFB (BillCode);
CREATE INDEX ix_Hotel_SFB_CustomerCode ON Hotel_SFB (CustomerCode);

-- Consumption lines (goods-line columns; Amount < 0 on refund lines; XFDate as text).
CREATE TABLE Hotel_XFMX (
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
  XFDate        VARCHAR(20),
  XQDate        DATETIME,
  SJJHDate      DATETIME,
  BeginDate     DATETIME,
  BuildDate     DATETIME,
  EndDate       DATETIME
);
CREATE INDEX ix_Hotel_XFMX_BillCode ON Hotel_XFMX (BillCode);

-- Reservation records (daily report).
CREATE TABLE Hotel_YDGL (
  ID            INTEGER PRIMARY KEY,
  Code          VARCHAR(50),
  Name          VARCHAR(100),
  BeginDate     VARCHAR(20),
  BillDate      VARCHAR(20),
  OrderCaption  VARCHAR(50),
  BillMan       VARCHAR(50),
  Remark        TEXT
);

-- Deposits (BillCode = receipt, RelBillCode = room bill; TotalPrice < 0 = returned).
CREATE TABLE Hotel_YJGL (
  ID             INTEGER PRIMARY KEY,
  OrderType      INTEGER,
  ObjID          INTEGER,
  OrderNo        INTEGER,
  ParentID       INTEGER,
  State          INTEGER,
  YZDays         INTEGER DEFAULT 1,
  XZDays         INTEGER,
  AutoCancel     INTEGER,
  FlagF          INTEGER,
  AmountBed      INTEGER,
  CanHourJF      INTEGER,
  CusCount       INTEGER DEFAULT 1,
  InOutType      INTEGER,
  RateType       INTEGER,
  IsHotel        INTEGER,
  HourJF         INTEGER,
  MinConsume     MONEY,
  PriceDay       MONEY,
  PriceHalf      MONEY,
  PriceHour      MONEY,
  PriceYJ        MONEY,
  OriginPrice    MONEY,
  Price          MONEY,
  TotalSumHK     MONEY,
  TotalPrice     MONEY,
  YJMoney        MONEY,
  DJQMoney       MONEY,
  QDMoney        MONEY,
  SKMoney        MONEY,
  BKZFMoney      MONEY,
  SSMoney        MONEY,
  YHMoney        MONEY,
  ZLMoney        MONEY,
  GZMoney        MONEY,
  MaxMans        DOUBLE,
  Agio           DOUBLE DEFAULT 1,
  Cess           DOUBLE,
  TotalJF        DOUBLE,
  ParentCode     VARCHAR(20),
  BillCode       VARCHAR(50),
  Code           VARCHAR(20),
  Name           VARCHAR(50),
  GroupName      VARCHAR(100),
  RoomTel        VARCHAR(50),
  GateKeyCode    VARCHAR(50),
  Address        VARCHAR(255),
  BeginDate      VARCHAR(20),
  EndDate        VARCHAR(20),
  YDLKDate       VARCHAR(20),
  BillMan        VARCHAR(50),
  BillDate       VARCHAR(20),
  RemainTimes    VARCHAR(20),
  RZState        VARCHAR(20),
  OutDepartMent  VARCHAR(50),
  InDepartMent   VARCHAR(50),
  Remark         TEXT,
  EmpMan         VARCHAR(50),
  OrderCaption   VARCHAR(50),
  InvoiceFlag    VARCHAR(10),
  JSState        VARCHAR(20),
  SKMode         VARCHAR(20) DEFAULT '现金',
  FKMode         VARCHAR(20),
  Sex            VARCHAR(10),
  CusSource      VARCHAR(50),
  CusType        VARCHAR(50),
  CusGrade       VARCHAR(50),
  CusArea        VARCHAR(50),
  Grade          VARCHAR(50),
  CustomerCode   VARCHAR(50),
  Customer       VARCHAR(100),
  CorpName       VARCHAR(100),
  CusAddress     VARCHAR(255),
  Tel            VARCHAR(50),
  IDClass        VARCHAR(50),
  IDNumber       VARCHAR(50),
  IDCard         VARCHAR(50),
  AgioType       VARCHAR(50),
  ChangeType     VARCHAR(50),
  InvoiceType    VARCHAR(50),
  InCK           VARCHAR(50),
  OutCK          VARCHAR(50),
  InAccount      VARCHAR(50),
  OutAccount     VARCHAR(50),
  Custom1        VARCHAR(100),
  Custom2        VARCHAR(100),
  Custom3        VARCHAR(100),
  Custom4        VARCHAR(100),
  Custom5        VARCHAR(100),
  RelBillCode    VARCHAR(50)
);
CREATE INDEX ix_Hotel_YJGL_RelBillCode ON Hotel_YJGL (RelBillCode);

-- Rooms with the code of their group.
CREATE VIEW v_Hotel AS
SELECT H.*, G.Code AS GroupCode FROM Hotel AS H LEFT JOIN Hotel_Group AS G ON G.ID = H.ObjID;

-- Hand tags with the amounts of their open bill.
CREATE VIEW v_YL_SP AS
SELECT S.ID, S.Code, S.Name, S.ParentID, S.ParentCode, S.ObjID, S.OrderNo, S.State, S.BillCode, S.GroupName,
       COALESCE(B.TotalPrice, S.TotalPrice) AS TotalPrice, COALESCE(B.TotalSumHK, S.TotalSumHK) AS TotalSumHK,
       COALESCE(B.YJMoney, S.YJMoney) AS YJMoney
FROM YL_SP AS S LEFT JOIN Hotel_BKKD AS B ON B.BillCode = S.BillCode AND S.BillCode <> '';

-- Consumption lines with their bill. A bill of objects opened together has one header row per object; each line
-- is joined with the bill's first row only, so that sums over the view count every line once.
CREATE VIEW v_HotelXF AS
SELECT X.ID, X.BillCode, X.SumP, X.Amount, X.OriginPrice, X.CJPrice, X.OrderNo, X.XFDate, X.Remark AS XFRemark, X.CLCode,
       X.CLName, X.IsRoom, X.MtlType, B.RZState, B.EndDate, B.BillDate, B.Code, B.Customer
FROM Hotel_XFMX AS X INNER JOIN Hotel_BKKD AS B
  ON B.ID = (SELECT Min(F.ID) FROM Hotel_BKKD AS F WHERE F.BillCode = X.BillCode);
