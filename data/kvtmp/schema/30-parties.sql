-- Account database: customers, suppliers, members, contact notes and after-sales service.

-- Contact notes of a customer (ObjID = Pub_Customer.ID).
CREATE TABLE CRM_NOTE (
  ID       INTEGER PRIMARY KEY,
  ObjID    INTEGER,
  RelDate  DATETIME,
  Cont     TEXT,
  EmpMan   VARCHAR(50),
  Remark   TEXT
);
CREATE INDEX ix_CRM_NOTE_ObjID ON CRM_NOTE (ObjID);

-- Contact records (contact tabs).
CREATE TABLE CRM_RelInfo (
  ID              INTEGER PRIMARY KEY,
  RelID           INTEGER,
  PropType        INTEGER,
  CustomerID      INTEGER,
  Name            VARCHAR(100),
  PersonType      VARCHAR(50),
  ProjectName     VARCHAR(100),
  RelContent      TEXT,
  RelBeginTime    DATETIME,
  RelTime         VARCHAR(50),
  RelAddress      VARCHAR(255),
  RelMode         VARCHAR(50),
  RelType         VARCHAR(50),
  RelName         VARCHAR(50),
  RelResult       VARCHAR(255),
  RelCourse       VARCHAR(255),
  NextRelDate     DATETIME,
  NextRelContent  TEXT,
  BookinDate      DATETIME,
  Remark          TEXT,
  Title           VARCHAR(100),
  Cont            TEXT,
  Result          VARCHAR(255),
  EmpMan          VARCHAR(50),
  RelDate         DATETIME,
  RelMan          VARCHAR(50),
  ObjID           INTEGER
);
CREATE INDEX ix_CRM_RelInfo_ObjID ON CRM_RelInfo (ObjID);
CREATE INDEX ix_CRM_RelInfo_CustomerID ON CRM_RelInfo (CustomerID);

-- First-kind maintenance visits of an after-sales record.
CREATE TABLE CRM_SALEBY (
  ID       INTEGER PRIMARY KEY,
  ObjID    INTEGER,
  BYDate1  DATETIME,
  Remark   TEXT
);
CREATE INDEX ix_CRM_SALEBY_ObjID ON CRM_SALEBY (ObjID);

-- Second-kind maintenance visits of an after-sales record.
CREATE TABLE CRM_SALEBY2 (
  ID       INTEGER PRIMARY KEY,
  ObjID    INTEGER,
  BYDate2  DATETIME,
  Remark   TEXT
);
CREATE INDEX ix_CRM_SALEBY2_ObjID ON CRM_SALEBY2 (ObjID);

-- After-sales services (ObjID = customer; BYPeriod in months).
CREATE TABLE Crm_SaleSvc (
  ID         INTEGER PRIMARY KEY,
  ObjID      INTEGER,
  Code       VARCHAR(50),
  Name       VARCHAR(100),
  OrderNo    INTEGER,
  MarkF      INTEGER,
  BillMan    VARCHAR(50),
  BillDate   DATETIME DEFAULT CURRENT_TIMESTAMP,
  Remark     TEXT,
  AZDate     DATETIME,
  BYDate1    DATETIME,
  BYPeriod1  INTEGER,
  BYDate2    DATETIME,
  BYPeriod2  INTEGER
);
CREATE INDEX ix_Crm_SaleSvc_ObjID ON Crm_SaleSvc (ObjID);

-- Member cards (group table Mem_Group). Code = card number; Pwd in the reversible encoding.
CREATE TABLE Member (
  ID           INTEGER PRIMARY KEY,
  ObjID        INTEGER,
  Code         VARCHAR(50),
  Name         VARCHAR(100),
  OrderNo      INTEGER,
  MarkF        INTEGER,
  BillMan      VARCHAR(50),
  BillDate     DATETIME DEFAULT CURRENT_TIMESTAMP,
  Remark       TEXT,
  SName        VARCHAR(50),
  GroupID      INTEGER,
  GroupName    VARCHAR(100),
  MemCardType  VARCHAR(50),
  MemGrade     VARCHAR(50),
  YHType       VARCHAR(50),
  YHTypeVal    DOUBLE,
  YHAgio       DOUBLE,
  Agio         DOUBLE,
  TotalJE      MONEY,
  TotalJF      DOUBLE,
  TotalXF      MONEY,
  TotalXFCZK   MONEY,
  UseFlag      VARCHAR(10),
  Pwd          VARCHAR(50),
  HomeAddress  VARCHAR(255),
  IDNumber     VARCHAR(50),
  IDClass      VARCHAR(50),
  Phone        VARCHAR(50),
  Tel          VARCHAR(50),
  Sex          VARCHAR(10),
  Mobile       VARCHAR(50)
);
CREATE UNIQUE INDEX ux_Member_Code ON Member (Code);
CREATE INDEX ix_Member_GroupID ON Member (GroupID);

