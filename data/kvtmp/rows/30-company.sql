-- Company and system items. The ten company values are reset when an account set is created; the user
-- fills them in the company-information dialog. RGNTYPE and PROJTYPE keep their value hidden, ZYLB read-only.
INSERT INTO Sys_Info (ID, Code, Name, Cont, IsOrg) VALUES
  (1,  'CorpName',       '单位名称', '', 1),
  (2,  'CorpAddress',    '单位地址', '', 1),
  (3,  'CorpTel',        '联系电话', '', 1),
  (4,  'CorpFax',        '传真',     '', 1),
  (5,  'CorpPost',       '邮政编码', '', 1),
  (6,  'CorpWebUrl',     '网址',     '', 1),
  (7,  'Mobile',         '手机',     '', 1),
  (8,  'LinkMan',        '联系人',   '', 1),
  (9,  'CorpBankName',   '开户银行', '', 1),
  (10, 'CorpBankNumber', '银行账号', '', 1),
  (11, 'RGNTYPE',        '地区类别', '', 1),
  (12, 'PROJTYPE',       '项目类别', '', 1),
  (13, 'ZYLB',           '专业类别', '固定资产', 1);
