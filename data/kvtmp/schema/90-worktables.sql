-- Account database: model work tables of analyses and printing, shipped empty. Analyses copy them per
-- user as <table><user id as 3 digits><suffix>. Numeric columns default to 0.

-- Bank accounts by period.
CREATE TABLE Anly_BankSumByPeriod (
  ID           INTEGER PRIMARY KEY,
  AccountName  VARCHAR(50),
  BankAccount  VARCHAR(50),
  QCMoney      MONEY,
  BQMoneyIn    MONEY,
  BQMoneyOut   MONEY,
  QMMoney      MONEY
);

-- Stock movement detail.
CREATE TABLE Anly_CJMX (
  ID             INTEGER PRIMARY KEY,
  CKName         VARCHAR(100),
  CLCode         VARCHAR(100),
  CLName         VARCHAR(100),
  Unit           VARCHAR(100),
  XHType         VARCHAR(100),
  Color          VARCHAR(100),
  SizeEx         VARCHAR(100),
  PiHao          VARCHAR(100),
  PinPai         VARCHAR(100),
  FCode          VARCHAR(100),
  POSCode        VARCHAR(100),
  GroupName      VARCHAR(100),
  CusText1       VARCHAR(100),
  CusText2       VARCHAR(100),
  CusText3       VARCHAR(100),
  CusText4       VARCHAR(100),
  CusText5       VARCHAR(100),
  Memos          TEXT,
  Remark         TEXT,
  InDepartment   VARCHAR(100),
  OutDepartment  VARCHAR(100),
  Customer       VARCHAR(100),
  Vender         VARCHAR(100),
  CorpName       VARCHAR(100),
  BillCode       VARCHAR(100),
  BarCode        VARCHAR(100),
  OrderCaption   VARCHAR(100),
  OrderType      INTEGER,
  BillDate       DATETIME,
  Amount         DOUBLE,
  CusVal1        DOUBLE,
  CusVal2        DOUBLE,
  CusVal3        DOUBLE,
  SumP           MONEY,
  SumHK          MONEY,
  SumPrice       MONEY,
  CostPrice      MONEY,
  OriginPrice    MONEY,
  Price          MONEY,
  CJPrice        MONEY
);

-- Stock ledger (opening, in, out, closing).
CREATE TABLE Anly_CKCJB (
  ID             INTEGER PRIMARY KEY,
  CKName         VARCHAR(100),
  CLCode         VARCHAR(100),
  CLName         VARCHAR(100),
  Unit           VARCHAR(100),
  XHType         VARCHAR(100),
  Color          VARCHAR(100),
  SizeEx         VARCHAR(100),
  PiHao          VARCHAR(100),
  PinPai         VARCHAR(100),
  FCode          VARCHAR(100),
  POSCode        VARCHAR(100),
  GroupName      VARCHAR(100),
  QCAmount       DOUBLE,
  QCSumPrice     MONEY,
  QCCusVal1      DOUBLE,
  QCCusVal2      DOUBLE,
  QCCusVal3      DOUBLE,
  BQAmountIn     DOUBLE,
  BQSumPriceIn   MONEY,
  BQCusValIn1    DOUBLE,
  BQCusValIn2    DOUBLE,
  BQCusValIn3    DOUBLE,
  BQAmountOut    DOUBLE,
  BQSumPriceOut  MONEY,
  BQCusValOut1   DOUBLE,
  BQCusValOut2   DOUBLE,
  BQCusValOut3   DOUBLE,
  BQAmount       DOUBLE,
  BQSumPrice     MONEY,
  BQCusVal1      DOUBLE,
  BQCusVal2      DOUBLE,
  BQCusVal3      DOUBLE,
  QMAmount       DOUBLE,
  QMSumPrice     MONEY,
  QMCusVal1      DOUBLE,
  QMCusVal2      DOUBLE,
  QMCusVal3      DOUBLE,
  PDAmount       DOUBLE
);

-- Asset in and out analysis.
CREATE TABLE Anly_EquipIO (
  ID             COUNTER PRIMARY KEY,
  NameX          VARCHAR(100),
  Vender         VARCHAR(50),
  EmpMan         VARCHAR(50),
  BuyDate        DATETIME,
  Department     VARCHAR(50),
  UseDepartMent  VARCHAR(50),
  SumMary        TEXT,
  BillDate       DATETIME,
  SJSubject      VARCHAR(50),
  LBSubject      VARCHAR(50),
  EquipType      VARCHAR(50),
  LYType         VARCHAR(50),
  ZCIOType       VARCHAR(50),
  Code           VARCHAR(50),
  Name           VARCHAR(100),
  BarCode        VARCHAR(50),
  XHType         VARCHAR(50),
  BGMan          VARCHAR(50),
  Unit           VARCHAR(50),
  Price          MONEY,
  SumP           MONEY,
  AccountType    VARCHAR(50),
  GroupID        INTEGER,
  AmountEx       DOUBLE,
  Amount1        DOUBLE,
  SumP1          MONEY,
  Amount2        DOUBLE,
  SumP2          MONEY,
  MemoF          VARCHAR(255),
  Amount3        DOUBLE,
  SumP3          MONEY
);