-- Member grades (Data = spending threshold).
CREATE TABLE Mem_Grade (
  ID       INTEGER PRIMARY KEY,
  Name     VARCHAR(50),
  Data     MONEY,
  Agio     DOUBLE,
  OrderNo  INTEGER
);

-- Member groups (group table).
CREATE TABLE Mem_Group (
  LIKE GroupTable
);
CREATE INDEX ix_Mem_Group_ParentID_OrderNo ON Mem_Group (ParentID, OrderNo);

-- Payments into a member card (ObjID = Member.ID).
CREATE TABLE Mem_Pay (
  ID        INTEGER PRIMARY KEY,
  ObjID     INTEGER,
  JFValue   MONEY,
  JF        DOUBLE,
  BillDate  DATETIME DEFAULT CURRENT_TIMESTAMP,
  BillMan   VARCHAR(50),
  Remark    TEXT
);
CREATE INDEX ix_Mem_Pay_ObjID ON Mem_Pay (ObjID);

-- Member discount kinds (YHType 3 = count card).
CREATE TABLE Mem_YHType (
  ID       INTEGER PRIMARY KEY,
  Name     VARCHAR(50),
  Agio     DOUBLE,
  YHType   INTEGER,
  OrderNo  INTEGER
);

-- Customers (group table Pub_CusGroup).
CREATE TABLE Pub_Customer (
  ID             INTEGER PRIMARY KEY,
  ObjID          INTEGER,
  Code           VARCHAR(50),
  Name           VARCHAR(100),
  OrderNo        INTEGER,
  MarkF          INTEGER,
  BillMan        VARCHAR(50),
  BillDate       DATETIME DEFAULT CURRENT_TIMESTAMP,
  Remark         TEXT,
  SName          VARCHAR(50),
  GroupID        INTEGER,
  GroupName      VARCHAR(100),
  CorpName       VARCHAR(255),
  CorpAddress    VARCHAR(255),
  CorpCode       VARCHAR(50),
  CorpFax        VARCHAR(50),
  CorpTel        VARCHAR(50),
  CorpPost       VARCHAR(50),
  CorpCountry    VARCHAR(50),
  CorpProvince   VARCHAR(50),
  CorpCity       VARCHAR(50),
  CorpWebUrl     VARCHAR(255),
  LinkMan        VARCHAR(50),
  HeadShip       VARCHAR(50),
  Phone          VARCHAR(50),
  Mobile         VARCHAR(50),
  MobileTel      VARCHAR(50),
  QQ             VARCHAR(50),
  Email          VARCHAR(50),
  IDNumber       VARCHAR(50),
  IDClass        VARCHAR(50),
  Sex            VARCHAR(50),
  CrmCust1       VARCHAR(50),
  CrmCust2       VARCHAR(50),
  MemGrade       VARCHAR(50),
  HomeAddress    VARCHAR(255),
  YHAgio         DOUBLE,
  TotalJE        MONEY,
  TotalYSFMoney  MONEY,
  TotalWSFMoney  MONEY,
  LastRelDate    DATETIME
);
CREATE INDEX ix_Pub_Customer_Code ON Pub_Customer (Code);
CREATE INDEX ix_Pub_Customer_Name ON Pub_Customer (Name);
CREATE INDEX ix_Pub_Customer_GroupID ON Pub_Customer (GroupID);

-- Customer groups (group table).
CREATE TABLE Pub_CusGroup (
  LIKE GroupTable
);
CREATE INDEX ix_Pub_CusGroup_ParentID_OrderNo ON Pub_CusGroup (ParentID, OrderNo);

-- Suppliers (group table Pub_VenGroup).
CREATE TABLE Pub_Vender (
  LIKE Pub_Customer,
  SumGrade       DOUBLE,
  LastGradeDate  DATETIME
);
CREATE INDEX ix_Pub_Vender_Code ON Pub_Vender (Code);
CREATE INDEX ix_Pub_Vender_Name ON Pub_Vender (Name);
CREATE INDEX ix_Pub_Vender_GroupID ON Pub_Vender (GroupID);

