-- Account database: employees, personnel files, attendance and wages.

-- Employees (group table RS_EmpGroup).
CREATE TABLE RS_Employee (
  ID             INTEGER PRIMARY KEY,
  OrderNo        INTEGER,
  MarkF          INTEGER,
  Code           VARCHAR(50),
  Name           VARCHAR(50),
  SName          VARCHAR(50),
  GroupID        INTEGER,
  GroupName      VARCHAR(100),
  DepartMent     VARCHAR(50),
  NewDepartMent  VARCHAR(50),
  HeadShip       VARCHAR(50),
  TechPost       VARCHAR(50),
  Func           VARCHAR(50),
  Tel            VARCHAR(50),
  MobileTel      VARCHAR(50),
  Email          VARCHAR(50),
  HomeAddress    VARCHAR(255),
  Sex            VARCHAR(10),
  birthday       DATETIME,
  Age            INTEGER,
  RZDate         DATETIME,
  LZDate         DATETIME,
  WorkYears      DOUBLE,
  ZZState        VARCHAR(10),
  YGStyle        INTEGER,
  IDCard         VARCHAR(50),
  GZBankNumber   VARCHAR(50),
  Signer         VARCHAR(50),
  HSTxDays       DOUBLE,
  AuthGrade      INTEGER,
  ProjName       VARCHAR(100),
  YZState        VARCHAR(20),
  BillMan        VARCHAR(50),
  BillDate       DATETIME DEFAULT CURRENT_TIMESTAMP,
  Remark         TEXT
);
CREATE INDEX ix_RS_Employee_Code ON RS_Employee (Code);
CREATE INDEX ix_RS_Employee_GroupID ON RS_Employee (GroupID);

-- Personnel files (group table RS_DAGroup; ZCIOType 借出 = lent out).
CREATE TABLE RS_DAB (
  ID         INTEGER PRIMARY KEY,
  ObjID      INTEGER,
  Code       VARCHAR(50),
  Name       VARCHAR(100),
  OrderNo    INTEGER,
  MarkF      INTEGER,
  BillMan    VARCHAR(50),
  BillDate   DATETIME DEFAULT CURRENT_TIMESTAMP,
  Remark     TEXT,
  GroupID    INTEGER,
  GroupName  VARCHAR(100),
  ZCIOType   VARCHAR(10),
  JYManL     VARCHAR(50),
  JYDate     DATETIME
);
CREATE INDEX ix_RS_DAB_GroupID ON RS_DAB (GroupID);

-- Groups of personnel files (group table).
CREATE TABLE RS_DAGroup (
  LIKE GroupTable
);
CREATE INDEX ix_RS_DAGroup_ParentID_OrderNo ON RS_DAGroup (ParentID, OrderNo);

-- Lending of personnel files (ObjID = RS_DAB.ID).
CREATE TABLE RS_DAIO (
  ID        INTEGER PRIMARY KEY,
  ObjID     INTEGER,
  Code      VARCHAR(50),
  Name      VARCHAR(100),
  OrderNo   INTEGER,
  MarkF     INTEGER,
  BillMan   VARCHAR(50),
  BillDate  DATETIME DEFAULT CURRENT_TIMESTAMP,
  Remark    TEXT,
  JCDate    DATETIME,
  ZCIOType  VARCHAR(10),
  EmpMan    VARCHAR(50)
);
CREATE INDEX ix_RS_DAIO_ObjID ON RS_DAIO (ObjID);

-- Transfers of an employee.
CREATE TABLE RS_DDGL (
  ID             INTEGER PRIMARY KEY,
  ObjID          INTEGER,
  Code           VARCHAR(50),
  Name           VARCHAR(100),
  OrderNo        INTEGER,
  MarkF          INTEGER,
  BillMan        VARCHAR(50),
  BillDate       DATETIME DEFAULT CURRENT_TIMESTAMP,
  Remark         TEXT,
  ddDate         DATETIME,
  NewDepartment  VARCHAR(50),
  NewHeadShip    VARCHAR(50)
);
CREATE INDEX ix_RS_DDGL_ObjID ON RS_DDGL (ObjID);

-- Employee groups (group table).
CREATE TABLE RS_EmpGroup (
  LIKE GroupTable
);
CREATE INDEX ix_RS_EmpGroup_ParentID_OrderNo ON RS_EmpGroup (ParentID, OrderNo);

-- Attendance of an employee.
CREATE TABLE RS_KQB (
  ID        INTEGER PRIMARY KEY,
  ObjID     INTEGER,
  Code      VARCHAR(50),
  Name      VARCHAR(100),
  OrderNo   INTEGER,
  MarkF     INTEGER,
  BillMan   VARCHAR(50),
  BillDate  DATETIME DEFAULT CURRENT_TIMESTAMP,
  Remark    TEXT,
  TXDate    DATETIME,
  JBDays    DOUBLE,
  TXDays    DOUBLE
);
CREATE INDEX ix_RS_KQB_ObjID ON RS_KQB (ObjID);

-- Pictures and attachments of employees (attachment layout).
CREATE TABLE RS_EmployeeImg (
  LIKE Attachment
);
CREATE INDEX ix_RS_EmployeeImg_ObjID_OrderNo ON RS_EmployeeImg (ObjID, OrderNo);

