-- Account database: shared code tables (subjects, colours and sizes, card kinds, money accounts,
-- settlement kinds, workshops, wage settings).

-- Accounting subjects, shown as a tree ("code|name").
CREATE TABLE CW_SubjectNew (
  ID        INTEGER PRIMARY KEY,
  ParentID  INTEGER,
  Code      VARCHAR(20),
  Name      VARCHAR(100),
  OrderNo   INTEGER
);
CREATE INDEX ix_CW_SubjectNew_ParentID_OrderNo ON CW_SubjectNew (ParentID, OrderNo);

-- Colours.
CREATE TABLE FZ_Color (
  ID       INTEGER PRIMARY KEY,
  Code     VARCHAR(20),
  Name     VARCHAR(50),
  OrderNo  INTEGER
);

-- Sizes.
CREATE TABLE FZ_Size (
  ID       INTEGER PRIMARY KEY,
  Code     VARCHAR(20),
  Name     VARCHAR(50),
  OrderNo  INTEGER
);

-- Colour groups.
CREATE TABLE FZ_ColorGroup (
  ID       INTEGER PRIMARY KEY,
  Name     VARCHAR(50),
  OrderNo  INTEGER
);

-- Size groups.
CREATE TABLE FZ_SizeGroup (
  ID       INTEGER PRIMARY KEY,
  Name     VARCHAR(50),
  OrderNo  INTEGER
);

-- Colours of a colour group (ObjID = group).
CREATE TABLE FZ_ColorRel (
  ObjID  INTEGER,
  ID     INTEGER,
  PRIMARY KEY (ObjID, ID)
);

-- Sizes of a size group (ObjID = group).
CREATE TABLE FZ_SizeRel (
  ObjID  INTEGER,
  ID     INTEGER,
  PRIMARY KEY (ObjID, ID)
);

-- Member card kinds.
CREATE TABLE Mem_CardType (
  ID       INTEGER PRIMARY KEY,
  Name     VARCHAR(50),
  OrderNo  INTEGER
);

-- Money accounts.
CREATE TABLE Pub_Bank (
  ID           INTEGER PRIMARY KEY,
  Code         VARCHAR(20),
  Name         VARCHAR(50),
  BANKAccount  VARCHAR(50),
  OrderNo      INTEGER
);

-- Display texts of the settlement kinds (joined three times when a bill header is printed).
CREATE TABLE Pub_SFType (
  ID        INTEGER PRIMARY KEY,
  SKType    INTEGER,
  SKTypeEx  VARCHAR(20),
  FKType    INTEGER,
  FKTypeEx  VARCHAR(20),
  TKType    INTEGER,
  TKTypeEx  VARCHAR(20)
);

-- Workshops.
CREATE TABLE SC_CJB (
  ID       INTEGER PRIMARY KEY,
  Code     VARCHAR(20),
  Name     VARCHAR(50),
  OrderNo  INTEGER
);

-- Entries of the wage-settings list (layout of Pub_TypeDetail).
CREATE TABLE GZ_GZSZ (
  ID       INTEGER PRIMARY KEY,
  ObjID    INTEGER,
  Code     VARCHAR(50),
  Name     VARCHAR(100),
  OrderNo  INTEGER,
  Remark   TEXT
);
CREATE INDEX ix_GZ_GZSZ_ObjID_OrderNo ON GZ_GZSZ (ObjID, OrderNo);
