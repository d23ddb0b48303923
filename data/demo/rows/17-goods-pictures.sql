-- Pictures of demo goods and asset cards (written by make-demo.py); the files are Data/DemoImage/*.png.
INSERT INTO Pub_CJImg (ID, ObjID, OrderNo, FileName, FilePath, FileExt, FileLength, FileDate, EmpMan) VALUES
  (1, 9, 1, '离心泵总成', 'DemoImage\pump.png', 'png', 483, '2026-06-01', '周立明'),
  (2, 12, 1, '叶轮', 'DemoImage\impeller.png', 'png', 949, '2026-06-01', '周立明');
INSERT INTO EquipMentImg (ID, ObjID, OrderNo, FileName, FilePath, FileExt, FileLength, FileDate, EmpMan) VALUES
  (1, 1, 1, '激光打印机', 'DemoImage\printer.png', 'png', 354, '2026-06-01', '周立明'),
  (2, 2, 1, '办公椅', 'DemoImage\chair.png', 'png', 400, '2026-06-01', '周立明'),
  (3, 3, 1, '立式加工中心', 'DemoImage\machining-centre.png', 'png', 373, '2026-06-01', '周立明');