-- Supplier groups (group table).
CREATE TABLE Pub_VenGroup (
  LIKE GroupTable
);
CREATE INDEX ix_Pub_VenGroup_ParentID_OrderNo ON Pub_VenGroup (ParentID, OrderNo);

-- Vendor gradings (ObjID = Pub_Vender.ID).
CREATE TABLE VEN_GRADE (
  ID         INTEGER PRIMARY KEY,
  ObjID      INTEGER,
  GradeDate  DATETIME,
  Grade0     DOUBLE,
  Grade1     DOUBLE,
  Grade2     DOUBLE,
  Grade3     DOUBLE,
  Grade4     DOUBLE,
  Grade5     DOUBLE,
  Grade6     DOUBLE,
  Grade7     DOUBLE,
  Grade8     DOUBLE,
  Grade9     DOUBLE,
  Grade10    DOUBLE,
  Grade11    DOUBLE,
  Grade12    DOUBLE,
  Grade13    DOUBLE,
  Grade14    DOUBLE,
  Grade15    DOUBLE,
  Remark     TEXT
);
CREATE INDEX ix_VEN_GRADE_ObjID ON VEN_GRADE (ObjID);

-- Group views: every column of the member table, with the name of its group as GroupName.
-- A column added to the table is added to its view as well (the definition test checks it).

CREATE VIEW v_pub_customer AS
SELECT G.Code AS GroupCode, G.Name AS GroupName,
       M.ID, M.ObjID, M.Code, M.Name, M.OrderNo, M.MarkF, M.BillMan, M.BillDate, M.Remark, M.SName, M.GroupID,
       M.CorpName, M.CorpAddress, M.CorpCode, M.CorpFax, M.CorpTel, M.CorpPost, M.CorpCountry, M.CorpProvince,
       M.CorpCity, M.CorpWebUrl, M.LinkMan, M.HeadShip, M.Phone, M.Mobile, M.MobileTel, M.QQ, M.Email,
       M.IDNumber, M.IDClass, M.Sex, M.CrmCust1, M.CrmCust2, M.MemGrade, M.HomeAddress, M.YHAgio, M.TotalJE,
       M.TotalYSFMoney, M.TotalWSFMoney, M.LastRelDate
FROM Pub_Customer AS M LEFT JOIN Pub_CusGroup AS G ON G.ID = M.GroupID;

CREATE VIEW v_pub_vender AS
SELECT G.Code AS GroupCode, G.Name AS GroupName,
       M.ID, M.ObjID, M.Code, M.Name, M.OrderNo, M.MarkF, M.BillMan, M.BillDate, M.Remark, M.SName, M.GroupID,
       M.CorpName, M.CorpAddress, M.CorpCode, M.CorpFax, M.CorpTel, M.CorpPost, M.CorpCountry, M.CorpProvince,
       M.CorpCity, M.CorpWebUrl, M.LinkMan, M.HeadShip, M.Phone, M.Mobile, M.MobileTel, M.QQ, M.Email,
       M.IDNumber, M.IDClass, M.Sex, M.CrmCust1, M.CrmCust2, M.MemGrade, M.HomeAddress, M.YHAgio, M.TotalJE,
       M.TotalYSFMoney, M.TotalWSFMoney, M.LastRelDate, M.SumGrade, M.LastGradeDate
FROM Pub_Vender AS M LEFT JOIN Pub_VenGroup AS G ON G.ID = M.GroupID;

CREATE VIEW v_member AS
SELECT G.Code AS GroupCode, G.Name AS GroupName,
       M.ID, M.ObjID, M.Code, M.Name, M.OrderNo, M.MarkF, M.BillMan, M.BillDate, M.Remark, M.SName, M.GroupID,
       M.MemCardType, M.MemGrade, M.YHType, M.YHTypeVal, M.YHAgio, M.Agio, M.TotalJE, M.TotalJF, M.TotalXF,
       M.TotalXFCZK, M.UseFlag, M.Pwd, M.HomeAddress, M.IDNumber, M.IDClass, M.Phone, M.Tel, M.Sex, M.Mobile
FROM Member AS M LEFT JOIN Mem_Group AS G ON G.ID = M.GroupID;

-- After-sales services with their customer's code and name.
CREATE VIEW v_Crm_SaleSvc AS
SELECT S.*, C.Code AS CustCode, C.Name AS CustName FROM Crm_SaleSvc AS S LEFT JOIN Pub_Customer AS C ON C.ID = S.ObjID;
