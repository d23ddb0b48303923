-- What the asset analyses of the report window read beside the cards, derived from the cards and their
-- repairs so that the demo's reports show real content:
-- * the in/out register: every card entered on its purchase day (approved), and every scrapped card taken
--   out on its scrapping day with its whole quantity and original value; each row on its asset voucher
--   (below), so that a card holds its registered quantity in store until it is taken out;
INSERT INTO Equip_ZCIO (ID, ObjID, Code, Name, BillMan, BillDate, AmountEx, Price, SumP, ZCIOType, DepartMent,
                        UseDepartMent, EquipType, BGMan, AuthStatus, AuthMan)
SELECT E.ID, E.ID, 'RK' || E.Code, E.Name, 'Admin', E.BuyDate, E.AmountDJ, E.Price, E.OriginValue, '入库',
       E.DepartMent, E.UseDepartMent, E.EquipType, E.BGMan, '办理审结', 'Admin'
FROM EquipMent AS E;
INSERT INTO Equip_ZCIO (ID, ObjID, Code, Name, BillMan, BillDate, AmountEx, Price, SumP, ZCIOType, DepartMent,
                        UseDepartMent, EquipType, BGMan, AuthStatus, AuthMan)
SELECT 1000 + E.ID, E.ID, 'CK' || E.Code, E.Name, 'Admin', E.DelDate, E.AmountDJ, E.Price, E.OriginValue, '出库',
       E.DepartMent, E.UseDepartMent, E.EquipType, E.BGMan, '办理审结', 'Admin'
FROM EquipMent AS E WHERE E.DelFlag = 1 AND E.DelDate IS NOT NULL;
-- * the asset vouchers of the register (资产入库 5102, 资产出库 5103), one a row, as printing a voucher from the
--   in/out list makes them: the voucher's number is its code, stamped on the row (CWCode) and marked printed
--   (CWFlag 1). The stock counts only the receipts with a voucher code.
INSERT INTO Equip_LSM (ID, CWCode, DBID, tblName, ObjIDList, OrderCaption, BillMan, BillDate, TotalPrice, TotalAmount,
                       TotalPrice1, TotalPrice2, TotalPrice11, TotalPrice12, TotalPrice21, TotalPrice22, EquipAddType,
                       LYType, DepartMent, UseDepartMent, AccountType, LBSubject, OldDepartMent, OldUseDepartMent)
SELECT Z.ID, CAST(Z.ID AS VARCHAR(50)), CASE WHEN Z.ZCIOType = '入库' THEN 5102 ELSE 5103 END, 'Equip_ZCIO',
       CAST(Z.ID AS VARCHAR(50)), CASE WHEN Z.ZCIOType = '入库' THEN '资产入库' ELSE '资产出库' END, 'Admin', Z.BillDate,
       Z.AmountEx * Z.Price, Z.AmountEx, 0, 0, 0, 0, 0, 0, '', '', Z.DepartMent, Z.UseDepartMent, '', '', '', ''
FROM Equip_ZCIO AS Z;
UPDATE Equip_ZCIO SET CWCode = CAST(ID AS VARCHAR(50)), CWFlag = 1;
-- * maintenance intervals: the machines, vehicles and equipment in use worth 5 000 or more are maintained
--   every 6, 12 or 24 months, counted from their last maintenance in the first half of 2026 (assets with
--   repairs keep what their repair records give them), so that some are overdue and others fall due on any day of the demo's
--   years.
UPDATE EquipMent SET WXPeriod = 6 WHERE EquipType = '固定资产' AND DelFlag = 0 AND OriginValue >= 5000 AND ID % 3 = 0
 AND EditDate IS NULL AND WXDateN IS NULL AND NOT EXISTS (SELECT 1 FROM Equip_WX AS W WHERE W.ObjID = EquipMent.ID);
UPDATE EquipMent SET WXPeriod = 12 WHERE EquipType = '固定资产' AND DelFlag = 0 AND OriginValue >= 5000 AND ID % 3 = 1
 AND EditDate IS NULL AND WXDateN IS NULL AND NOT EXISTS (SELECT 1 FROM Equip_WX AS W WHERE W.ObjID = EquipMent.ID);
UPDATE EquipMent SET WXPeriod = 24 WHERE EquipType = '固定资产' AND DelFlag = 0 AND OriginValue >= 5000 AND ID % 3 = 2
 AND EditDate IS NULL AND WXDateN IS NULL AND NOT EXISTS (SELECT 1 FROM Equip_WX AS W WHERE W.ObjID = EquipMent.ID);
