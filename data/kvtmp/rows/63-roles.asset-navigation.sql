-- The asset records as the navigation bar, the menu "资产" and the asset list's context menu open them, and
-- the depreciation report. Opening a list needs operation 1 of its command; the lists of issues, returns
-- and repairs also need the right of the matching new-record command (1804, 1805, 1208), the scrapping
-- lists that of 资产清理 (1151). What a list lets the user add, modify or delete is the right of the record
-- type's own command (217338, 221338, 218038), else of the list's command.
INSERT INTO Sys_Roles (ID, ParentID, Code, Name, OrderNo, PermString) VALUES
  (1860, 2, '1860', '借用记录', 30, 'AAAAASASSS'),
  (1861, 2, '1861', '设备出库记录列表', 31, 'ASSSSSASSS'),
  (1862, 2, '1862', '项目设备出库列表', 32, 'ASSSSSASSS'),
  (1863, 2, '1863', '设备调拨', 33, 'AAAAASASSS'),
  (1864, 2, '1864', '设备归还记录列表', 34, 'ASSSSSASSS'),
  (1865, 2, '1865', '资产报废单', 35, 'AAAAASASSS'),
  (1866, 2, '1866', '我的调拨', 36, 'AAAAASASSS'),
  (1867, 2, '1867', '变动记录', 37, 'AAAAASASSS'),
  (1868, 2, '1868', '维修记录列表', 38, 'ASSSSSASSS'),
  (1869, 2, '1869', '报废资产', 39, 'AAAAASASSS'),
  (1870, 2, '1870', '折旧明细表', 40, 'ASSSSSASSS');