-- Wage account sets.
CREATE TABLE GZ_ZTB (
  ID       INTEGER PRIMARY KEY,
  Name     VARCHAR(50),
  OrderNo  INTEGER
);

-- Salary items of a wage set (Code = a column of GZ_GZDetail; TypeF 2 text, 0 wage, 1 calculated, -1 income tax).
CREATE TABLE GZ_ZTDetail (
  ID         INTEGER PRIMARY KEY,
  ObjID      INTEGER,
  Code       VARCHAR(50),
  Name       VARCHAR(50),
  OrderNo    INTEGER,
  Width      INTEGER,
  Alignment  INTEGER,
  Format     VARCHAR(50),
  DataType   INTEGER,
  TypeF      INTEGER,
  IsUse      YESNO
);
CREATE INDEX ix_GZ_ZTDetail_ObjID_OrderNo ON GZ_ZTDetail (ObjID, OrderNo);

-- Monthly wage sheets.
CREATE TABLE GZ_GZZT (
  ID       INTEGER PRIMARY KEY,
  ZTID     INTEGER,
  Name     VARCHAR(50),
  -- The wage list groups its lines by sheet, so a sheet is also a one-level group (code "YYYYMM", in month order).
  ParentID INTEGER DEFAULT 0,
  Code     VARCHAR(50),
  OrderNo  INTEGER DEFAULT 0,
  GZDate   DATETIME,
  GZYear   INTEGER,
  GZMonth  INTEGER,
  GZDays   INTEGER,
  QQDays   INTEGER,
  IsJZ     INTEGER,
  IsDft    INTEGER
);
CREATE INDEX ix_GZ_GZZT_ZTID ON GZ_GZZT (ZTID);

-- Staff of a wage set.
CREATE TABLE GZ_ZTRYB (
  ID     INTEGER PRIMARY KEY,
  ZTID   INTEGER,
  EmpID  INTEGER
);
CREATE UNIQUE INDEX ux_GZ_ZTRYB_ZTID_EmpID ON GZ_ZTRYB (ZTID, EmpID);

-- Wage lines (YFGZ gross, SJ net; JBGZ basic wage, JJ bonus, BT allowance, KK deductions, SDS income tax).
CREATE TABLE GZ_GZDetail (
  ID            INTEGER PRIMARY KEY,
  ObjID         INTEGER,
  ZTID          INTEGER,
  EmpID         INTEGER,
  OrderNo       INTEGER,
  GZDate        DATETIME,
  GZYear        INTEGER,
  GZMonth       INTEGER,
  GZYearMonth   INTEGER,
  GZDays        DOUBLE,
  QQDays        DOUBLE,
  CQDays        DOUBLE,
  CurMonTXDays  DOUBLE,
  CurMonQJDays  DOUBLE,
  CurMonJBDays  DOUBLE,
  HSTxDays      DOUBLE,
  WorkYears     DOUBLE,
  DayGZ         DOUBLE,
  YFGZ          MONEY,
  Sum           MONEY,
  SJ            MONEY,
  FlagF         INTEGER,
  MarkF         INTEGER,
  IsJZ          INTEGER,
  IsDft         INTEGER,
  EmpCode       VARCHAR(50),
  EmpMan        VARCHAR(50),
  IDCard        VARCHAR(50),
  HeadShip      VARCHAR(50),
  TechPost      VARCHAR(50),
  Department    VARCHAR(50),
  Func          VARCHAR(50),
  GZBankNumber  VARCHAR(50),
  Signer        VARCHAR(50),
  JBGZ          MONEY,
  JJ            MONEY,
  BT            MONEY,
  KK            MONEY,
  SDS           MONEY
);
CREATE INDEX ix_GZ_GZDetail_ObjID_EmpID ON GZ_GZDetail (ObjID, EmpID);

-- Employees with their employee group.
CREATE VIEW v_RS_Employee AS
SELECT G.Code AS GroupCode, G.Name AS GroupName,
       M.ID, M.OrderNo, M.MarkF, M.Code, M.Name, M.SName, M.GroupID, M.DepartMent, M.NewDepartMent, M.HeadShip,
       M.TechPost, M.Func, M.Tel, M.MobileTel, M.Email, M.HomeAddress, M.Sex, M.birthday, M.Age, M.RZDate,
       M.LZDate, M.WorkYears, M.ZZState, M.YGStyle, M.IDCard, M.GZBankNumber, M.Signer, M.HSTxDays,
       M.AuthGrade, M.ProjName, M.YZState, M.BillMan, M.BillDate, M.Remark
FROM RS_Employee AS M LEFT JOIN RS_EmpGroup AS G ON G.ID = M.GroupID;

-- Personnel files with their group.
CREATE VIEW v_rs_dab AS
SELECT G.Code AS GroupCode, G.Name AS GroupName,
       M.ID, M.ObjID, M.Code, M.Name, M.OrderNo, M.MarkF, M.BillMan, M.BillDate, M.Remark, M.GroupID,
       M.ZCIOType, M.JYManL, M.JYDate
FROM RS_DAB AS M LEFT JOIN RS_DAGroup AS G ON G.ID = M.GroupID;