-- Hospitality daily report.
CREATE TABLE Anly_Hotel_BKLY (
  ID           INTEGER PRIMARY KEY,
  Name         VARCHAR(100),
  MonFJS       DOUBLE,
  MonSJSR      DOUBLE,
  MonPerPrice  DOUBLE,
  MonKFL       DOUBLE,
  DayFJS       DOUBLE,
  DaySJSR      DOUBLE,
  DayPerPrice  DOUBLE,
  DayKFL       DOUBLE
);

-- Hospitality daily report.
CREATE TABLE Anly_Hotel_FJLX (
  ID           INTEGER PRIMARY KEY,
  Name         VARCHAR(100),
  MonFJS       DOUBLE,
  MonSJSR      DOUBLE,
  MonPerPrice  DOUBLE,
  MonKFL       DOUBLE,
  DayFJS       DOUBLE,
  DaySJSR      DOUBLE,
  DayPerPrice  DOUBLE,
  DayKFL       DOUBLE
);

-- Hospitality ranking.
CREATE TABLE Anly_Hotel_PHB_I (
  ID          INTEGER PRIMARY KEY,
  Name        VARCHAR(100),
  SumCount    DOUBLE,
  SumJZ       MONEY,
  SumYHMoney  MONEY,
  SumPrice    MONEY
);

-- Hospitality ranking.
CREATE TABLE Anly_Hotel_PHB_O (
  ID          INTEGER PRIMARY KEY,
  Name        VARCHAR(100),
  SumCount    DOUBLE,
  SumJZ       MONEY,
  SumYHMoney  MONEY,
  SumPrice    MONEY
);

-- Hospitality year by month (MonthEx 1-12).
CREATE TABLE Anly_Hotel_Year (
  MonthEx      INTEGER PRIMARY KEY,
  SumFJS       DOUBLE,
  SumKFL       DOUBLE,
  SumFJFY      DOUBLE,
  PerPrice     DOUBLE,
  SumPrice     DOUBLE,
  SumFJSPre    DOUBLE,
  SumKFLPre    DOUBLE,
  SumFJFYPre   DOUBLE,
  PerPricePre  DOUBLE,
  SumPricePre  DOUBLE
);

-- Amounts by period.
CREATE TABLE Anly_IOAmountByPeriod (
  ID           INTEGER PRIMARY KEY,
  CKName       VARCHAR(100),
  CLCode       VARCHAR(100),
  CLName       VARCHAR(100),
  Unit         VARCHAR(100),
  XHType       VARCHAR(100),
  Color        VARCHAR(100),
  SizeEx       VARCHAR(100),
  PiHao        VARCHAR(100),
  PinPai       VARCHAR(100),
  FCode        VARCHAR(100),
  POSCode      VARCHAR(100),
  GroupName    VARCHAR(100),
  PreAmount    DOUBLE,
  PreSumPrice  MONEY,
  SumAmount    DOUBLE,
  SumPrice     MONEY,
  IncAmount    DOUBLE,
  IncSumPrice  MONEY,
  PerAmount    DOUBLE,
  PerSumPrice  MONEY
);

-- Money-type analysis.
CREATE TABLE Anly_IO_MoneyType (
  ID         INTEGER PRIMARY KEY,
  CorpCode   VARCHAR(100),
  MoneyType  VARCHAR(100),
  Customer   VARCHAR(100),
  Vender     VARCHAR(100),
  SumAmount  DOUBLE,
  SumHK      MONEY,
  SumCessP   MONEY,
  SumPrice   MONEY
);

-- Sales by month in a year.
CREATE TABLE Anly_SaleInYear (
  ID            INTEGER PRIMARY KEY,
  Month         INTEGER,
  SumCJPrice    MONEY,
  SumPrice      MONEY,
  SumCostPrice  MONEY,
  SumCessP      MONEY,
  SumGain       MONEY,
  IncSumGain    MONEY,
  PerSumGain    DOUBLE
);

-- Asset cost statistics (hours, income, costs).
CREATE TABLE Anly_SBFYTJ (
  ID         INTEGER PRIMARY KEY,
  ObjID      INTEGER,
  LJYZHours  DOUBLE,
  InMoney    MONEY,
  OutMoney   MONEY
);

