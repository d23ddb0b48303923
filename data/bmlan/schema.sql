-- Interface-text database bmLan.sys: user-edited captions of forms and controls. Shipped empty.

-- One row per captioned target (form + placement suffix, "<form>ToolBar", "lstView<page>", ...).
CREATE TABLE FrmList (
  ID       INTEGER PRIMARY KEY,    -- largest + 1, given by the program
  OrderNo  INTEGER,
  Code     VARCHAR(100),
  Name     VARCHAR(100)
);
CREATE INDEX ix_FrmList_Code ON FrmList (Code);

-- One row per text item of a target; Title is the text shown.
CREATE TABLE FrmDetail (
  ID       INTEGER PRIMARY KEY,
  OrderNo  INTEGER,
  ObjID    INTEGER,                -- FrmList.ID
  Code     VARCHAR(100),
  Name     VARCHAR(255),
  Caption  VARCHAR(255),
  Title    VARCHAR(255)
);
CREATE INDEX ix_FrmDetail_Obj ON FrmDetail (ObjID, Code);
