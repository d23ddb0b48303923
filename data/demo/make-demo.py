#!/usr/bin/env python3
"""Writes the row files of the demo account set (data/demo/rows/) from a fixed seed.

Run it once after changing it; the build reads only the committed text it writes. The rules of the derived card
columns are in README.md: every card is written after all of its movements have been applied to it, so the
columns agree with the movement rows by construction.
"""
import csv
import datetime as dt
import os
import random

HERE = os.path.dirname(os.path.abspath(__file__))
ROWS = os.path.join(HERE, 'rows')
REF = dt.date(2026, 6, 30)            # the end of the demo period
START = dt.date(2018, 7, 1)           # first purchase (eight years before the reference date)
YEAR_START = dt.date(2025, 7, 1)      # first movement (twelve months before the reference date)
rnd = random.Random(20260630)

PWD_ALPHABET = 'ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcdefghijklmnopqrstuvwxyz'


def encode_pwd(plain):
    out = []
    for b in plain.encode('utf-8'):
        r = rnd.randrange(6)
        x = b ^ r
        out.append(PWD_ALPHABET[x % 62] + PWD_ALPHABET[8 * (x // 62) + r])
    return ''.join(out)


def d(x):
    return x.isoformat()


def money(x):
    return f'{x:.2f}'


def write_csv(name, header, rows):
    with open(os.path.join(ROWS, name), 'w', newline='', encoding='utf-8') as fh:
        w = csv.writer(fh, lineterminator='\n')
        w.writerow(header)
        for r in rows:
            w.writerow(['' if v is None else v for v in r])


def q(text):
    return "'" + str(text).replace("'", "''") + "'"


def rand_day(a, b):
    return a + dt.timedelta(days=rnd.randrange((b - a).days + 1))


# ---- the company -------------------------------------------------------------------------------------------
COMPANY = {
    'CorpName': '青岚精密机械有限公司', 'CorpAddress': '江苏省苏州市工业园区星湖街218号', 'CorpTel': '0512-62880000',
    'CorpFax': '0512-62880001', 'CorpPost': '215000', 'CorpWebUrl': 'www.qinglan-demo.cn', 'Mobile': '13800000000',
    'LinkMan': '周立明', 'CorpBankName': '中国工商银行苏州园区支行', 'CorpBankNumber': '1102020009000123456',
}
# Departments: the template's four and four more (Sys_UGroup ID, code, name).
DEPTS = [(2, '01', '办公室'), (3, '02', '财务部'), (4, '03', '设备部'), (5, '04', '仓储部'),
         (6, '05', '生产部'), (7, '06', '技术部'), (8, '07', '销售部'), (9, '08', '后勤部')]
DEPT_NAMES = [x[2] for x in DEPTS]
PLACES = ['办公楼', '仓库', '办公楼一层', '办公楼二层', '办公楼三层', '一号厂房', '二号厂房', '检测中心', '配件库房',
          '车库', '食堂', '数据机房', '基地']   # 基地: where returned assets are taken back to
SURNAMES = '王李张刘陈杨黄赵吴周徐孙马朱胡郭何林罗高'
GIVEN = ['伟', '芳', '娜', '敏', '静', '丽', '强', '磊', '军', '洋', '勇', '艳', '杰', '娟', '涛', '明', '超', '秀英', '霞',
         '平', '刚', '桂英', '建华', '志强', '海燕', '晓东', '文斌', '雪梅', '国庆', '立新']
STAFF = []   # (ID, code, name, department)
names = set()
for i in range(40):
    dept = DEPT_NAMES[i % len(DEPT_NAMES)]
    while True:
        n = rnd.choice(SURNAMES) + rnd.choice(GIVEN)
        if n not in names:
            names.add(n)
            break
    STAFF.append((i + 1, f'E{i + 1:03d}', n, dept))
STAFF_OF = {dn: [s for s in STAFF if s[3] == dn] for dn in DEPT_NAMES}
VENDERS = ['苏州恒信机电设备有限公司', '上海联拓电子科技有限公司', '无锡金源汽车销售服务有限公司', '南京华誉办公家具有限公司',
           '杭州瑞达仪器仪表有限公司', '苏州欣达电脑网络有限公司', '昆山宏远叉车有限公司', '常州精工机床有限公司',
           '苏州安居建筑工程有限公司', '上海博锐影音设备有限公司']

# ---- asset categories (two levels of Equip_Group) --------------------------------------------------------
# top: (ID, code, name); leaves: (ID, parent, code, name, years, rate, ZJType, type, type1/2, unit, items)
TOPS = [(2, '01', '房屋及建筑物'), (3, '02', '机器设备'), (4, '03', '运输设备'), (5, '04', '电子设备'),
        (6, '05', '办公家具'), (7, '06', '低值易耗品')]
ZJ = {0: '不计提折旧', 1: '平均年限法', 2: '年数总和法', 3: '双倍余额法'}
LEAVES = [
    (8, 2, '0101', '办公用房', 20, 5, 1, '固定资产', '房屋及建筑物', '套',
     [('综合办公楼', '框架结构 4层', 3200000, 9000000), ('门卫室', '砖混结构', 80000, 150000)]),
    (9, 2, '0102', '仓储用房', 20, 5, 1, '固定资产', '房屋及建筑物', '套', [('成品仓库', '钢结构', 900000, 1800000)]),
    (10, 3, '0201', '生产设备', 10, 5, 1, '固定资产', '机器设备', '台',
     [('数控车床', 'CK6150', 180000, 320000), ('立式加工中心', 'VMC850', 380000, 560000), ('平面磨床', 'M7130', 60000, 110000),
      ('摇臂钻床', 'Z3050', 35000, 60000), ('线切割机床', 'DK7740', 45000, 80000)]),
    (11, 3, '0202', '动力设备', 10, 5, 2, '固定资产', '机器设备', '台',
     [('螺杆空压机', '37kW', 45000, 90000), ('柴油发电机组', '200kW', 120000, 200000), ('变压器', 'SCB11-630', 150000, 260000)]),
    (12, 3, '0203', '检测仪器', 8, 5, 2, '固定资产', '机器设备', '台',
     [('三坐标测量机', 'Contura 7106', 450000, 700000), ('硬度计', 'HR-150A', 6000, 12000), ('粗糙度仪', 'TR200', 9000, 16000),
      ('数显卡尺', '0-300mm', 600, 1200)]),
    (13, 4, '0301', '小型汽车', 6, 5, 3, '固定资产', '运输工具', '辆',
     [('商务轿车', '2.0T 自动', 180000, 320000), ('商务车', '7座', 220000, 300000)]),
    (14, 4, '0302', '货车', 6, 5, 3, '固定资产', '运输工具', '辆', [('轻型厢式货车', '4.2米', 110000, 160000)]),
    (15, 4, '0303', '叉车', 8, 5, 3, '固定资产', '运输工具', '台', [('电动叉车', '3吨', 85000, 130000)]),
    (16, 5, '0401', '计算机', 4, 5, 2, '固定资产', '电子设备', '台',
     [('台式电脑', 'i5/16G/512G', 4500, 7000), ('笔记本电脑', 'i7/16G/1T', 6500, 11000), ('图形工作站', 'Xeon/64G', 18000, 32000)]),
    (17, 5, '0402', '网络设备', 5, 5, 2, '固定资产', '电子设备', '台',
     [('核心交换机', '48口 万兆', 28000, 46000), ('防火墙', '千兆', 15000, 30000), ('服务器', '2U 双路', 38000, 65000)]),
    (18, 5, '0403', '打印复印设备', 5, 5, 2, '固定资产', '电子设备', '台',
     [('激光打印机', 'A4 黑白', 1800, 3500), ('彩色复印机', 'A3 彩色', 26000, 42000)]),
    (19, 5, '0404', '影音设备', 5, 5, 1, '固定资产', '电子设备', '台',
     [('投影仪', '5000流明', 6000, 12000), ('视频会议终端', '1080P', 15000, 26000), ('数码相机', '全画幅', 9000, 16000)]),
    (20, 6, '0501', '办公桌椅', 5, 5, 1, '固定资产', '办公家具', '套',
     [('办公桌', '1600×800', 900, 1600), ('办公椅', '网布 可升降', 350, 800), ('会议桌', '4米', 6000, 12000)]),
    (21, 6, '0502', '文件柜', 5, 5, 1, '固定资产', '办公家具', '个', [('钢制文件柜', '四门', 700, 1300), ('保险柜', '80cm', 2500, 5000)]),
    (22, 7, '0601', '工具器具', 2, 0, 0, '库存物资', '低值易耗品', '把',
     [('电动扳手', '冲击式', 300, 900), ('手持电钻', '13mm', 260, 700), ('万用表', '数字式', 180, 600)]),
    (23, 7, '0602', '劳保器材', 2, 0, 0, '库存物资', '低值易耗品', '个', [('灭火器', '4kg 干粉', 120, 260), ('应急灯', 'LED', 150, 300)]),
]
LEAF = {x[0]: x for x in LEAVES}
GROUP_NAME = {x[0]: x[3] for x in LEAVES}

# ---- cards ---------------------------------------------------------------------------------------------
cards = []   # dicts with the EquipMent columns


def months_between(a, b):
    return (b.year - a.year) * 12 + b.month - a.month


def add_card(leaf, item, day, qty=1, price=None):
    lid, parent, gcode, gname, years, rate, zjtype, etype, etype_sub, unit, _ = leaf
    name, model, lo, hi = item
    if price is None:
        price = round(rnd.uniform(lo, hi), -1 if hi < 20000 else -2)
    dept = rnd.choice(DEPT_NAMES if lid not in (10, 11, 12) else ['生产部', '设备部', '技术部'])
    keeper = rnd.choice(STAFF_OF[dept])[2]
    place = {8: '综合办公楼', 9: '仓库'}.get(lid)
    if place is None:
        place = rnd.choice({'生产部': ['一号厂房', '二号厂房'], '设备部': ['一号厂房', '二号厂房', '检测中心'],
                            '技术部': ['检测中心', '办公楼三层'], '仓储部': ['仓库', '配件库房']}.get(dept, PLACES[2:5] + ['数据机房']))
    if lid in (13, 14, 15):
        place = '车库'
    if place == '综合办公楼':
        place = '办公楼'
    card = dict(GroupID=lid, GroupName=gname, Name=name, XHType=model, Unit=unit, Vender=rnd.choice(VENDERS),
                Factory='', EquipType=etype, EquipType1=etype_sub if etype == '库存物资' else '',
                EquipType2=etype_sub if etype == '固定资产' else '', LYType='购置', BuyDate=day, BeginDate=day,
                EmpMan=rnd.choice(STAFF_OF['设备部'])[2], BGMan=keeper, DepartMent=dept, UseDepartMent=dept, Address=place,
                UseState='完好', DelFlag=0, Price=price, AmountDJ=qty, AmountBG=0, AmountCZ=0, AmountHB=0,
                JRate=rate, UseYears=years, ZJType=zjtype, ZJMethod=ZJ[zjtype], BillMan='Admin')
    cards.append(card)
    return card


for leaf in LEAVES:
    lid = leaf[0]
    per_item = {8: 1, 9: 1, 10: 8, 11: 4, 12: 6, 13: 4, 14: 3, 15: 3, 16: 28, 17: 4, 18: 10, 19: 6, 20: 6, 21: 10,
                22: 8, 23: 6}[lid]
    for item in leaf[10]:
        n = 1 if item[0] in ('综合办公楼', '门卫室', '成品仓库', '变压器', '三坐标测量机', '核心交换机', '会议桌') else per_item
        for _ in range(n):
            add_card(leaf, item, rand_day(START, REF - dt.timedelta(days=40)))
# Quantity items: one card each for a batch of desks and one of chairs.
add_card(LEAF[20], LEAF[20][10][0], dt.date(2023, 3, 15), qty=20, price=1200)
add_card(LEAF[20], LEAF[20][10][1], dt.date(2023, 3, 15), qty=50, price=560)
add_card(LEAF[23], LEAF[23][10][0], dt.date(2024, 9, 2), qty=30, price=180)

cards.sort(key=lambda c: (c['BeginDate'], c['GroupID'], c['Name']))
seq = {}
for i, c in enumerate(cards, 1):
    c['ID'] = i
    c['OrderNo'] = i
    ym = c['BeginDate'].strftime('%Y%m')
    seq[ym] = seq.get(ym, 0) + 1
    c['Code'] = f'ZC{ym}{seq[ym]:04d}'      # the asset record type numbers "ZC" + yyyymm + 0000
    c['BarCode'] = f'69{i:08d}'
    c['BillDate'] = c['BeginDate']

# Cards scrapped, set aside for scrapping ("待报废") or removed take part in no later movement.
alive = lambda c, day: c['BeginDate'] <= day and not c.get('_scrapped') and not c.get('_pending')
movement_days = sorted(rand_day(YEAR_START, REF - dt.timedelta(days=3)) for _ in range(400))
staff_names = [s[2] for s in STAFF]

# Items split off the batch of chairs (资产明细, Equip_FS): the card's quantity in hand counts them off from the start.
CHAIRS = next(c for c in cards if c['Name'] == '办公椅' and c['AmountDJ'] > 1)
FS_ITEMS = [('办公椅（会议室）', 12), ('办公椅（培训室）', 8)]
CHAIRS['AmountHB'] = sum(n for _, n in FS_ITEMS)

# ---- a year of movements, in date order -------------------------------------------------------------------
# Each record changes the cards as saving it in the program does (its follow-up updates and roll-ups), applied in
# the order of the saves; the cards are written once all of them have been applied:
# - issue (6027 设备出库, 6038 项目设备出库; Equip_IOM/Equip_IOD): the card in good order becomes "出库", its place the
#   project (ProjName too) or else the receiving department; the quantities are recomputed from the asset's
#   in-and-out, change, disposal and item rows, which issue lines are not, so they keep their values;
# - return (6073 设备归还): ProjName and Address become "基地", UseState the line's state;
# - lending (借用记录, Equip_IO): a row "借出" when lent, "归还" when back; UseState "出库" while the latest row is "借出", "库存" after its return;
# - transfer (6053, Equip_DBM/Equip_DBD): completed ("已完成") the new department, keeper and group, in every state
#   DBState; an open transfer ("申请中") moves nothing;
# - repair (6003, Equip_WX): "在修" turns a card in good order into "正在维修或检验", the completion ("已完成") back
#   into "完好"; the card's WXState is the state last saved; in-house repairs with spare parts (WXCorpType 0) take
#   them out of the spare-parts store by a stock-out requisition (bill type 51, written with the bills below);
# - scrapping (6074 资产报废单, Equip_BF): the line's state ("完好" becomes "待报废", with removal "已报废"), reason and
#   date on the card and its scrapping row; with removal the card leaves the card table and a log row names it.
#   The record itself (Equip_BFM, DelFlag the removal box) keeps its line (Equip_BFD) as the user saved it.
#   Scrapping from the asset list (资产清理) edits the card (DelFlag 1, "已报废") and files its copy in Equip_BF.
dbm, dbd, iom, iod, eio, wx, wxd, zcbg, zccz, bf, yx = [], [], [], [], [], [], [], [], [], [], []
bfm, bfd = [], []   # scrapping records (6074): header with its removal box, a line per scrapped card
requisitions = []   # (repair code, day, department, [(goods code, amount)]) of in-house repairs with spare parts
scrap_logs = []     # (asset code, day) of the cards a scrapping record removed
code_seq = {}


def next_code(prefix, day):
    key = prefix + day.strftime('%Y%m')
    code_seq[key] = code_seq.get(key, 0) + 1
    return f'{key}{code_seq[key]:04d}'


def scrap_record(c, day, remove):
    """The scrapping record that scrapped card c: its line in good order, or "已报废" where removal was checked."""
    hid = len(bfm) + 1
    bfm.append([hid, 0, next_code('BF', day), '报废' + c['Name'], hid, 0, 'Admin', d(day), '', 1 if remove else 0,
                c['UseDepartMent'], c['BGMan']])
    bfd.append([len(bfd) + 1, hid, c['ID'], c['Code'], c['Name'], '已报废' if remove else '完好', c['DelReason']])


events = []
for day in rnd.sample(movement_days, 24):
    events.append((day, 'transfer'))
for day in rnd.sample(movement_days, 16):
    events.append((day, 'lend'))
for day in rnd.sample(movement_days, 30):
    events.append((day, 'repair'))
for day in rnd.sample(movement_days, 10):
    events.append((day, 'change'))
for day in rnd.sample(movement_days, 4):
    events.append((day, 'dispose'))
for day in rnd.sample(movement_days, 12):
    events.append((day, 'issue'))
scrap_kinds = ['clear', 'clear', 'clear', 'scrap-keep', 'scrap-remove']
for day, kind in zip(sorted(rnd.sample(movement_days, len(scrap_kinds))), scrap_kinds):
    events.append((day, kind))
# A few in the last weeks, so that the reference date has lent and issued equipment, open repairs and open transfers.
for k in range(4):
    events.append((REF - dt.timedelta(days=4 + 5 * k), 'lend'))
    events.append((REF - dt.timedelta(days=2 + 6 * k), 'repair'))
for k in range(3):
    events.append((REF - dt.timedelta(days=3 + 7 * k), 'transfer-open'))
for k in range(2):
    events.append((REF - dt.timedelta(days=8 + 9 * k), 'issue'))
events.sort()
open_lend = {}       # card ID -> (day, borrower, day of return)
open_repair = {}     # card ID -> repair ID
open_issue = {}      # card ID -> issue header ID
open_transfer = set()
lent_ever = set()    # a card once lent takes no other change of state, so its state is its lending state
touched = set()      # cards that any record names
issue_back = {}      # issue header ID -> day of its return (None: still out)
GOODS = [(4, '0201', '轴承', '6205', '个', 18), (5, '0202', '三角皮带', 'B-1600', '个', 22), (6, '0203', '润滑油', '4L', '个', 95)]
PROJECTS = ['新厂房扩建', '设备更新改造', 'ERP上线']


def left(c):
    return c['AmountDJ'] - c['AmountHB'] - c['AmountCZ'] - c['AmountBG']


def idle(c, day):
    return (alive(c, day) and c['ID'] not in open_lend and c['ID'] not in open_repair and c['ID'] not in open_issue
            and c['AmountDJ'] == 1)


def free(c, day):
    """In good order and in the depot: may be issued, repaired or scrapped."""
    return idle(c, day) and c['ID'] not in lent_ever and c['UseState'] == '完好'


def close_due(day):
    """Returns and repair completions due by `day` close what is open, each on its own date."""
    due = [(back, 0, cid) for cid, (_, _, back) in open_lend.items() if back <= day]
    due += [(wx[rid - 1]['end'], 1, cid) for cid, rid in open_repair.items() if wx[rid - 1]['end'] <= day]
    due += [(issue_back[hid], 2, hid) for hid in sorted(set(open_issue.values()))
            if issue_back[hid] is not None and issue_back[hid] <= day]
    for back, what, key in sorted(due):
        if what == 0:
            since, borrower, _ = open_lend.pop(key)
            eio.append([len(eio) + 1, key, '归还', d(back), 0, borrower, ''])
            cards[key - 1]['UseState'] = '库存'
        elif what == 1:
            r = wx[open_repair.pop(key) - 1]
            r['WXEndDate'] = r['end']
            c = cards[key - 1]
            c['UseState'] = '完好'
            c['WXState'] = '已完成'
        else:
            head = iom[key - 1]
            back_ids = [cid for cid, hid in open_issue.items() if hid == key]
            rh = len(iom) + 1
            iom.append([rh, 0, next_code('GH', back), '归还' + cards[back_ids[0] - 1]['Name'] + (f'{len(back_ids)}台' if len(back_ids) > 1 else ''), rh, 0, 'Admin',
                        d(back), '', '归还', head[10], head[11], head[12]])
            for cid in back_ids:
                iod.append([len(iod) + 1, rh, cid, '完好', 1, d(back)])
                c = cards[cid - 1]
                c['ProjName'] = c['Address'] = '基地'
                c['UseState'] = '完好'
                del open_issue[cid]


for day, kind in events:
    close_due(day)
    if kind in ('transfer', 'transfer-open'):
        done = kind == 'transfer'
        pool = [c for c in cards if idle(c, day) and c['GroupID'] not in (8, 9) and c['ID'] not in open_transfer]
        first = rnd.choice(pool)
        same = [c for c in pool if c['GroupID'] == first['GroupID'] and c['UseDepartMent'] == first['UseDepartMent']
                and c is not first]
        moved = [first] + rnd.sample(same, min(len(same), rnd.randrange(0, 3)))
        new_dept = rnd.choice([x for x in DEPT_NAMES if x != first['UseDepartMent']])
        new_keeper = rnd.choice(STAFF_OF[new_dept])[2]
        state = '已完成' if done else '申请中'
        hid = len(dbm) + 1
        dbm.append([hid, 0, next_code('DB', day), f'{first["UseDepartMent"]}调往{new_dept}', hid, 0, 'Admin', d(day), '',
                    first['GroupID'], new_dept, new_keeper, first['UseDepartMent'], first['BGMan'], first['Address'], '', state])
        for c in moved:
            dbd.append([len(dbd) + 1, hid, c['ID'], c['Code'], c['Name'], 1, 1])
            touched.add(c['ID'])
            c['DBState'] = state
            if done:
                c['UseDepartMent'] = new_dept
                c['BGMan'] = new_keeper
                c['GroupID'] = first['GroupID']
            else:
                open_transfer.add(c['ID'])
    elif kind == 'lend':
        pool = [c for c in cards if idle(c, day) and c['GroupID'] in (16, 19, 22, 12)
                and (c['ID'] in lent_ever or c['UseState'] == '完好')]
        c = rnd.choice(pool)
        borrower_dept = rnd.choice([x for x in DEPT_NAMES if x != c['UseDepartMent']])
        borrower = rnd.choice(STAFF_OF[borrower_dept])[2]
        eio.append([len(eio) + 1, c['ID'], '借出', d(day), 0, borrower, f'{borrower_dept}借用'])
        back = day + dt.timedelta(days=rnd.randrange(7, 120) if day < REF - dt.timedelta(days=30) else 90)
        open_lend[c['ID']] = (day, borrower, back)
        lent_ever.add(c['ID'])
        touched.add(c['ID'])
        c['UseState'] = '出库'
    elif kind == 'issue':
        pool = [c for c in cards if free(c, day) and c['GroupID'] in (16, 19, 22, 23, 12)]
        first = rnd.choice(pool)
        same = [c for c in pool if c['Name'] == first['Name'] and c is not first]
        issued = [first] + rnd.sample(same, min(len(same), rnd.randrange(0, 2)))
        dept = rnd.choice([x for x in DEPT_NAMES if x != first['UseDepartMent']])
        project = rnd.choice(PROJECTS) if rnd.random() < 0.5 else ''
        hid = len(iom) + 1
        # 项目设备出库 (6038) issues to a project, 设备出库 (6027) to a department.
        iom.append([hid, 0, next_code('XC' if project else 'SC', day), '领用' + first['Name'] + (f'{len(issued)}台' if len(issued) > 1 else ''), hid, 0,
                    'Admin', d(day), '', '出库', project, rnd.choice(STAFF_OF[dept])[2], dept])
        recent = day >= REF - dt.timedelta(days=45)
        issue_back[hid] = None if recent or rnd.random() < 0.2 else day + dt.timedelta(days=rnd.randrange(10, 120))
        for c in issued:
            iod.append([len(iod) + 1, hid, c['ID'], '出库', 1, d(day)])
            open_issue[c['ID']] = hid
            touched.add(c['ID'])
            c['UseState'] = '出库'
            if project:
                c['ProjName'] = project
            c['Address'] = project or dept
    elif kind == 'repair':
        pool = [c for c in cards if free(c, day) and c['GroupID'] in (10, 11, 12, 13, 14, 15, 16, 17, 18)]
        c = rnd.choice(pool)
        rid = len(wx) + 1
        parts = rnd.sample(GOODS, rnd.randrange(0, 3))
        lines = []
        for g in parts:
            amount = rnd.randrange(1, 5)
            lines.append((g, amount, round(g[5] * amount, 2)))
        rgf = float(rnd.choice([0, 150, 300, 500, 800]))
        jxf = round(sum(x[2] for x in lines), 2)
        code = next_code('WX', day)
        corp = rnd.choice([0, 0, 1])
        wx.append(dict(ID=rid, ObjID=c['ID'], Code=code, Name=c['Name'], BillDate=day, WXType=rnd.choice(['故障维修', '定期保养', '大修']),
                       ReqMan=c['BGMan'], WXCorpType=corp, WXRGF=rgf, WXJXF=jxf, TotalPrice=rgf + jxf,
                       end=day + dt.timedelta(days=rnd.randrange(2, 40) if day < REF - dt.timedelta(days=30) else 60)))
        for n, (g, amount, sump) in enumerate(lines, 1):
            wxd.append([len(wxd) + 1, rid, n, g[0], g[1], g[1], g[2], g[2], g[3], g[4], '配件仓库', amount, g[5], money(sump), code])
        if corp == 0 and lines:
            requisitions.append((code, day, c['UseDepartMent'], [(g[1], amount) for g, amount, _ in lines]))
        open_repair[c['ID']] = rid
        touched.add(c['ID'])
        c['UseState'] = '正在维修或检验'
        c['WXState'] = '在修'
    elif kind == 'change':
        # Either a quantity item loses a few pieces (stock-taking shortfall) or a card gets a new keeper.
        batch = [c for c in cards if alive(c, day) and c['AmountDJ'] > 1 and left(c) > 3]
        if batch and rnd.random() < 0.6:
            c = rnd.choice(batch)
            amount = rnd.randrange(1, 3)
            c['AmountBG'] += amount
            zcbg.append([len(zcbg) + 1, c['ID'], next_code('BG', day), c['Name'], len(zcbg) + 1, 0, 'Admin', d(day), '盘点短少',
                         0, amount, money(c['Price']), money(c['Price'] * amount), '', '盘亏', c['UseDepartMent'],
                         c['UseDepartMent'], c['BGMan'], c['Address'], c['UseDepartMent']])
        else:
            c = rnd.choice([c for c in cards if idle(c, day)])
            keeper = rnd.choice([s for s in STAFF_OF[c['UseDepartMent']] if s[2] != c['BGMan']])[2]
            c['BGMan'] = keeper
            zcbg.append([len(zcbg) + 1, c['ID'], next_code('BG', day), c['Name'], len(zcbg) + 1, 0, 'Admin', d(day), '保管人变更',
                         0, 0, money(0), money(0), '', '内部调整', c['UseDepartMent'], c['UseDepartMent'], keeper,
                         c['Address'], c['UseDepartMent']])
        touched.add(c['ID'])
    elif kind == 'dispose':
        pool = [c for c in cards if alive(c, day) and c['AmountDJ'] > 1 and left(c) > 3]
        c = rnd.choice(pool)
        amount = rnd.randrange(1, 4)
        income = round(c['Price'] * amount * 0.2, 2)
        zccz.append([len(zccz) + 1, c['ID'], next_code('CZ', day), c['Name'], len(zccz) + 1, 0, 'Admin', d(day), '低价处置',
                     amount, money(c['Price']), money(c['Price'] * amount), '出售', c['UseDepartMent'], money(income)])
        c['AmountCZ'] += amount
        touched.add(c['ID'])
    elif kind == 'clear':
        pool = [c for c in cards if free(c, day) and c['BeginDate'] < dt.date(2021, 1, 1) and c['GroupID'] in (16, 18, 22)]
        c = rnd.choice(pool)
        c['_scrapped'] = True
        c['UseState'] = '已报废'
        c['DelFlag'] = 1
        c['DelDate'] = day
        c['DelReason'] = '超过使用年限，无修复价值'
        bf.append(dict(c, ObjID=c['ID']))
        touched.add(c['ID'])
    elif kind == 'scrap-keep':
        pool = [c for c in cards if free(c, day) and c['BeginDate'] < dt.date(2021, 1, 1) and c['GroupID'] in (16, 18)
                and c['ID'] not in open_transfer]
        c = rnd.choice(pool)
        c['_pending'] = True
        c['UseState'] = '待报废'
        c['DelDate'] = day
        c['DelReason'] = '主板损坏，维修费用高于残值，申请报废'
        bf.append(dict(c, ObjID=c['ID'], DelFlag=0))
        scrap_record(c, day, False)
        touched.add(c['ID'])
    elif kind == 'scrap-remove':
        # An untouched tool without depreciation: no other row names it once its card is gone.
        pool = [c for c in cards if free(c, day) and c['GroupID'] in (22, 23) and c['ID'] not in touched]
        c = rnd.choice(pool)
        c['_scrapped'] = c['_removed'] = True
        c['UseState'] = '已报废'
        c['DelDate'] = day
        c['DelReason'] = '损坏丢失，无法修复'
        bf.append(dict(c, ObjID=c['ID'], DelFlag=1))
        scrap_record(c, day, True)
        scrap_logs.append((c['Code'], day))
close_due(REF)
# What follows draws from a seed of its own, so that a change to the movements above leaves it as it is.
rnd = random.Random(20260701 + 6)

# ---- derived columns of the cards --------------------------------------------------------------------------
# The quantities are those the program recomputes from the asset's rows: in-and-out rows (Equip_ZCIO) give the in,
# out and stock columns, changes AmountBG, disposals AmountCZ and split-off items AmountHB.
for c in cards + bf:
    # 99-analyses.sql enters every card in the in-and-out register on its purchase day and takes a card scrapped
    # from the asset list out on its scrapping day, each row with its voucher code: the stock counts the coded
    # receipts, so a card holds its registered quantity until it is taken out. Issue records (Equip_IOD) are
    # no rows of that register and leave the quantities as they are.
    c['AmountIn'] = c['AmountDJ']
    c['AmountOut'] = c['AmountDJ'] if c.get('DelFlag') == 1 and c.get('DelDate') and not c.get('_removed') else 0
    c['AmountInReal'] = c['AmountIn']
    c['AmountOutReal'] = c['AmountOut']
    c['AmountKC'] = c['AmountInReal'] - c['AmountOut']
    c['Amount'] = c['AmountDJ'] - c['AmountHB'] - c['AmountCZ'] - c['AmountBG']
    c['SumP'] = round(c['Amount'] * c['Price'], 2)
    c['OriginValue'] = round(c['AmountDJ'] * c['Price'], 2)
    c['EndValue'] = round(c['OriginValue'] * c['JRate'] / 100, 2)
kept_cards = [c for c in cards if not c.get('_removed')]

CARD_COLS = ['ID', 'ParentID', 'OrderNo', 'Code', 'BarCode', 'Name', 'XHType', 'Factory', 'Unit', 'Vender', 'GroupID', 'GroupName',
             'EquipType', 'EquipType1', 'EquipType2', 'LYType', 'BuyDate', 'BeginDate', 'EmpMan', 'BGMan', 'DepartMent',
             'UseDepartMent', 'Address', 'ProjName', 'UseState', 'WXState', 'DBState', 'DelFlag', 'DelDate', 'DelReason', 'Price',
             'Amount', 'AmountDJ', 'AmountIn', 'AmountOut', 'AmountInReal', 'AmountOutReal', 'AmountKC', 'AmountBG', 'AmountCZ',
             'AmountHB', 'SumP', 'OriginValue', 'EndValue', 'JRate', 'UseYears', 'ZJType', 'ZJMethod', 'BillMan', 'BillDate',
             'AuthStatus']


def card_row(c, extra=()):
    out = []
    for k in CARD_COLS:
        v = c.get(k, 0 if k == 'ParentID' else '')
        if k == 'AuthStatus':
            v = '办理审结'
        if isinstance(v, dt.date):
            v = d(v)
        elif k in ('Price', 'SumP', 'OriginValue', 'EndValue'):
            v = money(v)
        out.append(v)
    return out + list(extra)


os.makedirs(ROWS, exist_ok=True)
# Rows kept by hand beside the generated ones, and those the booking tool writes (README.md): left as they are.
HAND_WRITTEN = {'86-HT_Auth.sql', '95-reports.rights.sql', '96-users.rights.sql', '99-analyses.sql'}
for f in os.listdir(ROWS):
    if f in HAND_WRITTEN or f.startswith('98-Equip_'):
        continue
    if f.endswith('.csv') or f.endswith('.sql') and not os.path.islink(os.path.join(ROWS, f)):
        os.remove(os.path.join(ROWS, f))

# Company, departments, places, keepers, staff, suppliers, users.
with open(os.path.join(ROWS, '10-company.sql'), 'w', encoding='utf-8') as fh:
    fh.write('-- The demo company (written by make-demo.py).\n')
    for k, v in COMPANY.items():
        fh.write(f'UPDATE Sys_Info SET Cont = {q(v)} WHERE Code = {q(k)};\n')
    fh.write('\n-- The template\'s four departments and four more, as user groups and in the department list.\n')
    fh.write('INSERT INTO Sys_UGroup (ID, ParentID, Code, Name, OrderNo, RelKey) VALUES\n')
    fh.write(',\n'.join(f"  ({i}, 1, '{c}', '{n}', {i - 1}, ',{i}')" for i, c, n in DEPTS[4:]) + ';\n')
    fh.write('INSERT INTO Pub_TypeDetail (ID, ObjID, Code, Name, SName, OrderNo, IsSys) VALUES\n')
    fh.write(',\n'.join(f"  ({i - 1}, 51, '{c}', '{n}', '', {i - 1}, 0)" for i, c, n in DEPTS[4:]) + ';\n')
    fh.write('\n-- Places (list "address") and keepers (list "bgman").\n')
    fh.write('INSERT INTO Pub_TypeDetail (ID, ObjID, Code, Name, SName, OrderNo, IsSys) VALUES\n')
    rows = [f"  ({1800 + i}, 18, '{i:02d}', '{p}', '', {i}, 0)" for i, p in enumerate(PLACES, 1) if i > 2]
    rows += [f"  ({800 + i}, 8, '{s[1]}', '{s[2]}', '', {i}, 0)" for i, s in enumerate(STAFF, 1)]
    rows += [f"  ({2700 + i}, 27, '{i:02d}', '{p}', '', {i}, 0)" for i, p in enumerate(['新厂房扩建', '设备更新改造', 'ERP上线'], 1)]
    fh.write(',\n'.join(rows) + ';\n')
    fh.write('\n-- Staff groups: one per department.\n')
    fh.write('INSERT INTO RS_EmpGroup (ID, ParentID, Code, Name, OrderNo, RelKey) VALUES\n')
    fh.write(',\n'.join(f"  ({i}, 1, '{c}', '{n}', {i - 1}, ',{i}')" for i, c, n in DEPTS) + ';\n')
    fh.write('INSERT INTO Pub_VenGroup (ID, ParentID, Code, Name, OrderNo, RelKey) VALUES\n'
             "  (2, 1, '01', '设备供应商', 1, ',2'),\n  (3, 1, '02', '办公用品供应商', 2, ',3');\n")
dept_id = {n: i for i, c, n in DEPTS}
write_csv('20-RS_Employee.csv', ['ID', 'OrderNo', 'Code', 'Name', 'GroupID', 'GroupName', 'DepartMent', 'Sex', 'Tel', 'RZDate', 'ZZState'],
          [[s[0], s[0], s[1], s[2], dept_id[s[3]], s[3], s[3], rnd.choice(['男', '女']), f'1390000{s[0]:04d}',
            d(rand_day(dt.date(2010, 1, 1), dt.date(2024, 1, 1))), '在职'] for s in STAFF])
write_csv('21-Pub_Vender.csv', ['ID', 'Code', 'Name', 'SName', 'GroupID', 'GroupName', 'CorpName', 'LinkMan', 'Phone', 'OrderNo'],
          [[i, f'GYS{i:03d}', n, n[2:6], 3 if '家具' in n else 2, '办公用品供应商' if '家具' in n else '设备供应商', n,
            rnd.choice(SURNAMES) + '经理', f'0512-6{i:03d}0000', i] for i, n in enumerate(VENDERS, 1)])
write_csv('25-Equip_Group.csv', ['ID', 'ParentID', 'Code', 'Name', 'OrderNo', 'RelKey'],
          [[i, 1, c, n, k, f',{i}'] for k, (i, c, n) in enumerate(TOPS, 1)] +
          [[x[0], x[1], x[2], x[3], k, f',{x[1]},{x[0]}'] for k, x in enumerate(LEAVES, 1)])

# Permission groups, their rights and one demo user each.
USERS = [(3, 'zcgl', '张资产', 1001, 4, 'zcgl123'), (4, 'bmyh', '李部门', 1002, 6, 'bmyh123'), (5, 'ckgl', '王仓库', 1003, 5, 'ckgl123')]
all_reports = '|1|519|5026|5029|5035|5074|5117|6032|6036|6041|6042|6043|6044|6045|6051|6052|6053|6054|6055|6065|6097|6122|'
RIGHTS = {
    1001: [(1133, 'AAAAAAAXAA'), (1154, 'ASSSSSSXSS'), (1151, 'ASSSSSSXSS'), (1208, 'AAAAASASSS'), (1804, 'AAAAASASSS'),
           (1805, 'AAAAASASSS'), (1245, 'ASSSSSSXSS')],
    1002: [(1133, 'AXXXXXAXSS'), (1208, 'XXXXXSXSSS'), (1804, 'XXXXXSXSSS'), (1805, 'XXXXXSXSSS'), (1154, 'XSSSSSSXSS'),
           (1151, 'XSSSSSSXSS')],
    1003: [(1133, 'AXXXXXAXSS'), (1245, 'AAAAAAAXAA'), (1219, 'AAAAAAASSS')],
}
with open(os.path.join(ROWS, '30-users.sql'), 'w', encoding='utf-8') as fh:
    fh.write('-- Permission groups (numbered from 1001 under the root 1000), their rights and a demo user in each.\n'
             '-- The passwords are in README.md.\n')
    fh.write('INSERT INTO Sys_PermGroup (ID, ParentID, Code, Name, OrderNo, RelKey) VALUES\n'
             "  (1001, 1000, '01', '资产管理员', 1, ',1001'),\n  (1002, 1000, '02', '部门用户', 2, ',1002'),\n"
             "  (1003, 1000, '03', '仓库管理员', 3, ',1003');\n")
    fh.write('INSERT INTO Sys_Permission (UserID, RoleID, PermString, IsRpt, PermID, HolderKind) VALUES\n')
    rows = []
    for g, rights in RIGHTS.items():
        rows += [f"  ({g}, {r}, '{p}', 0, {g}, 1)" for r, p in rights]
        rows.append(f"  ({g}, 100035, '{all_reports}', 1, {g}, 1)")
    fh.write(',\n'.join(rows) + ';\n')
    fh.write('INSERT INTO Sys_Users (ID, Code, Name, UserName, Pwd, ParentID, OrderNo, GroupID, PermID, UserAuthID, IsTemp, AuthGrade) VALUES\n')
    fh.write(',\n'.join(f"  ({i}, '{c}', '{c}', '{n}', '{encode_pwd(p)}', 1, {i}, {gid}, {perm}, 0, 0, 0)"
                        for i, c, n, perm, gid, p in USERS) + ';\n')

# Repairs keep their card's service dates and cost lines as saving a repair does: EditDate is the date of the
# latest repair, WXDateN the next service WXPeriod months after it (after the start of use while there is none),
# and each repair has its cost line (Equip_FY, 维修费).
def add_months(day, months):
    y, m = divmod(day.month - 1 + months, 12)
    y, m = day.year + y, m + 1
    last = (dt.date(y + m // 12, m % 12 + 1, 1) - dt.timedelta(days=1)).day
    return dt.date(y, m, min(day.day, last))


SERVICE_GROUPS = (10, 11, 12, 13, 14, 15, 16, 17, 18)
last_repair = {}
for r in wx:
    if r['ObjID'] not in last_repair or r['BillDate'] >= wx[last_repair[r['ObjID']] - 1]['BillDate']:
        last_repair[r['ObjID']] = r['ID']
service = []
for c in cards:
    rid = last_repair.get(c['ID'])
    edit = wx[rid - 1]['BillDate'] if rid else None
    if c['GroupID'] in SERVICE_GROUPS or rid:
        service.append([12, d(edit) if edit else None, d(add_months(edit or c['BeginDate'], 12))])
    else:
        service.append([None, None, None])
fy = [[n, r['ObjID'], r['ID'], d(r['BillDate']), '维修费', money(r['TotalPrice']), -1] for n, r in enumerate(wx, 1)]

write_csv('40-EquipMent.csv', CARD_COLS + ['WXPeriod', 'EditDate', 'WXDateN'],
          [card_row(c, sv) for c, sv in zip(cards, service) if not c.get('_removed')])
write_csv('41-Equip_BF.csv', CARD_COLS + ['ObjID'], [card_row(c, [c['ObjID']]) for c in bf])
write_csv('41-Equip_BFM.csv', ['ID', 'ObjID', 'Code', 'Name', 'OrderNo', 'MarkF', 'BillMan', 'BillDate', 'Remark', 'DelFlag',
                               'DepartMent', 'EmpMan'], bfm)
write_csv('41-Equip_BFD.csv', ['ID', 'PID', 'ObjID', 'Code', 'Name', 'UseState', 'DelReason'], bfd)
write_csv('50-Equip_DBM.csv', ['ID', 'ObjID', 'Code', 'Name', 'OrderNo', 'MarkF', 'BillMan', 'BillDate', 'Remark', 'GroupID',
                               'NewDepartMent', 'NewBGMan', 'OldDepartMent', 'OldEmpMan', 'OldAddress', 'OldTeam', 'DBState'], dbm)
write_csv('51-Equip_DBD.csv', ['ID', 'PID', 'ObjID', 'Code', 'Name', 'Amount', 'AmountEx'], dbd)
write_csv('52-Equip_IOM.csv', ['ID', 'ObjID', 'Code', 'Name', 'OrderNo', 'MarkF', 'BillMan', 'BillDate', 'Remark', 'ZCIOType',
                               'ProjName', 'EmpMan', 'DepartMent'], iom)
write_csv('53-Equip_IOD.csv', ['ID', 'PID', 'ObjID', 'IOState', 'AmountEx', 'BillDate'], iod)
write_csv('54-Equip_IO.csv', ['ID', 'ObjID', 'ZCIOType', 'JCDate', 'SumRent', 'EmpMan', 'Remark'], eio)
write_csv('55-Equip_WX.csv', ['ID', 'ObjID', 'Code', 'Name', 'OrderNo', 'BillMan', 'BillDate', 'WXDate', 'WXEndDate', 'WXState',
                              'WXType', 'WXCorpType', 'TotalPrice', 'WXRGF', 'WXJXF', 'ReqMan', 'Remark'],
          [[r['ID'], r['ObjID'], r['Code'], r['Name'], r['ID'], 'Admin', d(r['BillDate']), d(r['BillDate']),
            d(r['WXEndDate']) if 'WXEndDate' in r else None, '已完成' if 'WXEndDate' in r else '在修', r['WXType'],
            r['WXCorpType'], money(r['TotalPrice']), money(r['WXRGF']), money(r['WXJXF']), r['ReqMan'], ''] for r in wx])
write_csv('55-Equip_FY.csv', ['ID', 'ObjID', 'WXID', 'TJDate', 'FYLY', 'WXF', 'IOType'], fy)
write_csv('56-Equip_WXD.csv', ['ID', 'PID', 'OrderNo', 'ObjID', 'Code', 'CLCode', 'CLName', 'Name', 'XHType', 'Unit', 'CKName',
                               'Amount', 'Price', 'SumP', 'BillCode'], wxd)
write_csv('57-Equip_ZCBG.csv', ['ID', 'ObjID', 'Code', 'Name', 'OrderNo', 'MarkF', 'BillMan', 'BillDate', 'Remark', 'PID', 'AmountEx',
                                'Price', 'SumP', 'ZCIOType', 'LYType', 'OldDepartMent', 'OldUseDepartMent', 'BGMan', 'Address',
                                'UseDepartMent'], zcbg)
write_csv('58-Equip_ZCCZ.csv', ['ID', 'ObjID', 'Code', 'Name', 'OrderNo', 'MarkF', 'BillMan', 'BillDate', 'Remark', 'AmountEx', 'Price',
                                'SumP', 'LYType', 'UseDepartMent', 'BJMoney'], zccz)

# Running records: vehicles by kilometres, machines by hours, one a month.
yx = []
for c in cards:
    if c['GroupID'] not in (10, 13, 14, 15) or c.get('_scrapped'):
        continue
    total = 0.0
    day = YEAR_START
    while day < REF:
        nxt = (day.replace(day=28) + dt.timedelta(days=4)).replace(day=1)
        run = float(rnd.randrange(800, 3000) if c['GroupID'] in (13, 14) else rnd.randrange(120, 400))
        total += run
        yx.append([len(yx) + 1, c['ID'], next_code('YX', day), c['Name'], len(yx) + 1, 'Admin', d(nxt - dt.timedelta(days=1)), d(day),
                   d(nxt - dt.timedelta(days=1)), run, run if c['GroupID'] in (10, 15) else 0, total, '正在运行'])
        day = nxt
write_csv('59-Equip_YX.csv', ['ID', 'ObjID', 'Code', 'Name', 'OrderNo', 'BillMan', 'BillDate', 'DateL', 'DateN', 'Period', 'YZHours',
                              'LJYZHours', 'UseState'], yx)

# Maintenance and inspection plans: recurring, next-due dates from a little before the reference date to two years
# after it, at least one a day, so that the reminders show overdue, today's and coming plans on any of those days.
planned = [c for c in cards if c['GroupID'] in (10, 11, 12, 13, 14, 15, 17) and not c.get('_scrapped')]
wxjh, jyjh = [], []
first_due = REF - dt.timedelta(days=20)
for n in range(760):
    c = planned[n % len(planned)]
    due = first_due + dt.timedelta(days=n)
    if n % 2 == 0:
        period, unit = rnd.choice([(1, '月'), (3, '月'), (6, '月')])
        last = due - dt.timedelta(days=30 * period)
        wxjh.append([len(wxjh) + 1, c['ID'], f'WJ{len(wxjh) + 1:05d}', f'{c["Name"]}保养', len(wxjh) + 1, 'Admin', d(last), 0, 1,
                     period, unit, d(last), d(due)])
    else:
        last = due - dt.timedelta(days=365)
        jyjh.append([len(jyjh) + 1, c['ID'], f'JJ{len(jyjh) + 1:05d}', f'{c["Name"]}年检', len(jyjh) + 1, 'Admin', d(last), 0, 1,
                     1, '年', d(last), d(due)])
PLAN_COLS = ['ID', 'ObjID', 'Code', 'Name', 'OrderNo', 'BillMan', 'BillDate', 'JHType', 'JHState', 'Period', 'PeriodUnit', 'DateL', 'DateN']
write_csv('60-Equip_WXJH.csv', PLAN_COLS, wxjh)
write_csv('61-Equip_JYJH.csv', PLAN_COLS, jyjh)

# Logins over the year; every one of those sessions has ended (Resultion 0).
log = []
people = ['Admin'] + [u[1] for u in USERS]
day = YEAR_START
while day <= REF:
    if day.weekday() < 5:
        for who in rnd.sample(people, rnd.randrange(1, 3)):
            t = dt.datetime.combine(day, dt.time(8 + rnd.randrange(3), rnd.randrange(60), rnd.randrange(60)))
            log.append([len(log) + 1, t.strftime('%Y-%m-%d %H:%M:%S'), '登陆', 'Login', who, t.strftime('%Y-%m-%d %H:%M:%S'),
                        'DEMO-PC', '192.168.1.' + str(10 + people.index(who)), who, t.year, t.month, 1, 0, '0'])
    day += dt.timedelta(days=1)
# The operation log names each asset that a scrapping record removed from the card table.
for code, day in scrap_logs:
    t = dt.datetime.combine(day, dt.time(16, 20, 0)).strftime('%Y-%m-%d %H:%M:%S')
    log.append([len(log) + 1, code, '报废设备', '报废', 'Admin', t, 'DEMO-PC', '192.168.1.10', 'Admin', day.year, day.month, 0, 1, None])
write_csv('70-Sys_Log.csv', ['ID', 'BillCode', 'Operation', 'Action', 'LoginUserName', 'OccurTime', 'ComputerName', 'ComputerIP',
                             'ComputerUser', 'TJYear', 'TJMonth', 'FlagL', 'FlagO', 'Resultion'], log)

# ---- customers, members and contracts ----------------------------------------------------------------------
# Drawn from a seed of their own so that the asset rows above stay exactly as they were.
rnd2 = random.Random(20260701)
CUS_GROUPS = [(2, '01', '整机客户'), (3, '02', '零部件客户'), (4, '03', '维修服务客户')]
CUSTOMERS = [('苏州恒通自动化设备有限公司', 2), ('无锡远航机电有限公司', 2), ('常州博锐精工科技有限公司', 3),
             ('昆山华信模具有限公司', 3), ('南通海川重工有限公司', 2), ('上海瑞丰汽车零部件有限公司', 3),
             ('杭州明达包装机械有限公司', 2), ('嘉兴新源电气有限公司', 4), ('宁波东升液压件有限公司', 3),
             ('苏州金枫物业管理有限公司', 4), ('张家港华东化工机械厂', 2), ('吴江盛泽纺机配件公司', 4)]
cus = []
for i, (n, g) in enumerate(CUSTOMERS, 1):
    gname = [x[2] for x in CUS_GROUPS if x[0] == g][0]
    cus.append([i, f'KH{i:04d}', n, n[2:6], g, gname, n, rnd2.choice(['苏州', '无锡', '常州', '上海', '杭州']) + '市' +
                rnd2.choice(['工业路', '长江路', '人民路', '东环路']) + f'{rnd2.randrange(1, 300)}号',
                rnd2.choice(SURNAMES) + rnd2.choice(['经理', '主任', '工']), f'0512-65{i:02d}{rnd2.randrange(1000, 9999)}',
                f'1391{i:03d}{rnd2.randrange(1000, 9999)}', d(START + dt.timedelta(days=rnd2.randrange(2000))), i])
MEM_GROUPS = [(2, '01', '个人会员'), (3, '02', '企业会员')]
# Grades by points (a point per 10 yuan paid): a member is of the highest grade whose threshold its points exceed.
MEM_GRADES = [(1, '金卡会员', '1500.00', 0.9, 1), (2, '银卡会员', '500.00', 0.95, 2), (3, '普通会员', '0.00', 1, 3)]
MEM_CARDS = [(1, '储值卡', 1), (2, '积分卡', 2)]
mem, mem_pay = [], []
for i in range(1, 16):
    name = rnd2.choice(SURNAMES) + rnd2.choice(['伟', '芳', '军', '丽', '强', '敏', '杰', '静', '涛', '磊'])
    g = 2 if i <= 11 else 3
    joined = YEAR_START + dt.timedelta(days=rnd2.randrange(0, 200))
    paid, points, day = 0.0, 0.0, joined
    while day <= REF:
        amount = float(rnd2.choice([500, 1000, 2000, 5000]))
        paid += amount
        points += amount / 10
        mem_pay.append([len(mem_pay) + 1, i, money(amount), amount / 10, d(day), 'Admin', '充值'])
        day += dt.timedelta(days=rnd2.randrange(40, 120))
    grade = next(x for x in MEM_GRADES if points > float(x[2]))
    # Nothing spent yet: the available amount is what was paid in.
    mem.append([i, f'HY{i:05d}', name, name, g, [x[2] for x in MEM_GROUPS if x[0] == g][0], '储值卡', grade[1], grade[3],
                grade[3], money(paid), points, '0.00', '0.00', '可用', rnd2.choice(['男', '女']), f'1370000{i:04d}', d(joined),
                'Admin', i])
# Contracts: sales contracts with the customers (receipts), purchase contracts with the suppliers (payments).
HT_GROUPS = [(2, '01', '销售合同'), (3, '02', '采购合同'), (4, '03', '维保合同')]
htb, skb, fkb, sfb, jdgl = [], [], [], [], []
for i in range(1, 13):
    g = 2 if i <= 5 else 3 if i <= 9 else 4
    begin = YEAR_START + dt.timedelta(days=rnd2.randrange(0, 240))
    end = begin + dt.timedelta(days=rnd2.choice([90, 180, 365]))
    other = CUSTOMERS[rnd2.randrange(len(CUSTOMERS))][0] if g != 3 else VENDERS[rnd2.randrange(len(VENDERS))]
    total = float(rnd2.randrange(20, 600) * 1000)
    paid, day, k = 0.0, begin + dt.timedelta(days=10), 0
    rows = skb if g != 3 else fkb
    while day <= REF and paid < total and k < 4:
        part = total - paid if k == 3 else round(total * rnd2.choice([0.3, 0.4, 0.5]), 2)
        part = min(part, total - paid)
        paid += part
        k += 1
        code = ('HS' if g != 3 else 'HF') + f'{day:%Y%m}{len(rows) + 1:04d}'
        if g != 3:
            rows.append([len(rows) + 1, i, code, f'第{k}期收款', len(rows) + 1, 'Admin', d(day), money(part)])
        else:
            # An executed, approved payment of the equipment (material) part of the contract.
            rows.append([len(rows) + 1, i, code, f'第{k}期付款', len(rows) + 1, 'Admin', d(day), money(part), money(part), 1,
                         '0.00', money(part), '办理审结'])
            # The same money in the contract's register of money paid (已收付款). A sales or maintenance contract's
            # receipt is its contract receipt (合同收款) alone: the contract's received total counts those, and the
            # same money in the register too would count it twice.
            sfb.append([len(sfb) + 1, i, code, f'第{k}期付款', len(sfb) + 1, 'Admin', d(day), money(part),
                        d(day), '未结算', f'第{k}期'])
        day += dt.timedelta(days=rnd2.randrange(30, 90))
    name = {2: '设备销售合同', 3: '设备采购合同', 4: '设备维保合同'}[g]
    state = '执行中' if end > REF else '已完成'
    # Progress: the start, then half way, then (when past its end) the completion.
    steps = [(begin, 0.0, '执行中', '合同开始执行'), (begin + (end - begin) / 2, 50.0, '执行中', '完成一半')]
    if end <= REF:
        steps.append((end, 100.0, '已完成', '合同履行完毕'))
    steps = [x for x in steps if x[0] <= REF]
    done = 0.0
    for n, (when, per, st, memo) in enumerate(steps, 1):
        cur = per - done
        done = per
        jdgl.append([len(jdgl) + 1, i, f'JD{when:%Y%m}{len(jdgl) + 1:04d}', f'第{n}次进度', n, 'Admin', d(when), d(when),
                     d(when), d(end), st, money(cur), money(per), memo, money(total * cur / 100), money(total * per / 100)])
    last = steps[-1]
    exec_sum = sum(float(r[11]) for r in jdgl if r[1] == i)
    cost = 0.0
    received = paid if g != 3 else 0.0            # receipts of sales and maintenance contracts (HT_SKB)
    paid_clf = paid if g == 3 else 0.0            # executed payments of purchase contracts (HT_FKB)
    clf = total if g == 3 else 0.0                # a purchase contract is all equipment (material)
    htb.append([i, 0, i, f'HT{begin:%Y%m}{i:04d}', f'{other[2:6]}{name}', f'QL-{begin:%Y}-{i:03d}', g,
                [x[2] for x in HT_GROUPS if x[0] == g][0], other, d(begin), d(end), d(begin), 'Admin', money(total),
                money(paid), money(total - paid), last[2], '0.00', money(clf), money(cost), '0.00', money(total), '未结算',
                money(received), money(total - received), money(paid_clf), money(paid_clf), '0.00', money(paid_clf), '0.00',
                money(clf - paid_clf), money(100 * paid_clf / clf) if clf else None, money(total - cost),
                money(100 * (total - cost) / total), money(exec_sum), money(100 * paid / total), money(last[1]), steps[0][3],
                money(last[1] - (steps[-2][1] if len(steps) > 1 else 0.0)), money(total * last[1] / 100), d(begin),
                money(total * (last[1] - (steps[-2][1] if len(steps) > 1 else 0.0)) / 100)])

with open(os.path.join(ROWS, '80-parties.sql'), 'w', encoding='utf-8') as fh:
    fh.write('-- Groups of customers, members and contracts, and the member grades and card kinds (written by make-demo.py).\n')
    for table, groups in (('Pub_CusGroup', CUS_GROUPS), ('Mem_Group', MEM_GROUPS), ('HT_Group', HT_GROUPS)):
        fh.write(f'INSERT INTO {table} (ID, ParentID, Code, Name, OrderNo, RelKey) VALUES\n')
        fh.write(',\n'.join(f"  ({i}, 1, '{c}', '{n}', {i - 1}, ',{i}')" for i, c, n in groups) + ';\n')
    fh.write('INSERT INTO Mem_Grade (ID, Name, Data, Agio, OrderNo) VALUES\n')
    fh.write(',\n'.join(f"  ({i}, '{n}', {v}, {a}, {o})" for i, n, v, a, o in MEM_GRADES) + ';\n')
    fh.write('INSERT INTO Mem_CardType (ID, Name, OrderNo) VALUES\n')
    fh.write(',\n'.join(f"  ({i}, '{n}', {o})" for i, n, o in MEM_CARDS) + ';\n')
write_csv('81-Pub_Customer.csv', ['ID', 'Code', 'Name', 'SName', 'GroupID', 'GroupName', 'CorpName', 'CorpAddress', 'LinkMan', 'Phone',
                                  'Mobile', 'BillDate', 'OrderNo'], cus)
write_csv('82-Member.csv', ['ID', 'Code', 'Name', 'SName', 'GroupID', 'GroupName', 'MemCardType', 'MemGrade', 'Agio', 'YHAgio',
                            'TotalJE', 'TotalJF', 'TotalXF', 'TotalXFCZK', 'UseFlag', 'Sex', 'Mobile', 'BillDate', 'BillMan', 'OrderNo'], mem)
write_csv('83-Mem_Pay.csv', ['ID', 'ObjID', 'JFValue', 'JF', 'BillDate', 'BillMan', 'Remark'], mem_pay)
# The contract's money and progress columns are what saving its receipts, payments and progress rows writes.
write_csv('84-HTB.csv', ['ID', 'ParentID', 'OrderNo', 'Code', 'Name', 'HTCode', 'GroupID', 'GroupName', 'Vender', 'BeginDate',
                         'EndDate', 'BillDate', 'BillMan', 'TotalPrice', 'SumYSFMoney', 'SumWSFMoney', 'GCState', 'FBF', 'CLF',
                         'SumCost', 'SumJSMoney', 'SumWJSMoney', 'GCJSState', 'SumYSMoney', 'SumWSMoney', 'SumFKMoneySQ',
                         'SumFKMoneySJ', 'SumYFFBF', 'SumYFCLF', 'SumWFFBF', 'SumWFCLF', 'PerYFCLF', 'LR', 'LRL', 'SumExec',
                         'PerYSF', 'PerExec', 'JDMemo', 'CurExec', 'SumCont', 'KGDate', 'CurCont'], htb)
write_csv('85-HT_SKB.csv', ['ID', 'ObjID', 'Code', 'Name', 'OrderNo', 'BillMan', 'BillDate', 'SSMoney'], skb)
write_csv('86-HT_FKB.csv', ['ID', 'ObjID', 'Code', 'Name', 'OrderNo', 'BillMan', 'BillDate', 'FKMoneySQ', 'FKMoneySJ', 'FlagE',
                            'FKFBF', 'FKCLF', 'AuthStatus'], fkb)
# A running purchase contract kept by its payment plan: one planned instalment per payment, of the payment's name
# (款项名称) and amount, all paid. Saving the plans gives each payment its plan's amount, and each plan what its
# payments brought and nothing still to come; the plans are written with the others below.
PLANNED_CONTRACT = 8
contract_plans = []
for r in sfb:
    if r[1] == PLANNED_CONTRACT:
        contract_plans.append([r[1], r[10], r[3], r[7], r[6]])  # contract, name, summary, amount, day
    r.append(r[7] if r[1] == PLANNED_CONTRACT else None)
write_csv('86-HT_SFB.csv', ['ID', 'ObjID', 'Code', 'Name', 'OrderNo', 'BillMan', 'BillDate', 'SSMoney', 'SSDate', 'GCJSState',
                            'SFKName', 'YSMoney'], sfb)
write_csv('86-HT_JDGL.csv', ['ID', 'ObjID', 'Code', 'Name', 'OrderNo', 'BillMan', 'BillDate', 'JDDate', 'SDate', 'EDate',
                             'GCState', 'CurExec', 'PerExec', 'JDMemo', 'CurCont', 'LJCont'], jdgl)

# ---- wages: one wage set over all staff and the sheets of the last three months ------------------------------
GZ_ITEMS = [('empcode', '职员编号', 2, 8, 1, ''), ('empman', '姓名', 2, 8, 1, ''), ('department', '部门', 2, 8, 1, ''),
            ('jbgz', '基本工资', 0, 5, 7, '#,##0.00'), ('jj', '奖金', 0, 5, 7, '#,##0.00'), ('bt', '津贴', 0, 5, 7, '#,##0.00'),
            ('yfgz', '应发工资', 1, 5, 7, '#,##0.00'), ('kk', '扣款', 0, 5, 7, '#,##0.00'), ('sds', '个人所得税', -1, 5, 7, '#,##0.00'),
            ('sum', '扣款合计', 1, 5, 7, '#,##0.00'), ('sj', '实发工资', 1, 5, 7, '#,##0.00')]
base_pay = {st[0]: float(rnd2.randrange(45, 120) * 100) for st in STAFF}
sheets, gz = [], []
for k, (y, m) in enumerate([(2026, 4), (2026, 5), (2026, 6)], 1):
    sheets.append([k, 1, f'{y}年{m}月', 0, f'{y}{m:02d}', y * 100 + m, f'{y}-{m:02d}-01', y, m, 22, 22, 1 if k < 3 else 0, 1 if k == 3 else 0])
    for st in STAFF:
        jbgz, jj, bt = base_pay[st[0]], float(rnd2.randrange(0, 30) * 100), 300.0
        kk = float(rnd2.choice([0, 0, 0, 50, 100]))
        yf = jbgz + jj + bt
        sds = round(max(0.0, yf - kk - 5000) * 0.03, 2)
        total = kk + sds
        gz.append([len(gz) + 1, k, 1, st[0], st[0], f'{y}-{m:02d}-01', y, m, y * 100 + m, 22, 22, 22, st[1], st[2], st[3],
                   money(jbgz), money(jj), money(bt), money(yf), money(kk), money(sds), money(total), money(yf - total),
                   1 if k < 3 else 0, 1 if k == 3 else 0])
with open(os.path.join(ROWS, '87-wages.sql'), 'w', encoding='utf-8') as fh:
    fh.write('-- The wage set, its salary items and its staff (written by make-demo.py).\n')
    fh.write("INSERT INTO GZ_ZTB (ID, Name, OrderNo) VALUES (1, '月薪', 1);\n")
    fh.write('INSERT INTO GZ_ZTDetail (ID, ObjID, Code, Name, OrderNo, Width, Alignment, Format, DataType, TypeF, IsUse) VALUES\n')
    fh.write(',\n'.join(f"  ({i}, 1, '{c}', '{n}', {i}, {1400 if dt_ == 5 else 1200}, {al}, '{fmt}', {dt_}, {tf}, -1)"
                        for i, (c, n, tf, dt_, al, fmt) in enumerate(GZ_ITEMS, 1)) + ';\n')
    fh.write('INSERT INTO GZ_ZTRYB (ID, ZTID, EmpID) VALUES\n')
    fh.write(',\n'.join(f'  ({st[0]}, 1, {st[0]})' for st in STAFF) + ';\n')
write_csv('88-GZ_GZZT.csv', ['ID', 'ZTID', 'Name', 'ParentID', 'Code', 'OrderNo', 'GZDate', 'GZYear', 'GZMonth', 'GZDays', 'QQDays', 'IsJZ', 'IsDft'], sheets)
write_csv('89-GZ_GZDetail.csv', ['ID', 'ObjID', 'ZTID', 'EmpID', 'OrderNo', 'GZDate', 'GZYear', 'GZMonth', 'GZYearMonth', 'GZDays',
                                 'QQDays', 'CQDays', 'EmpCode', 'EmpMan', 'Department', 'JBGZ', 'JJ', 'BT', 'YFGZ', 'KK', 'SDS',
                                 'Sum', 'SJ', 'IsJZ', 'IsDft'], gz)


# ---- goods catalogue: more groups, goods for a two-level bill of materials, price lists and batches ---------
def goods_catalogue_demo():
    """Writes rows/16-goods-catalogue.sql: groups below the starter groups and two of their own, the parts and
    assemblies of a small pump (its bill of materials has two levels), price lists of a dozen goods and the
    batches of two goods."""
    groups = [(5, 3, '0201', '轴承类', 1, ',3,5'), (6, 3, '0202', '润滑类', 2, ',3,6'),
              (7, 1, '04', '泵阀组件', 4, ',7'), (8, 7, '0401', '成品泵', 1, ',7,8'), (9, 7, '0402', '零部件', 2, ',7,9')]
    goods = [  # id, code, name, group, model, unit, cost, sale, bill date
        (9, '0401001', '离心泵总成', 8, 'IS50-32-125', '台', 1680.0, 2200.0, '2026-03-02'),
        (10, '0402001', '泵体', 9, 'HT200', '件', 420.0, 560.0, '2026-03-02'),
        (11, '0402002', '叶轮组件', 9, 'Φ125', '套', 310.0, 420.0, '2026-03-05'),
        (12, '0402003', '叶轮', 9, 'Φ125 铸铁', '件', 160.0, 210.0, '2026-03-05'),
        (13, '0402004', '泵轴', 9, '45#钢', '根', 85.0, 120.0, '2026-03-09'),
        (14, '0402005', '机械密封', 9, 'BIA-22', '套', 65.0, 95.0, '2026-04-01'),
        (15, '0402006', '电机', 9, 'Y2-90L-2 2.2kW', '台', 780.0, 980.0, '2026-04-01'),
        (16, '020101', '深沟球轴承', 5, '6305', '个', 21.0, 30.0, '2026-04-12'),
        (17, '020201', '锂基润滑脂', 6, '1kg', '桶', 38.0, 52.0, '2026-05-06'),
    ]
    bom = [  # parent, component, amount
        ('0401001', '0402001', 1), ('0401001', '0402002', 1), ('0401001', '0402005', 1), ('0401001', '0402006', 1),
        ('0402002', '0402003', 1), ('0402002', '0402004', 1), ('0402002', '020101', 2),
    ]
    name_of = {g[1]: g for g in goods}
    lines = ['-- The goods catalogue of the demo set beyond the starter goods (written by make-demo.py).',
             'INSERT INTO Pub_CJGroup (ID, ParentID, Code, Name, OrderNo, RelKey) VALUES']
    lines.append(',\n'.join(f'  ({i}, {p}, {q(c)}, {q(n)}, {o}, {q(k)})' for i, p, c, n, o, k in groups) + ';')
    group_name = {g[0]: g[3] for g in groups}
    lines.append('INSERT INTO Pub_CJB (ID, Code, Name, GroupID, GroupName, XHType, Unit, CostPrice, SalePrice, Price1, '
                 'Price2, BillDate, OrderNo) VALUES')
    lines.append(',\n'.join(f'  ({i}, {q(c)}, {q(n)}, {g}, {q(group_name[g])}, {q(m)}, {q(u)}, {cost:.2f}, {sale:.2f}, '
                            f'{sale:.2f}, {sale * 0.95:.2f}, {q(day)}, {k})'
                            for k, (i, c, n, g, m, u, cost, sale, day) in enumerate(goods, 1)) + ';')
    lines.append("UPDATE Pub_CJB SET BillDate = '2026-01-15' WHERE ID <= 8 AND BillDate IS NULL;")
    lines.append('INSERT INTO SC_BOM (ID, ParentCode, Code, Name, XHType, Unit, Amount, OrderNo) VALUES')
    order = {}
    rows = []
    for n, (p, c, a) in enumerate(bom, 1):
        order[p] = order.get(p, 0) + 1
        _, _, name, _, model, unit, _, _, _ = name_of[c]
        rows.append(f'  ({n}, {q(p)}, {q(c)}, {q(name)}, {q(model)}, {q(unit)}, {a}, {order[p]})')
    lines.append(',\n'.join(rows) + ';')
    # Price lists: a price per quantity band for a dozen goods (the starter goods by code, the new ones).
    priced = [('0101', 'A4复印纸', '箱', 120.0, 150.0), ('0102', '中性笔', '个', 1.5, 2.0), ('0103', '硒鼓', '个', 180.0, 220.0),
              ('0201', '轴承', '个', 18.0, 25.0), ('0202', '三角皮带', '个', 22.0, 30.0), ('0203', '润滑油', '个', 95.0, 120.0)]
    priced += [(c, n, u, cost, sale) for _, c, n, _, _, u, cost, sale, _ in goods[:6]]
    lines.append('INSERT INTO Pub_CJPrice (ID, Code, Name, Unit, CostPrice, SalePrice, CJPrice, Remark, OrderNo) VALUES')
    rows = []
    pid = 0
    for code, name, unit, cost, sale in priced:
        for k, (band, factor) in enumerate([('零售价', 1.0), ('批发价(10件以上)', 0.92)], 1):
            pid += 1
            rows.append(f'  ({pid}, {q(code)}, {q(name)}, {q(unit)}, {cost:.2f}, {sale * factor:.2f}, {sale * factor:.2f}, '
                        f'{q(band)}, {k})')
    lines.append(',\n'.join(rows) + ';')
    # Batches of two goods in the main warehouse.
    lines.append('INSERT INTO JXC_CKCJBPH (ID, CKName, CLCode, PiHao, Amount, BuildDate, BeginDate, EndDate, CusText1) VALUES')
    lines.append(',\n'.join([
        "  (1, '主仓库', '0203', 'PH20260301', 12, '2026-02-20', '2026-03-01', '2028-02-19', '首批')",
        "  (2, '主仓库', '0203', 'PH20260415', 8, '2026-04-02', '2026-04-15', '2028-04-01', '')",
        "  (3, '主仓库', '020201', 'PH20260506', 20, '2026-04-28', '2026-05-06', '2027-10-27', '')"]) + ';')
    with open(os.path.join(ROWS, '16-goods-catalogue.sql'), 'w', encoding='utf-8') as fh:
        fh.write('\n'.join(lines) + '\n')


goods_catalogue_demo()

# ---- bills: purchase orders and the receipts made from them, deliveries, a requisition, a transfer, a payment
# and a receipt. Stock rows and partner totals are what the bill store computes from these lines: stock is the
# signed sum of the stock lines per warehouse and goods, a partner's turnover the signed sum of its stock bills
# and its settled amount the sum of its payments or receipts. Every receipt is priced at the goods' cost, so
# the moving average cost stays the catalogue's.
GOODS = {'0101': ('A4复印纸', '箱', 120.0), '0102': ('中性笔', '个', 1.5), '0103': ('硒鼓', '个', 180.0),
         '0201': ('轴承', '个', 18.0), '0202': ('三角皮带', '个', 22.0), '0203': ('润滑油', '个', 95.0),
         '0301': ('劳保手套', '个', 2.0), '0302': ('安全帽', '个', 25.0)}
V0, V1 = (VENDERS[0], 'GYS001'), (VENDERS[1], 'GYS002')
C0, C1 = (cus[0][2], cus[0][1]), (cus[1][2], cus[1][1])
MAIN, PARTS = '主仓库', '配件仓库'
CAPTIONS = {1: '采购订单', 4: '采购计划', 7: '物资需求单', 9: '采购申请单', 31: '采购收货单', 41: '销售出库单', 51: '领料出库单', 57: '调拨单', 71: '付款单', 81: '收款单', 5101: '记账凭证'}
HEAD_COLS = ['ID', 'Code', 'OrderType', 'OrderCaption', 'BillDate', 'BillMan', 'EmpMan', 'AuthMan', 'AuthDate', 'CheckFlag',
             'FlagE', 'FlagF', 'AuthStatus', 'InOutType', 'Vender', 'Customer', 'CustomerCode', 'InCK', 'OutCK',
             'InDepartMent', 'OutAccount', 'InAccount', 'TotalPrice', 'TotalSumHK', 'RealSFMoney', 'YSFMoney', 'WSFMoney',
             'Agio', 'HasRelOrder', 'RelBillCode', 'Remark', 'JHDate']
LINE_COLS = ['ID', 'BillCode', 'OrderNo', 'Code', 'CLCode', 'CLName', 'Name', 'Unit', 'Amount', 'AmountExec', 'OriginPrice',
             'CJPrice', 'Price', 'CostPrice', 'Agio', 'SumP', 'IOType', 'CKName', 'RelBillCode', 'RelOrderType', 'BillDate',
             'IsZZCX', 'EditFlag']
orders, order_lines, iock, iock_lines, sfb, sf_lines = [], [], [], [], [], []
stock = {}
partner_je, partner_settled = {}, {}


def bill_head(table, code, otype, day, partner=None, vendor=True, inck='', outck='', dept='', total=0.0, audited=False,
              executed=0, inout=0, paid=0.0, rel='', account='', remark='', emp='张资产', status='未提交/未通过', due=''):
    name, pcode = partner if partner else ('', '')
    table.append([len(table) + 1, code, otype, CAPTIONS[otype], f'{day} 09:30:00', 'Admin', emp, 'Admin' if audited else '',
                  f'{day} 16:00:00' if audited else '', 1 if audited else 0, executed, 0, status, inout,
                  name if vendor else '', '' if vendor else name, pcode, inck, outck, dept,
                  account if otype == 71 else '', account if otype == 81 else '', money(total), money(total), money(total),
                  money(paid), money(total - paid), 1, 1 if rel else 0, rel, remark, due])


def goods_lines(table, code, day, items, io=0, ck='', rel='', rel_type=0, executed=None, start=None):
    total = 0.0
    for n, (g, amount, price) in enumerate(items, 1):
        name, unit, cost = GOODS[g]
        sump = round(amount * price, 2)
        total += sump
        done = (executed or {}).get(g, 0)
        table.append([len(table) + 1 if start is None else start + n, code, n, g, g, name, name, unit, amount, done,
                      price, price, price, price if io > 0 else cost, 1, money(sump), io, ck, rel, rel_type,
                      f'{day} 09:30:00', 0, 0])
        if io:
            stock[(ck, g)] = stock.get((ck, g), 0) + io * amount
    return round(total, 2)


po = [('CD20260505-0001', '2026-05-05', V0, [('0201', 100, 18.0), ('0203', 20, 95.0)]),
      ('CD20260520-0001', '2026-05-20', V1, [('0101', 50, 120.0), ('0302', 40, 25.0)]),
      ('CD20260615-0001', '2026-06-15', V0, [('0202', 60, 22.0), ('0301', 200, 2.0)])]
received = {'CD20260505-0001': {'0201': 100, '0203': 20}, 'CD20260520-0001': {'0101': 50}}
for code, day, v, items in po:
    total = goods_lines(order_lines, code, day, items, executed=received.get(code))
    full = received.get(code) == {g: a for g, a, _ in items}
    bill_head(orders, code, 1, day, v, total=total, audited=True, executed=1 if full else 0, inout=1)

# Purchase plans, departments' material needs and purchase requests: lines at the goods' cost, no vendor, no
# stock. A request whose approval has ended ("办理审结") and that nothing has taken over yet is what a new purchase
# order references; the last request is still waiting for its approval.
def first_of(dept):
    return next(st[2] for st in STAFF if st[3] == dept)


for code, otype, day, due, dept, items, audited, status, remark in [
        ('JH20260501-0001', 4, '2026-05-01', '2026-05-25', '仓储部', [('0201', 100), ('0203', 20), ('0101', 50), ('0302', 40)],
         True, '未提交/未通过', '五月采购计划'),
        ('JH20260601-0001', 4, '2026-06-01', '2026-06-25', '仓储部', [('0202', 60), ('0301', 200), ('0103', 5)], True,
         '未提交/未通过', '六月采购计划'),
        ('XQ20260428-0001', 7, '2026-04-28', '2026-05-15', '设备部', [('0201', 100), ('0203', 20)], True, '未提交/未通过',
         '设备保养备件'),
        ('XQ20260526-0001', 7, '2026-05-26', '2026-06-20', '生产部', [('0202', 60), ('0301', 200)], True, '未提交/未通过',
         '生产线月度消耗'),
        ('XQ20260622-0001', 7, '2026-06-22', '2026-07-10', '办公室', [('0101', 20), ('0102', 100)], False, '未提交/未通过',
         '办公用品'),
        ('SQ20260515-0001', 9, '2026-05-15', '2026-05-31', '办公室', [('0101', 50), ('0302', 40)], True, '办理审结',
         '办公及劳保用品'),
        ('SQ20260626-0001', 9, '2026-06-26', '2026-07-15', '技术部', [('0103', 10), ('0102', 200)], True, '办理审结',
         '技术部打印耗材'),
        ('SQ20260629-0001', 9, '2026-06-29', '2026-07-20', '生产部', [('0301', 100)], False, '未提交/未通过', '劳保手套补充')]:
    total = goods_lines(order_lines, code, day, [(g, a, GOODS[g][2]) for g, a in items])
    bill_head(orders, code, otype, day, dept=dept, total=total, audited=audited, remark=remark, emp=first_of(dept),
              status=status, due=due)

receipts = [('CG20260510-0001', '2026-05-10', V0, MAIN, [('0201', 100, 18.0), ('0203', 20, 95.0)], 'CD20260505-0001', True),
            ('CG20260525-0001', '2026-05-25', V1, MAIN, [('0101', 50, 120.0)], 'CD20260520-0001', False),
            ('CG20260601-0001', '2026-06-01', V1, PARTS, [('0201', 50, 18.0), ('0301', 300, 2.0), ('0302', 20, 25.0)], '', False)]
# The spare parts of the year's repairs come out of the spare-parts store, stocked at the start of the year.
need = {}
for _, _, _, items in requisitions:
    for g, a in items:
        need[g] = need.get(g, 0) + a
receipts.insert(0, ('CG20250701-0001', '2025-07-01', V0, PARTS,
                    [(g, (need.get(g, 0) // 10 + 2) * 10, GOODS[g][2]) for g in ('0201', '0202', '0203')], '', True))
paid = {'CG20260510-0001': 3700.0}
for code, day, v, ck, items, rel, audited in receipts:
    total = goods_lines(iock_lines, code, day, items, 1, ck, rel, 1 if rel else 0)
    bill_head(iock, code, 31, day, v, inck=ck, total=total, audited=audited, inout=1, paid=paid.get(code, 0.0), rel=rel)
    partner_je[v] = partner_je.get(v, 0) + total

deliveries = [('XS20260605-0001', '2026-06-05', C0, [('0201', 30, 35.0), ('0203', 5, 150.0)], True),
              ('XS20260620-0001', '2026-06-20', C1, [('0101', 10, 160.0)], False)]
got = {'XS20260605-0001': 1000.0}
for code, day, c, items, audited in deliveries:
    total = goods_lines(iock_lines, code, day, items, -1, MAIN)
    bill_head(iock, code, 41, day, c, vendor=False, outck=MAIN, total=total, audited=audited, inout=-1, paid=got.get(code, 0.0))
    partner_je[c] = partner_je.get(c, 0) + total

total = goods_lines(iock_lines, 'LL20260612-0001', '2026-06-12', [('0301', 100, 2.0), ('0302', 10, 25.0)], -1, PARTS)
bill_head(iock, 'LL20260612-0001', 51, '2026-06-12', outck=PARTS, dept='设备部', total=total, inout=-1, remark='设备部月度劳保领用')
# The stock-out requisitions that saving the in-house repairs generated: the repair's spare parts at their cost,
# out of the spare-parts store, referring to the repair; not yet audited.
ll_seq = {'20260612': 1}
for wx_code, day, dept, items in requisitions:
    key = day.strftime('%Y%m%d')
    ll_seq[key] = ll_seq.get(key, 0) + 1
    code = f'LL{key}-{ll_seq[key]:04d}'
    total = goods_lines(iock_lines, code, d(day), [(g, a, GOODS[g][2]) for g, a in items], -1, PARTS, wx_code, 6003)
    bill_head(iock, code, 51, d(day), outck=PARTS, dept=dept, total=total, inout=-1, rel=wx_code,
              remark=f'由维修单[{wx_code}]产生')
# A transfer is stored as a line out of one warehouse and a line into the other for each goods.
goods_lines(iock_lines, 'DB20260618-0001', '2026-06-18', [('0201', 20, 18.0)], -1, MAIN)
total = goods_lines(iock_lines, 'DB20260618-0001', '2026-06-18', [('0201', 20, 18.0)], 1, PARTS)
iock_lines[-1][2] = 1
bill_head(iock, 'DB20260618-0001', 57, '2026-06-18', inck=PARTS, outck=MAIN, total=total, remark='轴承调往配件仓库')

for code, otype, day, p, vendor, rel, rel_type, rel_total, amount, account in [
        ('FK20260530-0001', 71, '2026-05-30', V0, True, 'CG20260510-0001', 31, 3700.0, 3700.0, '现金'),
        ('SK20260625-0001', 81, '2026-06-25', C0, False, 'XS20260605-0001', 41, 1800.0, 1000.0, '现金')]:
    sf_lines.append([len(sf_lines) + 1, code, 1, rel, '2026-05-10' if vendor else '2026-06-05', rel_type, money(rel_total),
                     money(0), money(rel_total), money(0), money(amount)])
    bill_head(sfb, code, otype, day, p, vendor=vendor, total=amount, audited=True, account=account)
    partner_settled[p] = partner_settled.get(p, 0) + amount

# An accounting voucher with its entries: the receipt of May booked and paid, debits equal to credits.
cert, cert_lines = [], []
bill_head(cert, 'PZ20260531-0001', 5101, '2026-05-31', total=7400.0, audited=True, remark='五月采购入库及付款')
for n, (memo, sub, subname, debit, credit) in enumerate([
        ('采购轴承、润滑油入库', '1403', '原材料', 3700.0, 0.0),
        ('应付苏州恒信机电货款', '2202', '应付账款', 0.0, 3700.0),
        ('支付苏州恒信机电货款', '2202', '应付账款', 3700.0, 0.0),
        ('现金付款', '1001', '库存现金', 0.0, 3700.0)], 1):
    cert_lines.append([n, 'PZ20260531-0001', n, sub, subname, money(debit), money(credit), memo])

def trade_money_demo():
    """Money and contract analyses: two bank accounts with movements before and in the demo period, receivables
    and payables whose ages at the reference date fall into every ageing bucket (a payment term of 30 days), a
    second money type with its conversion, and a contract project whose receipt and payment plan runs across the
    end of 2026. The bills count in the stock rows and the partner totals written below."""
    banks = [(2, '02', '工商银行基本户', '1102020009000123456', 2), (3, '03', '建设银行一般户', '32250198863600001234', 3)]
    with open(os.path.join(ROWS, '92-trade-money.sql'), 'w', encoding='utf-8') as fh:
        fh.write('-- Bank accounts and the second money type of the money analyses (written by make-demo.py).\n')
        fh.write('INSERT INTO Pub_Bank (ID, Code, Name, BANKAccount, OrderNo) VALUES\n')
        fh.write(',\n'.join(f"  ({i}, '{c}', '{n}', '{a}', {o})" for i, c, n, a, o in banks) + ';\n')
        fh.write("INSERT INTO Sys_MoneyTran (ID, Name, BaseUnit, XS, OrderNo) VALUES (2, '美元', '人民币', 7.1, 2);\n")
    heads, lines, settle, details = [], [], [], []
    money_type = {}
    term = 30
    # Ages in days at the reference date: not yet due, then one bill per bucket (31 to 40 days is the second).
    ages = [-5, 10, 35, 60, 120, 200, 300, 500, 800]
    for side, (otype, partners, io, prefix) in enumerate([(41, (C0, C1), -1, 'XS'), (31, (V0, V1), 1, 'CG')]):
        for k, age in enumerate(ages):
            day = REF - dt.timedelta(days=age + term)
            partner = partners[k % 2]
            amount = (k + 2) * 10 * (1 if otype == 31 else 0.5)
            price = GOODS['0301'][2] if otype == 31 else 3.0
            code = f'{prefix}{day:%Y%m%d}-{91 + k:04d}'
            start = 5000 + len(lines)
            total = goods_lines(lines, code, d(day), [('0301', amount, price)], io, PARTS, start=start)
            # Every third bill is half paid; the rest stays open.
            paid = round(total / 2, 2) if k % 3 == 0 else 0.0
            vendor = otype == 31
            bill_head(heads, code, otype, d(day), partner, vendor=vendor, inck=PARTS if vendor else '',
                      outck='' if vendor else PARTS, total=total, audited=True, inout=io, paid=paid)
            heads[-1][HEAD_COLS.index('JHDate')] = d(day + dt.timedelta(days=term))
            heads[-1].append(term)
            money_type[code] = '美元' if k == 4 else '人民币'
            partner_je[partner] = partner_je.get(partner, 0) + total
            if paid:
                sday = min(day + dt.timedelta(days=term), REF)
                scode = ('FK' if vendor else 'SK') + f'{sday:%Y%m%d}-{91 + k:04d}'
                account = banks[1][2] if vendor else banks[0][2]
                bill_head(settle, scode, 71 if vendor else 81, d(sday), partner, vendor=vendor, total=paid,
                          audited=True, account=account)
                settle[-1].append(0)
                money_type[scode] = '人民币'
                details.append([len(details) + 1, scode, 1, code, d(day), otype, money(total), money(0), money(total),
                                money(0), money(paid)])
                partner_settled[partner] = partner_settled.get(partner, 0) + paid
    # Advances of the customers and payments to the vendors through the bank accounts, before and in the demo
    # period: the accounts open with a balance.
    for code, otype, day, partner, account, amount in [
            ('SK20260310-0091', 81, '2026-03-10', C0, banks[0][2], 8000.0),
            ('FK20260320-0091', 71, '2026-03-20', V0, banks[1][2], 1500.0),
            ('SK20260415-0091', 81, '2026-04-15', C1, banks[1][2], 6000.0),
            ('FK20260508-0091', 71, '2026-05-08', V1, banks[0][2], 1000.0)]:
        bill_head(settle, code, otype, day, partner, vendor=otype == 71, total=amount, audited=True, account=account)
        settle[-1].append(0)
        money_type[code] = '人民币'
        partner_settled[partner] = partner_settled.get(partner, 0) + amount
    for rows, base in ((heads, 500), (settle, 600)):
        for i, r in enumerate(rows, 1):
            r[0] = base + i
            r.append(money_type[r[1]])
    for r in details:
        r[0] += 100
    write_csv('92-JXC_IOCK.money.csv', HEAD_COLS + ['SFKTimeLimit', 'MoneyType'], heads)
    write_csv('93-JXC_IOCKCJB.money.csv', LINE_COLS, lines)
    write_csv('94-JXC_SFB.money.csv', HEAD_COLS + ['SFKTimeLimit', 'MoneyType'], settle)
    write_csv('94-JXC_SFDetail.money.csv', ['ID', 'BillCode', 'OrderNo', 'RelBillCode', 'RelBillDate', 'RelOrderType',
                                            'RelTotalPrice', 'YSFMoney', 'WSFMoney', 'YTMoney', 'BCSFMoney'], details)
    # A project with a sales and a purchase contract whose monthly plans run from October 2026 to March 2027.
    project = '厂区改造工程'
    contracts = [(13, 2, '销售合同', C0[0], '厂区改造工程总包合同', '1', '安装工程', 360000.0, '2026-10-15'),
                 (14, 3, '采购合同', V0[0], '厂区改造设备采购合同', '2', '设备采购', 180000.0, '2026-11-10')]
    ht, plan = [], []
    for cid, g, gname, other, name, lbcode, lb, total, first in contracts:
        # The sums the contract roll-ups keep: nothing settled or received yet, so the whole amount is still to
        # settle and to receive, and counts as the profit (100 %).
        rolled = [money(total), money(total), money(total), '100.00']
        ht.append([cid, 0, cid, f'HT202606{cid:04d}', name, f'QL-2026-{cid:03d}', g, gname, other, '2026-06-20',
                   '2027-06-30', '2026-06-20', 'Admin', money(total), '0.00', money(total), '执行中', project, lbcode, lb]
                  + rolled)
        day = dt.date.fromisoformat(first)
        for k in range(6):
            part = round(total / 6, 2)
            # The instalment's name (款项名称) is the one its receipts and payments name.
            plan.append([len(plan) + 1, cid, f'JH{day:%Y%m}{len(plan) + 1:04d}', f'第{k + 1}期' + ('收款' if g == 2 else '付款'),
                         k + 1, 'Admin', '2026-06-20', money(part), money(part), '0.00', d(day), f'第{k + 1}期'])
            day = add_months(day, 1)
    begun = {r[0]: r[9] for r in htb}
    for k, (cid, name, summary, amount, day) in enumerate(contract_plans, 1):
        plan.append([len(plan) + 1, cid, f'JH{day[:7].replace("-", "")}{len(plan) + 1:04d}', summary, k, 'Admin', begun[cid],
                     amount, '0.00', amount, day, name])
    write_csv('84-HTB.money.csv', ['ID', 'ParentID', 'OrderNo', 'Code', 'Name', 'HTCode', 'GroupID', 'GroupName', 'Vender',
                                   'BeginDate', 'EndDate', 'BillDate', 'BillMan', 'TotalPrice', 'SumYSFMoney', 'SumWSFMoney',
                                   'GCState', 'XMName', 'GCLBCode', 'GCLB', 'SumWJSMoney', 'SumWSMoney', 'LR', 'LRL'], ht)
    write_csv('86-HT_SFJH.money.csv', ['ID', 'ObjID', 'Code', 'Name', 'OrderNo', 'BillMan', 'BillDate', 'YSMoney', 'WSFMoney',
                                       'YiShouMoney', 'YSDate', 'SFKName'], plan)
    write_csv('86-HT_XMB.money.csv', ['ID', 'Code', 'Name', 'XMName', 'OrderNo', 'GCJZMJ', 'GCJRMJ', 'GCKGJZMJ', 'GCKGJRMJ'],
              [[1, 'XM001', project, project, 1, 12000, 9000, 10000, 8000]])


trade_money_demo()

# ---- the stock reports' side of the demo: a year of stock movements over both warehouses (receipts 31, purchase
# returns 33, deliveries 41, sales returns 42, returned materials 52, transfers 57), an open stock-take of the main
# warehouse (56), and the report rights of the demo groups. The bills go to row files of their own; their stock and
# partner turnover join the totals that 96-JXC_CKCJB.csv and 97-partner-totals.sql are written from.
TRADE_REPORTS = [73, 74, 76, 420, 1603, 413, 405, 72, 71, 51, 61, 52, 62, 53, 63, 64, 65, 83, 84, 81, 82, 505, 210, 313,
                 4140, 4141, 4142, 4143, 4144, 4145, 4146, 5212]


def stock_analyses_demo():
    """A year of stock movements (July 2025 to June 2026) for the stock ledgers, the movement detail and the stock
    by month, and the open stock-take bill of the main warehouse; the demo groups' rights on the trade reports."""
    CAPTIONS.update({33: '采购退货单', 42: '销售退货单', 52: '退料入库单', 56: '盘点单'})
    heads, lines = [], []
    seq = {}

    def code_of(prefix, day):
        key = prefix + day.strftime('%Y%m%d')
        seq[key] = seq.get(key, 50) + 1
        return f'{key}-{seq[key]:04d}'

    def bill(otype, day, items, io, ck, partner=None, vendor=True, inck='', outck='', audited=True, remark=''):
        code = code_of({31: 'CG', 33: 'CT', 41: 'XS', 42: 'XT', 52: 'TL', 56: 'PD', 57: 'DB'}[otype], day)
        start = 60000 + len(lines)
        total = goods_lines(lines, code, d(day), items, io, ck, start=start)
        bill_head(heads, code, otype, d(day), partner, vendor=vendor, inck=inck, outck=outck, total=total,
                  audited=audited, inout=io, remark=remark)
        heads[-1][0] = 6000 + len(heads)
        if partner and otype in (31, 33, 41, 42):
            # A return takes its amount off the partner's turnover.
            partner_je[partner] = partner_je.get(partner, 0) + (-total if otype in (33, 42) else total)
        return code

    office, parts = ['0101', '0102', '0103', '0301', '0302'], ['0201', '0202', '0203']
    rng = random.Random(20260713)
    for k in range(12):
        y, m = divmod(6 + k, 12)
        first = dt.date(2025 + y, m + 1, 1)
        # A receipt into the main store early in the month, a delivery out of it in its middle.
        g1, g2 = rng.sample(office, 2)
        got = [(g1, rng.randrange(20, 61, 5), GOODS[g1][2]), (g2, rng.randrange(20, 61, 5), GOODS[g2][2])]
        bill(31, first + dt.timedelta(days=3), got, 1, MAIN, V1 if k % 2 else V0, inck=MAIN, remark='月度补货')
        sold = [(g, a // 2, round(GOODS[g][2] * 1.3, 2)) for g, a, _ in got]
        bill(41, first + dt.timedelta(days=14), sold, -1, MAIN, C1 if k % 2 else C0, vendor=False, outck=MAIN,
             audited=k < 11)
        if k % 3 == 1:
            g, a, p = got[0]
            bill(33, first + dt.timedelta(days=8), [(g, 2, p)], -1, MAIN, V1 if k % 2 else V0, inck=MAIN,
                 remark='质量问题退货')
        if k % 4 == 2:
            g, a, p = sold[0]
            bill(42, first + dt.timedelta(days=20), [(g, 1, p)], 1, MAIN, C1 if k % 2 else C0, vendor=False,
                 inck=MAIN, remark='客户退回')
        if k % 2 == 0:
            g = parts[k // 2 % 3]
            bill(52, first + dt.timedelta(days=10), [(g, rng.randrange(1, 4), GOODS[g][2])], 1, PARTS, inck=PARTS,
                 remark='维修余料退库')
        if k % 3 == 2:
            # A transfer: a line out of the main store and one into the spare-parts store.
            day = first + dt.timedelta(days=24)
            code = code_of('DB', day)
            g = got[1][0]
            goods_lines(lines, code, d(day), [(g, 5, GOODS[g][2])], -1, MAIN, start=60000 + len(lines))
            total = goods_lines(lines, code, d(day), [(g, 5, GOODS[g][2])], 1, PARTS, start=60000 + len(lines))
            lines[-1][2] = 1
            bill_head(heads, code, 57, d(day), inck=PARTS, outck=MAIN, total=total, remark='调往配件仓库')
            heads[-1][0] = 6000 + len(heads)
    # The stock-take of the main store, begun and not yet counted: no lines yet (自动盘点 fills them).
    day = dt.date(2026, 6, 29)
    code = code_of('PD', day)
    bill_head(heads, code, 56, d(day), inck=MAIN, total=0.0, remark='六月末主仓库盘点')
    heads[-1][0] = 6000 + len(heads)
    write_csv('92-JXC_IOCK.stock.csv', HEAD_COLS, heads)
    write_csv('93-JXC_IOCKCJB.stock.csv', LINE_COLS, lines)
    with open(os.path.join(ROWS, '95-reports.trade-rights.sql'), 'w', encoding='utf-8') as fh:
        fh.write('-- The demo groups may run the trade reports of the catalogue (written by make-demo.py).\n')
        fh.write("UPDATE Sys_Permission SET PermString = PermString || '%s|'\n"
                 " WHERE RoleID = 100035 AND UserID IN (1001, 1002, 1003);\n" % '|'.join(map(str, TRADE_REPORTS)))


stock_analyses_demo()

write_csv('90-JXC_Order.csv', HEAD_COLS, orders)
write_csv('91-JXC_OrderCJB.csv', LINE_COLS, order_lines)
write_csv('92-JXC_IOCK.csv', HEAD_COLS, iock)
write_csv('93-JXC_IOCKCJB.csv', LINE_COLS, iock_lines)
write_csv('94-JXC_SFB.csv', HEAD_COLS, sfb)
write_csv('94-JXC_SFDetail.csv', ['ID', 'BillCode', 'OrderNo', 'RelBillCode', 'RelBillDate', 'RelOrderType', 'RelTotalPrice',
                                  'YSFMoney', 'WSFMoney', 'YTMoney', 'BCSFMoney'], sf_lines)
write_csv('98-CW_Cert.csv', HEAD_COLS + ['CertOrderNo', 'CertNo'], [row + [1, 1] for row in cert])
write_csv('98-CW_CertDetail.csv', ['ID', 'BillCode', 'OrderNo', 'SubCode', 'SubName', 'DebitMoney', 'CreditMoney', 'CertMemo'],
          cert_lines)
write_csv('96-JXC_CKCJB.csv', ['ID', 'CKName', 'CLCode', 'Amount', 'CostPrice'],
          [[i, ck, g, a, money(GOODS[g][2])] for i, ((ck, g), a) in enumerate(sorted(stock.items()), 1)])
with open(os.path.join(ROWS, '97-partner-totals.sql'), 'w', encoding='utf-8') as fh:
    fh.write('-- The partners\' turnover and settled amounts of the demo bills (written by make-demo.py).\n')
    for (name, code) in sorted(set(partner_je) | set(partner_settled)):
        je, done = round(partner_je.get((name, code), 0), 2), round(partner_settled.get((name, code), 0), 2)
        table = 'Pub_Vender' if code.startswith('GYS') else 'Pub_Customer'
        fh.write(f'UPDATE {table} SET TotalJE = {je:.2f}, TotalYSFMoney = {done:.2f}, TotalWSFMoney = {je - done:.2f} '
                 f'WHERE Code = {q(code)};\n')

# ---- items split off the batch of chairs: approved, not yet on a voucher -----------------------------------
# Listed on the batch's device record (its lines page) and in the asset's 资产明细 tab; selected together they print
# as one voucher: same department, fund subject, fund management department and source. The card counts them off
# its quantity in hand (AmountHB), as recomputing its quantities does.
fs_rows = [[i, CHAIRS['ID'], CHAIRS['ID'], f'FS{CHAIRS["BeginDate"].strftime("%Y%m")}{i:04d}', name, i, 'Admin',
            d(CHAIRS['BeginDate']), n, money(CHAIRS['Price']), money(CHAIRS['Price'] * n), CHAIRS['DepartMent'],
            CHAIRS['UseDepartMent'], '办公家具购置', '财务部', '本级自筹', '购置', '办理审结', '']
           for i, (name, n) in enumerate(FS_ITEMS, 1)]
write_csv('42-Equip_FS.csv', ['ID', 'ObjID', 'PID', 'Code', 'Name', 'OrderNo', 'BillMan', 'BillDate', 'AmountEx', 'Price',
                              'SumP', 'DepartMent', 'UseDepartMent', 'LBSubject', 'AccountType', 'EquipAddType', 'LYType',
                              'AuthStatus', 'CWCode'], fs_rows)


def bill_store_i37():
    """The purchase requests' approval history and review opinions (shown under a type-9 bill's lines)."""
    requests = [(9, 'SQ20260515-0001', '孙涛', '2026-05-15'), (10, 'SQ20260626-0001', '李艳', '2026-06-26')]
    with open(os.path.join(ROWS, '99-bill-approval.sql'), 'w', encoding='utf-8') as fh:
        fh.write('-- The approval flow of purchase requests, the history of the two approved ones and their review '
                 'opinions (written by make-demo.py).\n')
        fh.write("INSERT INTO OA_FlowList (ID, GroupID, Name, DBID, UserListPerm, StepS, OrderNo, Remark) VALUES "
                 "(3, 0, '采购申请审批', 32, '[所有人]', 2, 3, '部门经理审批后由总经理审批');\n")
        fh.write("INSERT INTO OA_FlowStep (ID, ObjID, StepNo, Name, AuthManList) VALUES "
                 "(5, 3, 1, '部门审批', 'Admin,'), (6, 3, 2, '总经理审批', 'Admin,');\n")
        # Ids after those of the asset and repair flows (approval_workflow_demo).
        step, opinion = 101, 1
        for (oid, code, maker, day) in requests:
            fh.write(f"UPDATE JXC_Order SET FlowID = 3 WHERE Code = {q(code)};\n")
            for (no, name, man, hour, result, note, status) in [
                    (0, '发起申请', maker, '09:40:00', '提交', '', ''),
                    (1, '部门审批', 'Admin', '11:05:00', '通过', '同意，注意控制数量', ''),
                    (2, '总经理审批', 'Admin', '15:50:00', '通过', '同意采购', '审结')]:
                fh.write("INSERT INTO OA_AuthStep (ID, DBID, FlowID, ObjID, BillCode, StepNo, StepName, AuthTime, AuthMan, "
                         f"AuthResult, AuthNote, AuthStatus) VALUES ({step}, 32, 3, {oid}, {q(code)}, {no}, {q(name)}, "
                         f"'{day} {hour}', {q(man)}, {q(result)}, {q(note)}, {q(status)});\n")
                step += 1
            fh.write("INSERT INTO JXC_OrderAuth (ID, BillCode, AuthMan, AuthDate, AuthCont) VALUES "
                     f"({opinion}, {q(code)}, 'Admin', '{day} 10:20:00', '价格已与两家供应商比对');\n")
            opinion += 1


bill_store_i37()
# ---- approval workflow -----------------------------------------------------------------------------------
def approval_workflow_demo():
    """Two-step flows for asset registration (5101) and repairs (6003): zcgl or the administrator submits, ckgl
    decides the first step and Admin the last. A few newly registered cards wait at each step and one was refused
    back to zcgl. Writes rows/99-approval.sql."""
    # Who may start them: the asset administrator, and Admin, who may do everything in the demo (README.md).
    starters = 'zcgl,Admin,'
    flows = [(1, '资产登记审批', 5101), (2, '维修记录审批', 6003)]
    steps = [(1, '仓库审核', 'ckgl,'), (2, '终审', 'Admin,')]
    out = ['-- Approval flows and the cards that wait in them (written by make-demo.py).',
           'INSERT INTO OA_FlowList (ID, GroupID, Name, DBID, UserListPerm, StepS, OrderNo, Remark) VALUES']
    out.append(',\n'.join(f"  ({fid}, 1, {q(name)}, {dbid}, {q(starters)}, {fid}, {fid}, '')" for fid, name, dbid in flows) + ';')
    out.append('INSERT INTO OA_FlowStep (ID, ObjID, StepNo, Name, AuthManList) VALUES')
    out.append(',\n'.join(f"  ({(fid - 1) * 2 + no}, {fid}, {no}, {q(name)}, {q(men)})"
                          for fid, _, _ in flows for no, name, men in steps) + ';')
    # The step log of flow 1 (the record browsers' 6085 default walks it).
    out.append('INSERT INTO OA_FlowDetail (ID, ObjID, OrderNo, Name) VALUES')
    out.append(',\n'.join(f"  ({no}, 1, {no}, {q(name)})" for no, name, _ in steps) + ';')
    # The newest cards in good order, not lent, moved or scrapped: two wait for ckgl, one for Admin, one refused.
    fresh = [c for c in kept_cards if c['UseState'] == '完好' and not c.get('ProjName') and c['AmountDJ'] == 1
             and c['AmountHB'] == 0][-4:]
    states = [('wait1', fresh[0]), ('wait1', fresh[1]), ('wait2', fresh[2]), ('refused', fresh[3])]
    hist_id, req_id = 0, 0
    for n, (state, c) in enumerate(states):
        day = REF - dt.timedelta(days=4 - n)
        t0 = f'{d(day)} 09:{10 + n:02d}:00'
        t1 = f'{d(day)} 15:{20 + n:02d}:00'
        rows = [(0, '发起申请', t0, '', '提交', '', 'ckgl,', '')]
        if state == 'wait2':
            rows.append((1, '仓库审核', t1, 'ckgl', '通过', '同意', 'Admin,', '审结'))
        if state == 'refused':
            rows.append((0, '仓库审核', t1, 'ckgl', '未通过', '型号与发票不符', 'zcgl,', '未通过'))
        step, step_name, time, man, result, note, nxt, _ = rows[-1]
        status = '未提交/未通过' if state == 'refused' else '等待办理'
        ed = ''.join(m + ',' for m in dict.fromkeys(r[3] for r in rows if r[3])) or ','
        sub_type = c['EquipType1'] or c['EquipType2'] or c['GroupName']
        out.append(f"UPDATE EquipMent SET BillMan='zcgl', EquipType1={q(sub_type)}, EquipType2={q(sub_type)}, "
                   f"FlowID=1, AuthStepNo={step}, AuthStepName={q(step_name)}, AuthTime={q(time)}, AuthMan={q(man or 'zcgl')}, "
                   f"AuthResult={q(result)}, AuthNote={q(note)}, AuthStatus={q(status)}, NextAuthMan={q(nxt)}, "
                   f"AuthEdManList={q(ed)}, FlowSDate={q(t1) if step == 1 else 'NULL'} WHERE ID={c['ID']};")
        for r in rows:
            hist_id += 1
            out.append(f"INSERT INTO OA_AuthStep (ID, DBID, FlowID, ObjID, StepNo, StepName, AuthTime, AuthMan, AuthResult, "
                       f"AuthNote, NextAuthMan, AuthStatus) VALUES ({hist_id}, 5101, 1, {c['ID']}, {r[0]}, {q(r[1])}, "
                       f"{q(r[2])}, {q(r[3])}, {q(r[4])}, {q(r[5])}, {q(r[6])}, {q(r[7])});")
        req_id += 1
        out.append(f"INSERT INTO OA_FlowAuthList (ID, ObjID, DBID, FlowID, FlowSDate, Code, Name, OrderCaption, AuthStepName, "
                   f"AuthStepNo, BillMan, BillDate, AuthTime, AuthMan, AuthResult, AuthStatus, NextAuthMan, AuthEdManList) "
                   f"VALUES ({req_id}, {c['ID']}, 5101, 1, {q(t0)}, {q(c['Code'])}, {q(c['Name'])}, '资产登记', {q(step_name)}, "
                   f"{step}, 'zcgl', {q(d(c['BillDate']))}, {q(time)}, {q(man or 'zcgl')}, {q(result)}, {q(status)}, "
                   f"{q(nxt)}, {q(ed)});")
    # ckgl (仓库管理员) decides in the approval lists and the record editor: the lists of 待审批 and the approve
    # right of the asset cards.
    out.append("UPDATE Sys_Permission SET PermString='AXXXAXAXSS' WHERE PermID=1003 AND RoleID=1133 AND HolderKind=1;")
    # The approval lists (待审批, 我的申请, 已审批) for the submitter and the approver.
    out.append("UPDATE Sys_Permission SET PermString='AAAAAAAXAA' WHERE UserID IN (1001, 1003) AND RoleID IN (1431, 1434, 1435) "
               "AND HolderKind=1;")
    with open(os.path.join(ROWS, '99-approval.sql'), 'w', encoding='utf-8') as fh:
        fh.write('\n'.join(out) + '\n')


approval_workflow_demo()
def step_log_demo():
    """The step log (流程日志, record type 6085) of the card waiting at the last step of its flow: ckgl's passed
    仓库审核, so a new log row proposes 终审. The editor reads the steps under the record type as the flow key, the
    log's step list under flow 1: both are given. Writes rows/99-steplog.sql."""
    steps = [(1, '仓库审核'), (2, '终审')]
    fresh = [c for c in kept_cards if c['UseState'] == '完好' and not c.get('ProjName') and c['AmountDJ'] == 1
             and c['AmountHB'] == 0][-4:]
    card = fresh[2]
    day = REF - dt.timedelta(days=2)
    out = ['-- The step log of one waiting card (written by make-demo.py).',
           'INSERT INTO OA_FlowDetail (ID, ObjID, OrderNo, Name) VALUES']
    out.append(',\n'.join(f"  ({10 + no}, 6085, {no}, {q(name)})" for no, name in steps) + ';')
    out.append('INSERT INTO OA_StepLog (ID, ObjID, Code, Name, OrderNo, BillMan, BillDate, Remark, FlowCurNo, FlowCurStep, '
               'AuthResult, AuthMan, AuthTime) VALUES')
    out.append(f"  (1, {card['ID']}, 'LC{day:%Y%m}0001', {q(card['Name'])}, 1, 'ckgl', {q(d(day))}, '入库验收无误', 1, "
               f"'仓库审核', '通过', 'ckgl', '{d(day)} 15:22:00');")
    with open(os.path.join(ROWS, '99-steplog.sql'), 'w', encoding='utf-8') as fh:
        fh.write('\n'.join(out) + '\n')


step_log_demo()
def lease_units_demo():
    """Lease units (租赁单元) for the daily lease-state recalculation: none is under a running lease contract, so a
    unit still marked leased goes back to 未租 on the next run. Writes rows/99-lease-units.sql."""
    units = [(1, 'ZW001', '办公楼一层东区', '出租', '原租户合同已到期'), (2, 'ZW002', '二号仓库', '未租', ''),
             (3, 'ZW003', '三号厂房', '未租', '')]
    out = ['-- Lease units (written by make-demo.py).',
           'INSERT INTO HT_ZWB (ID, ObjID, Code, Name, OrderNo, BillMan, BillDate, Remark, ZLState) VALUES']
    out.append(',\n'.join(f"  ({i}, 0, {q(code)}, {q(name)}, {i}, 'Admin', '2026-01-05', {q(remark)}, {q(state)})"
                          for i, code, name, state, remark in units) + ';')
    with open(os.path.join(ROWS, '99-lease-units.sql'), 'w', encoding='utf-8') as fh:
        fh.write('\n'.join(out) + '\n')


lease_units_demo()
def jobs_demo_lending():
    """Rented lendings for the rent job (自动计算日租金): a few cards back in store are lent out at a day rent
    (Equip_IO rows "借出" after their last lending row, the card then "出库" as the lending roll-up leaves it), their
    rent not yet accrued. Own row files: 54-Equip_IO.jobs.csv and 55-jobs-rent.sql."""
    last = {}
    for row in eio:
        last[row[1]] = max(last.get(row[1], ''), row[3])
    days = [10, 24, 47]
    rents = ['35.00', '12.50', '80.00']
    picked = [c for c in kept_cards if c['UseState'] == '库存' and c['ID'] in last][:len(days)]
    rows, updates = [], []
    for n, (c, back, rent) in enumerate(zip(picked, days, rents)):
        day = REF - dt.timedelta(days=back)
        assert d(day) > last[c['ID']], c['Code']
        rows.append([len(eio) + 1 + n, c['ID'], '借出', d(day), '0.00', c['BGMan'], '出租'])
        # A card lent out is out of store, as the lending roll-up leaves it.
        updates.append(f"UPDATE EquipMent SET DayRent={rent}, UseState='出库' WHERE ID={c['ID']};")
    write_csv('54-Equip_IO.jobs.csv', ['ID', 'ObjID', 'ZCIOType', 'JCDate', 'SumRent', 'EmpMan', 'Remark'], rows)
    with open(os.path.join(ROWS, '55-jobs-rent.sql'), 'w', encoding='utf-8') as f:
        f.write('-- Day rents of the cards rented out in 54-Equip_IO.jobs.csv (written by make-demo.py).\n')
        f.write('\n'.join(updates) + '\n')


jobs_demo_lending()


def goods_pictures_demo():
    """Pictures of two goods (the pump assembly and its impeller) and three asset cards: attachment rows whose
    FilePath names, relative to the program's Data folder, the PNG files that make-pictures.py draws and the build
    copies into Data/DemoImage. Own row file: 17-goods-pictures.sql."""
    pictures = os.path.join(HERE, 'pictures')
    rows = {'Pub_CJImg': [(9, 'pump.png', '离心泵总成'), (12, 'impeller.png', '叶轮')],
            'EquipMentImg': [(1, 'printer.png', '激光打印机'), (2, 'chair.png', '办公椅'), (3, 'machining-centre.png', '立式加工中心')]}
    lines = ['-- Pictures of demo goods and asset cards (written by make-demo.py); the files are Data/DemoImage/*.png.']
    for table, items in rows.items():
        values = []
        for n, (obj, name, shown) in enumerate(items, 1):
            size = os.path.getsize(os.path.join(pictures, name))
            values.append(f"  ({n}, {obj}, 1, {q(shown)}, {q('DemoImage' + chr(92) + name)}, 'png', {size}, '2026-06-01', '周立明')")
        lines.append(f'INSERT INTO {table} (ID, ObjID, OrderNo, FileName, FilePath, FileExt, FileLength, FileDate, EmpMan) VALUES')
        lines.append(',\n'.join(values) + ';')
    with open(os.path.join(ROWS, '17-goods-pictures.sql'), 'w', encoding='utf-8') as fh:
        fh.write('\n'.join(lines) + '\n')


goods_pictures_demo()
def hospitality_demo():
    """Writes rows/60-hospitality.sql: two room groups with their rooms (101 to 103 and a few more), two groups of
    hand tags, three technicians, and service and dish goods in two print groups whose DftPrint names the ticket
    printers of the demo (README.md). One suite is open with a deposit; its bill has no lines yet, so its totals are
    0 and its deposit is the sum of its deposit rows. Every other object is free of bills."""
    out = ['-- Rooms, hand tags, technicians and the goods of the front desk (written by make-demo.py).']
    out.append('INSERT INTO Hotel_Group (ID, ParentID, Code, Name, OrderNo, RelKey) VALUES')
    out.append("  (2, 1, '01', '标准间', 1, ',2'),\n  (3, 1, '02', '豪华套房', 2, ',3');")
    rooms = [  # id, code, group, type, state, day, half, hour, deposit, beds, address
        (1, '101', 2, '标准间', 0, 288, 150, 40, 200, 2, '一楼东区'),
        (2, '102', 2, '标准间', 0, 288, 150, 40, 200, 2, '一楼东区'),
        (3, '103', 2, '标准间', 0, 288, 150, 40, 200, 2, '一楼东区'),
        (4, '105', 2, '标准间', 4, 288, 150, 40, 200, 2, '一楼西区'),
        (5, '106', 2, '标准间', 3, 268, 140, 35, 200, 1, '一楼西区'),
        (6, '201', 3, '豪华套房', 1, 588, 300, 80, 500, 2, '二楼'),
        (7, '202', 3, '豪华套房', 0, 588, 300, 80, 500, 2, '二楼'),
        (8, '203', 3, '豪华套房', 6, 588, 300, 80, 500, 1, '二楼'),
    ]
    open_bill = 'KF20260630-0001'
    out.append('INSERT INTO Hotel (ID, Code, Name, State, BillCode, ParentID, ParentCode, ObjID, OrderNo, GroupName, '
               'RoomTel, GateKeyCode, Address, MinConsume, MaxMans, PriceDay, PriceHalf, PriceHour, PriceYJ, AmountBed, '
               'CanHourJF, IsHotel, TotalPrice, TotalSumHK, YJMoney, JSState, BillDate, Remark) VALUES')
    rows = []
    for n, (i, code, grp, kind, state, day, half, hour, dep, beds, addr) in enumerate(rooms, 1):
        bill = open_bill if state == 1 else ''
        yj = dep if state == 1 else 0
        rows.append(f"  ({i}, {q(code)}, {q(code)}, {state}, {q(bill)}, 0, '', {grp}, {n}, {q(kind)}, {q('8' + code)}, "
                    f"{q('K' + code)}, {q(addr)}, 0, {beds}, {day:.2f}, {half:.2f}, {hour:.2f}, {dep:.2f}, {beds}, 1, 1, "
                    f"0, 0, {yj:.2f}, '', {q('2026-06-30 14:00:00' if state == 1 else '')}, '')")
    out.append(',\n'.join(rows) + ';')
    out.append('INSERT INTO Hotel_BKKD (ID, OrderType, Code, Name, GroupName, BillCode, State, IsHotel, BeginDate, YDLKDate, '
               'YZDays, BillDate, BillMan, RZState, JSState, Customer, Sex, CusCount, Tel, IDClass, IDNumber, CusType, '
               'CusArea, PriceDay, PriceYJ, OriginPrice, Price, Agio, TotalPrice, TotalSumHK, YJMoney, SKMode) VALUES')
    out.append(f"  (1, 2103, '201', '201', '豪华套房', {q(open_bill)}, 1, 1, '2026-06-30 14:00:00', '2026-07-02 14:00:00', 2, "
               "'2026-06-30 14:00:00', 'Admin', '正在消费', '', '李华', '男', 2, '13912345678', '身份证', "
               "'320501199001010011', '散客', '华东', 588.00, 500.00, 588.00, 588.00, 1, 0, 0, 500.00, '现金');")
    out.append('INSERT INTO Hotel_YJGL (ID, BillCode, RelBillCode, Code, Customer, TotalPrice, YJMoney, SKMode, BillDate, BillMan) VALUES')
    out.append(f"  (1, 'YJ20260630-0001', {q(open_bill)}, '201', '李华', 500.00, 500.00, '现金', '2026-06-30 14:05:00', 'Admin');")
    out.append('INSERT INTO YL_SPGroup (ID, ParentID, Code, Name, OrderNo, RelKey) VALUES')
    out.append("  (2, 1, '01', '男宾', 1, ',2'),\n  (3, 1, '02', '女宾', 2, ',3');")
    tags = [(k, f'A{k:02d}', 2, '男宾') for k in range(1, 7)] + [(6 + k, f'B{k:02d}', 3, '女宾') for k in range(1, 5)]
    out.append('INSERT INTO YL_SP (ID, Code, Name, State, BillCode, ParentID, ParentCode, ObjID, OrderNo, GroupName, '
               'MinConsume, IsHotel, TotalPrice, TotalSumHK, YJMoney) VALUES')
    out.append(',\n'.join(f"  ({i}, {q(c)}, {q(c)}, 0, '', 0, '', {g}, {i}, {q(n)}, 0, 0, 0, 0, 0)" for i, c, g, n in tags) + ';')
    out.append('INSERT INTO YL_JS (ID, Code, Name, JSState, OrderNo, ParentID, ParentCode, BillCode) VALUES')
    out.append("  (1, 'JS01', '张敏', '闲', 1, 0, '', ''),\n  (2, 'JS02', '王芳', '闲', 2, 0, '', ''),\n"
               "  (3, 'JS03', '刘洋', '休假', 3, 0, '', '');")
    # Goods of the front desk in two print groups: services print at the bar, dishes in the kitchen.
    out.append('INSERT INTO Pub_CJGroup (ID, ParentID, Code, Name, OrderNo, RelKey, DftPrint) VALUES')
    out.append("  (501, 1, '05', '服务项目', 5, ',501', 'PDF-吧台'),\n  (502, 1, '06', '餐饮菜品', 6, ',502', 'PDF-厨房');")
    goods = [  # id, code, name, group, unit, cost, sale
        (501, '0501', '足浴', 501, '钟', 20.0, 98.0), (502, '0502', '按摩', 501, '钟', 30.0, 138.0),
        (503, '0503', '加床费', 501, '次', 0.0, 80.0), (504, '0601', '宫保鸡丁', 502, '份', 12.0, 38.0),
        (505, '0602', '清蒸鲈鱼', 502, '份', 35.0, 88.0), (506, '0603', '扬州炒饭', 502, '份', 6.0, 22.0),
        (507, '0604', '啤酒', 502, '瓶', 4.0, 12.0),
    ]
    group_name = {501: '服务项目', 502: '餐饮菜品'}
    # 足浴 and 按摩 are a technician's service (goods kind 1): picking one asks for the technician.
    technician_service = {'0501', '0502'}
    out.append('INSERT INTO Pub_CJB (ID, Code, Name, GroupID, GroupName, XHType, Unit, CostPrice, SalePrice, Price1, Price2, '
               'BillDate, OrderNo, MtlType) VALUES')
    out.append(',\n'.join(f"  ({i}, {q(c)}, {q(n)}, {g}, {q(group_name[g])}, '', {q(u)}, {cost:.2f}, {sale:.2f}, "
                            f"{sale:.2f}, {sale:.2f}, '2026-06-01', {i}, {1 if c in technician_service else 0})"
                            for i, c, n, g, u, cost, sale in goods) + ';')
    with open(os.path.join(ROWS, '60-hospitality.sql'), 'w', encoding='utf-8') as fh:
        fh.write('\n'.join(out) + '\n')


hospitality_demo()


def hotel_reports_demo():
    """Writes rows/61-hospitality-bills.sql: a month of settled room bills (June, up to the morning of the reference
    day) with their lines and settlement rows, so that the four hospitality reports show rows, and a few
    reservations. A settled bill leaves its room as it was: the
    rooms' states and the open suite of hospitality_demo stay as they are, and no two stays on one room overlap.
    Its own random source, so the rows before it never change."""
    r = random.Random(44)
    rooms = [('101', '标准间', 288.0), ('102', '标准间', 288.0), ('103', '标准间', 288.0), ('105', '标准间', 288.0),
             ('106', '标准间', 268.0), ('201', '豪华套房', 588.0), ('202', '豪华套房', 588.0)]
    goods = [('0501', '足浴', '钟', 98.0, 501), ('0502', '按摩', '钟', 138.0, 501), ('0503', '加床费', '次', 80.0, 501),
             ('0601', '宫保鸡丁', '份', 38.0, 502), ('0602', '清蒸鲈鱼', '份', 88.0, 502),
             ('0603', '扬州炒饭', '份', 22.0, 502), ('0604', '啤酒', '瓶', 12.0, 502)]
    surnames = '王李张刘陈杨黄赵吴周徐孙马朱胡郭何高林罗'
    given = ['伟', '芳', '娜', '敏', '静', '强', '磊', '洋', '艳', '军', '杰', '涛', '明', '超', '霞']
    sources = ['前台散客', '携程', '协议单位', '电话预订']
    areas = ['国内'] * 8 + ['香港', '台湾', '日本', '欧美', '其他']
    modes = ['现金'] * 5 + ['银行卡'] * 3 + ['挂账单位']
    first = dt.datetime(2026, 6, 1, 14, 0)
    last_out = dt.datetime(2026, 6, 30, 11, 30)   # the open suite 201 arrives at 14:00 of the reference day
    bills, lines, settles = [], [], []
    seq = {}

    def code(prefix, t):
        key = (prefix, t.date())
        seq[key] = seq.get(key, 0) + 1
        return f'{prefix}{t:%Y%m%d}-{seq[key] + 100:04d}'

    def stamp(t):
        return t.strftime('%Y-%m-%d %H:%M:%S')

    for room, kind, day_price in rooms:
        t = first + dt.timedelta(days=r.randrange(3), hours=r.randrange(6))
        while True:
            nights = r.choice([1, 1, 1, 2, 2, 3])
            planned = (t + dt.timedelta(days=nights)).replace(hour=12, minute=0, second=0)
            out = planned - dt.timedelta(minutes=r.randrange(30, 180))
            if r.random() < 0.1:                      # an early departure: a night less than planned
                planned += dt.timedelta(days=1)
            if out > last_out:
                break
            bill = code('KF', t)
            guest = r.choice(surnames) + r.choice(given)
            count = r.choice([1, 1, 2, 2, 3])
            group = r.random() < 0.2
            bl = []
            for n in range(nights):
                at = t if n == 0 else (t + dt.timedelta(days=n)).replace(hour=12, minute=0, second=0)
                bl.append(('', '房间费', '天', 1, day_price, 1, at, 0))
            for _ in range(r.randrange(4)):
                g = r.choice(goods)
                at = t + dt.timedelta(hours=r.randrange(2, 20 * nights))
                if at >= out:
                    continue
                qty = 1 if g[0] == '0503' else r.choice([1, 1, 2, 3])
                bl.append((g[0], g[1], g[2], qty, g[3], 0, at, g[4]))
            total = round(sum(q * pr for _, _, _, q, pr, _, _, _ in bl), 2)
            off = float(int(total) % 10) if r.random() < 0.3 else 0.0   # the odd yuan given off at checkout
            paid = round(total - off, 2)
            refund = r.random() < 0.03
            state = '退单' if refund else '已结账'
            mode = r.choice(modes)
            jz = code('JZ', out)
            bid = len(bills) + 101                     # ids of their own, above the open bills'
            bills.append((bid, room, kind, bill, jz, stamp(t), stamp(planned), stamp(out), nights, guest,
                          r.choice(['男', '女']), count, '团体客户' if group else '散客', r.choice(sources),
                          r.choice(areas), day_price, total, paid, off, state, mode))
            for i, (cl, name, unit, qty, pr, is_room, at, grp) in enumerate(bl, 1):
                lines.append((bill, i, cl, name, unit, qty, pr, round(qty * pr, 2), is_room, 2 if is_room else 0,
                              stamp(at), room, grp))
            settles.append((len(settles) + 1001, jz, bill, room, guest, stamp(out), total, paid, off, state, mode))
            t = (out + dt.timedelta(days=r.randrange(0, 3))).replace(hour=14 + r.randrange(6), minute=0, second=0)
            if t.date() == out.date() and t < out:
                t = out + dt.timedelta(hours=3)
    out_rows = ['-- A month of settled room bills with their lines and settlement rows, and reservations '
                '(written by make-demo.py).']
    out_rows.append('INSERT INTO Hotel_BKKD (ID, OrderType, Code, Name, GroupName, BillCode, RelBillCode, State, IsHotel, '
                    'BeginDate, BillDate, YDLKDate, EndDate, YZDays, BillMan, RZState, JSState, Customer, Sex, CusCount, '
                    'CusType, CusSource, CusArea, PriceDay, OriginPrice, Price, Agio, TotalSumHK, TotalPrice, YHMoney, '
                    'SSMoney, YJMoney, SKMode) VALUES')
    out_rows.append(',\n'.join(
        f"  ({b[0]}, 2103, {q(b[1])}, {q(b[1])}, {q(b[2])}, {q(b[3])}, {q(b[4])}, 0, 1, {q(b[5])}, {q(b[5])}, {q(b[6])}, "
        f"{q(b[7])}, {b[8]}, 'Admin', '已经离店', {q(b[19])}, {q(b[9])}, {q(b[10])}, {b[11]}, {q(b[12])}, {q(b[13])}, "
        f"{q(b[14])}, {b[15]:.2f}, {b[15]:.2f}, {b[15]:.2f}, 1, {b[16]:.2f}, {b[17]:.2f}, {b[18]:.2f}, {b[17]:.2f}, 0.00, "
        f"{q(b[20])})" for b in bills) + ';')
    out_rows.append('INSERT INTO Hotel_XFMX (ID, BillCode, OrderNo, CLCode, CLName, Name, Unit, Amount, OriginPrice, Price, '
                    'CJPrice, Agio, SumP, IsRoom, MtlType, XFDate, Code, GroupID, BillMan, StopJS, TDFlag, PrintFlag) VALUES')
    out_rows.append(',\n'.join(
        f"  ({i}, {q(x[0])}, {x[1]}, {q(x[2])}, {q(x[3])}, {q(x[3])}, {q(x[4])}, {x[5]}, {x[6]:.2f}, {x[6]:.2f}, "
        f"{x[6]:.2f}, 1, {x[7]:.2f}, {x[8]}, {x[9]}, {q(x[10])}, {q(x[11])}, {x[12]}, 'Admin', 1, 0, 1)"
        for i, x in enumerate(lines, 1001)) + ';')
    out_rows.append('INSERT INTO Hotel_SFB (ID, OrderType, BillCode, RelBillCode, Code, Customer, BillDate, BillMan, '
                    'TotalSumHK, TotalPrice, YHMoney, SSMoney, JSState, SKMode, IsHotel) VALUES')
    out_rows.append(',\n'.join(
        f"  ({x[0]}, 2110, {q(x[1])}, {q(x[2])}, {q(x[3])}, {q(x[4])}, {q(x[5])}, 'Admin', {x[6]:.2f}, {x[7]:.2f}, "
        f"{x[8]:.2f}, {x[7]:.2f}, {q(x[9])}, {q(x[10])}, 1)" for x in settles) + ';')
    # Reservations: two made on the reference day for July, one arrival of the day checked in from its booking.
    out_rows.append('INSERT INTO Hotel_Order (ID, OrderType, Code, Name, GroupName, BillCode, IsHotel, CusType, Customer, '
                    'Tel, BillDate, BeginDate, YDLKDate, YZDays, BillMan) VALUES')
    out_rows.append("  (1, 2105, '202', '202', '豪华套房', 'YD20260630-0101', 1, '团体客户', '远航旅行社', '0512-66001234', "
                    "'2026-06-30 09:30:00', '2026-07-03 14:00:00', '2026-07-05 12:00:00', 2, 'Admin'),\n"
                    "  (2, 2105, '103', '103', '标准间', 'YD20260630-0102', 1, '散客', '钱进', '13600001111', "
                    "'2026-06-30 10:15:00', '2026-07-01 14:00:00', '2026-07-02 12:00:00', 1, 'Admin');")
    out_rows.append('INSERT INTO Hotel_YDGL (ID, Code, Name, BeginDate, BillDate, OrderCaption, BillMan) VALUES')
    out_rows.append("  (1, '201', '李华', '2026-06-30 14:00:00', '2026-06-30 14:00:00', '预定入住', 'Admin');")
    with open(os.path.join(ROWS, '61-hospitality-bills.sql'), 'w', encoding='utf-8') as fh:
        fh.write('\n'.join(out_rows) + '\n')


hotel_reports_demo()


def hospitality_card_demo():
    """Writes rows/99-hospitality-card.sql: the stored-value card of member HY00001 gets the password of
    README.md, stored encoded as the program stores passwords (its own random source, so no other row changes)."""
    own = random.Random(4401)
    out = []
    for b in '8866'.encode('utf-8'):
        r = own.randrange(6)
        x = b ^ r
        out.append(PWD_ALPHABET[x % 62] + PWD_ALPHABET[8 * (x // 62) + r])
    with open(os.path.join(ROWS, '99-hospitality-card.sql'), 'w', encoding='utf-8') as fh:
        fh.write('-- The card password of the demo member who pays at the front desk (written by make-demo.py).\n')
        fh.write("UPDATE Member SET Pwd = '%s' WHERE Code = 'HY00001';\n" % ''.join(out))


hospitality_card_demo()

print(f'{len(cards)} cards, {len(dbm)} transfers, {len(iom)} issue/return records, {len(wx)} repairs '
      f'({len(open_repair)} open), {len(open_lend)} lent, {len(bf)} scrapped, {len(zcbg)} changes, {len(zccz)} disposals, '
      f'{len(yx)} running records, {len(wxjh)}+{len(jyjh)} plans, {len(log)} logins; {len(cus)} customers, '
      f'{len(mem)} members, {len(htb)} contracts with {len(skb)} receipts and {len(fkb)} payments, {len(gz)} wage lines, '
      f'{len(orders) + len(iock) + len(sfb)} bills')