-- Receivable and payable ageing (Days1..Days9 = open amounts by age band).
CREATE TABLE Anly_SFB (
  ID            INTEGER PRIMARY KEY,
  Customer      VARCHAR(100),
  Vender        VARCHAR(100),
  Code          VARCHAR(50),
  BillDate      DATETIME,
  SFKTimeLimit  INTEGER,
  TotalPrice    MONEY,
  YSFMoney      MONEY,
  WSFMoney      MONEY,
  Days1         MONEY,
  Days2         MONEY,
  Days3         MONEY,
  Days4         MONEY,
  Days5         MONEY,
  Days6         MONEY,
  Days7         MONEY,
  Days8         MONEY,
  Days9         MONEY
);

-- Lends its columns to list and report printing; never holds rows.
CREATE TABLE Anly_SqlContent (
  ID           INTEGER PRIMARY KEY,
  BeginDate    DATETIME,
  EndDate      DATETIME,
  BillMan      VARCHAR(50),
  TotalAmount  DOUBLE,
  TotalPrice   MONEY
);

-- Receivables and payables.
CREATE TABLE Anly_YSF (
  ID         INTEGER PRIMARY KEY,
  Customer   VARCHAR(100),
  Vender     VARCHAR(100),
  QMMoney    MONEY,
  BQMoney    MONEY,
  BQSFMoney  MONEY,
  QCMoney    MONEY
);

-- Depreciation report (one table for all users; ID = asset id).
CREATE TABLE Equip_ZJF (
  ID              INTEGER PRIMARY KEY,
  Code            VARCHAR(50),
  Name            VARCHAR(100),
  OriginValue     MONEY,
  EndValue        MONEY,
  UseYears        DOUBLE,
  JRate           DOUBLE,
  ZJType          INTEGER,
  ZJMethod        VARCHAR(20),
  BeginDate       DATETIME,
  DelFlag         INTEGER,
  DelDate         DATETIME,
  CurMonthZJVal   MONEY,
  LjZjVal         MONEY,
  SYYears         DOUBLE,
  SYMonths        DOUBLE,
  CurVal          MONEY,
  CurYearZJVal    MONEY,
  CurMonthZJVal1  MONEY,
  LJZJVal1        MONEY,
  SYYears1        DOUBLE,
  SYMonths1       DOUBLE,
  CurVal1         MONEY,
  CurYearZJVal1   MONEY,
  PeriodZJVal     MONEY,
  PeriodMonth     DOUBLE
);

-- Contract payment plan analysis (one table for all users, emptied per run).
CREATE TABLE HT_SFJHEx (
  ID             INTEGER PRIMARY KEY,
  NameX          VARCHAR(100),
  XMName         VARCHAR(100),
  GCLBCode       VARCHAR(100),
  GCLB           VARCHAR(100),
  Vender         VARCHAR(100),
  ObjID          INTEGER,
  OrderNO        INTEGER,
  TotalPrice     MONEY,
  BZRate         DOUBLE,
  AuthMoney      MONEY,
  AuthDiffMoney  MONEY,
  SumWSFMoney    MONEY,
  SumYSFMoney    MONEY,
  SumCont        DOUBLE,
  YSFM1          MONEY,
  YSFM2          MONEY,
  YSFM3          MONEY,
  YSFM4          MONEY,
  YSFM5          MONEY,
  YSFM6          MONEY,
  YSFM7          MONEY,
  YSFM8          MONEY,
  YSFM9          MONEY,
  YSFM10         MONEY,
  YSFM11         MONEY,
  YSFM12         MONEY,
  SumYSFM        MONEY,
  SumWSFMJ       MONEY,
  YSFD1          MONEY,
  YSFD2          MONEY,
  YSFD3          MONEY,
  CurSFKMoney    MONEY,
  CurQDMoney     MONEY,
  SumJDWSF       MONEY,
  SumGD1         MONEY,
  SumGD2         MONEY,
  SumGD3         MONEY,
  SumGD4         MONEY,
  SumGD5         MONEY,
  GCJZMJ         DOUBLE,
  GCJRMJ         DOUBLE,
  GCKGJZMJ       DOUBLE,
  GCKGJRMJ       DOUBLE,
  DFPrice        MONEY,
  KSDBL          DOUBLE,
  KSPrice        MONEY,
  Price1         MONEY,
  Price2         MONEY,
  Price3         MONEY,
  Price4         MONEY,
  Price5         MONEY,
  Price6         MONEY,
  Price7         MONEY,
  Price8         MONEY,
  Price9         MONEY,
  Price10        MONEY,
  Price11        MONEY,
  Price12        MONEY,
  Price13        MONEY,
  Price14        MONEY,
  Price15        MONEY,
  Price16        MONEY,
  Price17        MONEY,
  Price18        MONEY,
  Price19        MONEY,
  Price20        MONEY
);

CREATE VIEW v_HT_SFJHEx AS SELECT * FROM HT_SFJHEx;