UPDATE EquipMent SET EditDate = '2026-01-15' WHERE WXPeriod > 0 AND ID % 6 = 0 AND EditDate IS NULL
 AND WXDateN IS NULL AND NOT EXISTS (SELECT 1 FROM Equip_WX AS W WHERE W.ObjID = EquipMent.ID);
UPDATE EquipMent SET EditDate = '2026-02-20' WHERE WXPeriod > 0 AND ID % 6 = 1 AND EditDate IS NULL
 AND WXDateN IS NULL AND NOT EXISTS (SELECT 1 FROM Equip_WX AS W WHERE W.ObjID = EquipMent.ID);
UPDATE EquipMent SET EditDate = '2026-03-10' WHERE WXPeriod > 0 AND ID % 6 = 2 AND EditDate IS NULL
 AND WXDateN IS NULL AND NOT EXISTS (SELECT 1 FROM Equip_WX AS W WHERE W.ObjID = EquipMent.ID);
UPDATE EquipMent SET EditDate = '2026-04-25' WHERE WXPeriod > 0 AND ID % 6 = 3 AND EditDate IS NULL
 AND WXDateN IS NULL AND NOT EXISTS (SELECT 1 FROM Equip_WX AS W WHERE W.ObjID = EquipMent.ID);
UPDATE EquipMent SET EditDate = '2026-05-18' WHERE WXPeriod > 0 AND ID % 6 = 4 AND EditDate IS NULL
 AND WXDateN IS NULL AND NOT EXISTS (SELECT 1 FROM Equip_WX AS W WHERE W.ObjID = EquipMent.ID);
UPDATE EquipMent SET EditDate = '2026-06-08' WHERE WXPeriod > 0 AND ID % 6 = 5 AND EditDate IS NULL
 AND WXDateN IS NULL AND NOT EXISTS (SELECT 1 FROM Equip_WX AS W WHERE W.ObjID = EquipMent.ID);
-- * after-sales service of the machines sold to customers: installed over the last year, serviced every
--   3 months (first schedule) and inspected every 12 months (second schedule).
INSERT INTO Crm_SaleSvc (ID, ObjID, Code, Name, BillMan, BillDate, AZDate, BYDate1, BYPeriod1, BYDate2, BYPeriod2) VALUES
  (1, 1, 'FW2025070001', '数控车床安装调试', 'Admin', '2025-07-08', '2025-07-08', '2026-04-08', 3, '2025-07-08', 12),
  (2, 2, 'FW2025080001', '加工中心安装调试', 'Admin', '2025-08-15', '2025-08-15', '2026-02-15', 3, '2025-08-15', 12),
  (3, 3, 'FW2025090001', '液压机保养', 'Admin', '2025-09-02', '2025-09-02', '2026-06-02', 3, '2025-09-02', 12),
  (4, 4, 'FW2025100001', '空压机安装', 'Admin', '2025-10-20', '2025-10-20', NULL, 3, NULL, 12),
  (5, 5, 'FW2025110001', '自动送料机调试', 'Admin', '2025-11-11', '2025-11-11', '2026-05-11', 3, '2025-11-11', 12),
  (6, 6, 'FW2025120001', '激光切割机安装', 'Admin', '2025-12-03', '2025-12-03', '2026-06-03', 3, '2025-12-03', 12),
  (7, 7, 'FW2026010001', '焊接机器人调试', 'Admin', '2026-01-16', '2026-01-16', '2026-04-16', 3, '2026-01-16', 12),
  (8, 8, 'FW2026020001', '冷却塔维护', 'Admin', '2026-02-24', '2026-02-24', NULL, 3, '2026-02-24', 12),
  (9, 9, 'FW2026030001', '数控铣床安装', 'Admin', '2026-03-09', '2026-03-09', '2026-06-09', 3, '2026-03-09', 12),
  (10, 10, 'FW2026040001', '装配线改造', 'Admin', '2026-04-21', '2026-04-21', NULL, 3, NULL, 12),
  (11, 11, 'FW2026050001', '检测设备校准', 'Admin', '2026-05-13', '2026-05-13', '2026-05-13', 3, '2026-05-13', 12),
  (12, 12, 'FW2026060001', '叉车交付', 'Admin', '2026-06-05', '2026-06-05', NULL, 3, NULL, 12);
