#!/usr/bin/env python3
"""Writes the shipped print templates (data/report/<folder>/<name>.tab) and the rows that point to them
(data/kvcfg/rows/85-print-templates.sql).

The templates are authored here so that every one follows the same layout and names only columns that
the tables and views bound to it have: the script reads the column lists from the account template the
build generates (build/data/generated/kvtmp.sys) and the bill types, record types and reports from the
configuration rows. Run it from the repository root after a build when those rows change:

    python3 data/report/make-templates.py

The output is committed; the build copies data/report to Report/ beside the executable.
"""
import csv
import json
import os
import sqlite3
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
OUT = os.path.join(ROOT, 'data', 'report')
ACCOUNT = os.path.join(ROOT, 'build', 'data', 'generated', 'kvtmp.sys')
ROWS = os.path.join(ROOT, 'data', 'kvcfg', 'rows')

THIN = {'style': 0, 'color': '#ff000000'}


def columns(db, table):
    return [r[1] for r in db.execute('pragma table_info(%s)' % table)]


class Sheet:
    def __init__(self, cols, widths):
        self.cols = cols
        self.cells = {}
        self.merges = []
        self.heights = {}
        self.widths = widths
        self.page = {'paper': 'A4', 'orientation': 0, 'marginLeft': 15.0, 'marginTop': 15.0,
                     'marginRight': 15.0, 'marginBottom': 15.0, 'headerMargin': 8.0, 'footerMargin': 8.0,
                     'headerRows': 0, 'detailRowsPerPage': 0, 'footerRows': 0, 'preFooterRows': 0,
                     'templateOption': True}
        self.rows = 2

    def cell(self, r, c, text=None, **props):
        d = self.cells.setdefault((r, c), {'r': r, 'c': c})
        if text is not None:
            d['text'] = text
        d.update(props)
        self.rows = max(self.rows, r)
        return d

    def merge(self, r1, c1, r2, c2):
        self.merges.append([r1, c1, r2, c2])

    def box(self, r1, r2):
        for r in range(r1, r2 + 1):
            for c in range(1, self.cols + 1):
                self.cell(r, c)['borders'] = {'left': THIN, 'top': THIN, 'right': THIN, 'bottom': THIN}

    def json(self):
        heights = [self.heights.get(r, 22) for r in range(1, self.rows + 1)]
        return json.dumps({
            'format': 'ledgerwyn-report-sheet', 'version': 1, 'rows': self.rows, 'cols': self.cols,
            'colWidths': self.widths, 'rowHeights': heights,
            'cells': [self.cells[k] for k in sorted(self.cells)],
            'merges': self.merges, 'pictures': [], 'page': self.page,
        }, ensure_ascii=False, indent=4) + '\n'


def title(s, row, text):
    s.cell(row, 1, text, font={'family': '黑体', 'size': 16, 'bold': True, 'italic': False, 'underline': False},
           hAlign=2)
    s.merge(row, 1, row, s.cols)
    s.heights[row] = 34


def pick(cols, wanted):
    lower = {c.lower(): c for c in cols}
    return [(cap, lower[f.lower()]) for cap, f in wanted if f.lower() in lower]


def main_detail(caption, head_fields, line_fields, per_page=10, line_numbers=()):
    """A main/sub template: title, header fields two a row, captions and one detail row, a total, page
    numbers; padded to whole pages of per_page lines."""
    cols = max(4, len(line_fields))
    s = Sheet(cols, [90] * cols)
    s.cell(1, 1, '1')
    s.cell(1, 2, str(per_page))
    title(s, 3, 'l_corpname')
    s.cell(4, 1, caption, hAlign=2)
    s.merge(4, 1, 4, cols)
    row = 5
    pairs = list(head_fields)
    half = cols // 2
    for i in range(0, len(pairs), 2):
        for j, (cap, field) in enumerate(pairs[i:i + 2]):
            first = 1 + j * half
            last = half if j == 0 else cols
            s.cell(row, first, cap + '：', hAlign=3)
            h = s.cell(row, first + 1, '@@' + field)
            if field in ('TotalPrice', 'RealSFMoney'):   # an amount in the header reads as money, beside its caption
                h.update(numberKind=5, decimals=2, hAlign=1)
            if last > first + 1:
                s.merge(row, first + 1, row, last)
        row += 1
    header_rows = row - 3
    for c, (cap, _) in enumerate(line_fields, 1):
        s.cell(row, c, cap, hAlign=2, font={'family': '宋体', 'size': 10.5, 'bold': True, 'italic': False,
                                             'underline': False})
    s.box(row, row)
    row += 1
    band = row
    for c, (_, field) in enumerate(line_fields, 1):
        d = s.cell(row, c, '@' + field)
        if field in line_numbers:
            d.update(numberKind=5, decimals=2)
        else:
            d.update(hAlign=1)   # codes such as "0201" are texts: they stand left like the names beside them
    s.box(row, row)
    row += 1
    s.cell(row, 1, '本页小计')
    for c, (_, field) in enumerate(line_fields, 1):
        if field in line_numbers and field != 'Price':   # a sum of unit prices means nothing
            s.cell(row, c, '=FieldPageCount("@%s"，0)' % field, numberKind=5, decimals=2)
    s.box(row, row)
    row += 1
    s.cell(row, 1, '=Now()')
    s.cell(row, cols, '="第"&Page()&"页 共"&MaxPage()&"页"', hAlign=3)
    s.page.update(headerRows=header_rows + 1, detailRowsPerPage=per_page, preFooterRows=1, footerRows=1)
    return s, band


def grid_list(caption):
    """A grid-copy template: the caller's grid below the title and the report's period."""
    s = Sheet(6, [90] * 6)
    s.cell(1, 1, '1000')
    s.cell(2, 1, '5')
    title(s, 3, 'rpttitle' if caption is None else caption)
    s.cell(4, 1, 'begindate', hAlign=1)
    # A column apart, so that a start date longer than its column runs on into the free one between.
    s.cell(4, 3, 'enddate', hAlign=1)
    # The report window's filters in one line ("使用部门：设备部  …"), empty when the report is not filtered.
    s.cell(4, 5, 'rptfilter|', hAlign=1)   # with the bar a caller without filters leaves it empty
    for r in (6, 7, 8):
        s.cell(r, 1, '')
    s.rows = 8
    s.cell(8, 1, '=Now()')
    s.cell(8, 6, '="第"&Page()&"页 共"&MaxPage()&"页"', hAlign=3)
    s.page.update(headerRows=2, footerRows=1)
    return s


def overlay(caption):
    """An overlay (套打) template: the lines of the selected bills (the goods-line view v_cjio, in bill order)
    under one set of captions, a page subtotal and page numbers; no header record (kind 2)."""
    fields = [('单号', 'BillCode'), ('日期', 'BillDate'), ('编码', 'CLCode'), ('名称', 'CLName'), ('规格型号', 'XHType'),
              ('单位', 'Unit'), ('数量', 'Amount'), ('单价', 'Price'), ('金额', 'SumP')]
    numbers = ('Amount', 'Price', 'SumP')
    cols = len(fields)
    s = Sheet(cols, [90] * cols)
    s.cell(1, 1, '2')
    s.cell(1, 2, '0')
    title(s, 3, caption)
    s.cell(4, 1, 'l_corpname|', hAlign=1)
    bold = {'family': '宋体', 'size': 10.5, 'bold': True, 'italic': False, 'underline': False}
    for c, (cap, _) in enumerate(fields, 1):
        s.cell(5, c, cap, hAlign=2, font=bold)
    s.box(5, 5)
    for c, (_, field) in enumerate(fields, 1):
        d = s.cell(6, c, '@' + field)
        d.update(numberKind=5, decimals=2) if field in numbers else d.update(hAlign=1)
    s.box(6, 6)
    s.cell(7, 1, '本页小计')
    for c, (_, field) in enumerate(fields, 1):
        if field in numbers and field != 'Price':
            s.cell(7, c, '=FieldPageCount("@%s"，0)' % field, numberKind=5, decimals=2)
    s.box(7, 7)
    s.cell(8, 1, '=Now()')
    s.cell(8, cols, '="第"&Page()&"页 共"&MaxPage()&"页"', hAlign=3)
    s.page.update(headerRows=3, detailRowsPerPage=0, preFooterRows=1, footerRows=1)
    return s


# The 28 figures the daily business report hands to its print template, with their captions, in print order.
HOTEL_DAY_FIGURES = [
    ('总房数', 'zfjs'), ('可售房', 'ksf'), ('空置房', 'kzf'), ('维修房', 'dxf'),
    ('团体预订', 'ttyd'), ('散客预订', 'skyd'), ('预订未到', 'ydwd'), ('取消预订', 'qxyd'),
    ('预订入住', 'ydrz'), ('散客入住', 'skrz'), ('留住', 'lzrs'), ('在住', 'zzd'),
    ('预期离店', 'yuqld'), ('提前离店', 'tqld'), ('延期离店', 'yanqld'), ('离店总数', 'ldzs'),
    ('男宾', 'nanbk'), ('女宾', 'nvbk'), ('单人', 'onebk'), ('双人', 'twobk'),
    ('三人', 'threebk'), ('国内', 'dqgn'), ('香港', 'dqxg'), ('澳门', 'dqam'),
    ('台湾', 'dqtw'), ('日本', 'dqrb'), ('欧美', 'dqom'), ('其他地区', 'dqtz'),
]


def hotel_daily_report():
    """The daily business report: title and report day, the 28 figures four to a row (caption, value), then the
    report's grid (guest sources with the total row). A figure the run did not give (a region without guests)
    prints empty."""
    cols = 8
    s = Sheet(cols, [80] * cols)
    s.cell(1, 1, '1000')
    title(s, 3, '营业日报')
    s.cell(4, 1, 'begindate', hAlign=1)
    s.cell(4, 4, 'enddate', hAlign=1)
    s.cell(4, 7, 'billman|', hAlign=1)
    row = 5
    for i in range(0, len(HOTEL_DAY_FIGURES), 4):
        for j, (cap, key) in enumerate(HOTEL_DAY_FIGURES[i:i + 4]):
            s.cell(row, 1 + 2 * j, cap + '：', hAlign=3)
            s.cell(row, 2 + 2 * j, key + '|', hAlign=1)
        s.box(row, row)
        row += 1
    grid_row = row + 1
    s.cell(2, 1, str(grid_row))
    for r in range(grid_row, grid_row + 3):
        s.cell(r, 1, '')
    s.rows = grid_row + 3
    s.cell(s.rows, 1, '=Now()')
    s.cell(s.rows, cols, '="第"&Page()&"页 共"&MaxPage()&"页"', hAlign=3)
    s.page.update(headerRows=2, footerRows=1)
    return s


def write(folder, name, sheet, written):
    path = os.path.join(OUT, folder, name + '.tab')
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'w', encoding='utf-8') as f:
        f.write(sheet.json())
    written.add(os.path.relpath(path, OUT))


def sql_text(v):
    return "'" + str(v).replace("'", "''") + "'"


def consumption_tickets(db, written):
    """The templates of the consumption bill types (data/kvcfg/rows/92-OrderList.hospitality.csv): a consumption
    bill prints its lines first as tickets, one per printer its goods groups name, through its type's template
    (header: the room or table bill; lines: the consumption lines with their group's name). Returns the rows that
    point the bill types to them; they load after the bill types (94-...)."""
    rows = list(csv.DictReader(open(os.path.join(ROWS, '92-OrderList.hospitality.csv'), encoding='utf-8')))
    head = pick(columns(db, 'Hotel_BKKD'), [('房间', 'Code'), ('单号', 'BillCode'), ('客人', 'Customer'),
                                             ('开单时间', 'BeginDate'), ('制单人', 'BillMan'), ('备注', 'Remark')])
    lines = [('类别', 'GroupName')] + pick(columns(db, 'Hotel_XFMX'), [
        ('名称', 'CLName'), ('数量', 'Amount'), ('单价', 'Price'), ('金额', 'SumP'), ('备注', 'Remark')])
    sql = ['-- Generated by data/report/make-templates.py: the ticket templates of the consumption bill types.']
    for b in rows:
        if b['TableProp'] != 'Hotel_XFMX':
            continue
        sheet, _ = main_detail(b['Caption'], head, lines, 0, ('Amount', 'Price', 'SumP'))
        write(b['ParentPath'] or b['Caption'], b['Caption'], sheet, written)
        sql.append("UPDATE OrderList SET RptFileName = %s WHERE ID = %d AND (RptFileName IS NULL OR RptFileName = '');"
                   % (sql_text(b['Caption']), int(b['ID'])))
    with open(os.path.join(ROWS, '94-print-templates.hospitality.sql'), 'w', encoding='utf-8') as f:
        f.write('\n'.join(sql) + '\n')


def main():
    if not os.path.exists(ACCOUNT):
        sys.exit('build the tree first: %s is missing' % ACCOUNT)
    db = sqlite3.connect(ACCOUNT)
    written = set()
    sql = ['-- Generated by data/report/make-templates.py: the shipped print templates of the bill types,',
           '-- the record types and the report groups.']

    # Bills: a main/sub template and a list template per bill type.
    goods_lines = [('编码', 'CLCode'), ('名称', 'CLName'), ('规格型号', 'XHType'), ('单位', 'Unit'),
                   ('数量', 'Amount'), ('单价', 'Price'), ('金额', 'SumP'), ('备注', 'Remark')]
    fee_lines = [('费用名称', 'FeeName'), ('数量', 'Amount'), ('单价', 'Price'), ('金额', 'SumP'), ('备注', 'Remark')]
    # A receipt or payment settles earlier bills: its lines are those bills and what this one settles of each.
    settle_lines = [('单号', 'RelBillCode'), ('单据日期', 'RelBillDate'), ('单据金额', 'RelTotalPrice'), ('已结金额', 'YSFMoney'),
                    ('未结金额', 'WSFMoney'), ('本次结算', 'BCSFMoney'), ('备注', 'Remark')]
    settle_numbers = ('RelTotalPrice', 'YSFMoney', 'WSFMoney', 'BCSFMoney')
    bills = list(csv.DictReader(open(os.path.join(ROWS, '70-OrderList.bills.csv'), encoding='utf-8')))
    # The party a bill type names in its header: its supplier, its customer, or else its department.
    header_codes = {}
    header_fields = {}
    for f in csv.DictReader(open(os.path.join(ROWS, '71-OrderField.bills.csv'), encoding='utf-8')):
        header_codes.setdefault(int(f['ObjID']), set()).add(f['Code'].lower())
        header_fields.setdefault(int(f['ObjID']), []).append((int(f['Row']), int(f['Col']), f['Title'], f['Code']))
    rid = 7700
    overlays = []
    for b in bills:
        t = int(b['OrderType'])
        header = 'JXC_Order' if t < 20 else 'JXC_IOCK' if t < 60 else 'JXC_SFB'
        lines = 'JXC_OrderCJB' if t < 20 else 'JXC_IOCKCJB' if t < 60 else 'JXC_SFDetail'
        hc, lc = columns(db, header), columns(db, lines)
        head = [('单号', 'Code'), ('日期', 'BillDate')]
        codes = header_codes.get(int(b['ID']), set())
        if b['SoftID'] == '1' and ('vender' in codes or not codes):
            head.append(('供应商', 'Vender'))
        elif b['SoftID'] == '2' and ('customer' in codes or not codes):
            head.append(('客户', 'Customer'))
        elif 'indepartment' in codes and not 21 <= t < 60:
            head.append(('部门', 'InDepartMent'))
        if 21 <= t < 60:
            head += [('入库仓库', 'InCK'), ('出库仓库', 'OutCK')]
        head += [('经办人', 'EmpMan'), ('制单人', 'BillMan'), ('备注', 'Remark')]
        line = goods_lines if lines != 'JXC_SFDetail' else fee_lines
        numbers = ('Amount', 'Price', 'SumP')
        if b['RelGridType'] == '122':
            # A receipt or payment prints what its entry form shows (party, account, way and amount, in the
            # form's order and words), and the bills it settles.
            own = [(title, code) for _, _, title, code in sorted(header_fields.get(int(b['ID']), []))]
            head = [h for h in own if h[1] != 'Remark'] + [('制单人', 'BillMan')] + [h for h in own if h[1] == 'Remark']
            line, numbers = settle_lines, settle_numbers
        sheet, _ = main_detail(b['Caption'], pick(hc, head), pick(lc, line), 10, numbers)
        folder = b['ParentPath'] or b['Caption']
        write(folder, b['Caption'], sheet, written)
        write(folder, b['Caption'] + '清单', grid_list(None), written)
        if lines != 'JXC_SFDetail':   # the overlay print reads goods lines; fee bills have none
            write(folder, b['Caption'] + '套打', overlay(b['Caption']), written)
            overlays.append((int(b['ID']), b['Caption'] + '套打'))
        rid += 1
        sql.append('INSERT INTO OrderDftRpt (ID, ObjID, FileName, OrderNo) VALUES (%d, %d, %s, 1);'
                   % (rid, int(b['ID']), sql_text(b['Caption'])))
        rid += 1
        sql.append('INSERT INTO OrderDftRpt (ID, ObjID, FileName, OrderNo) VALUES (%d, %d, %s, 2);'
                   % (rid, int(b['ID']), sql_text(b['Caption'] + '清单')))
        sql.append("UPDATE OrderList SET RptFileName = %s WHERE ID = %d AND (RptFileName IS NULL OR RptFileName = '');"
                   % (sql_text(b['Caption']), int(b['ID'])))

    # Records and asset vouchers.
    vouchers = {5101: 'v_EquipMentEx', 5106: 'v_EquipMentEx', 5102: 'v_Equip_ZCIO', 5103: 'v_Equip_ZCIO',
                5105: 'v_Equip_ZCCZ', 5107: 'v_Equip_ZCBG', 6094: 'Equip_FS'}
    voucher_head = [('凭证号', 'CWCode'), ('日期', 'BillDate'), ('部门', 'DepartMent'), ('使用部门', 'UseDepartMent'),
                    ('资产来源', 'EquipAddType'), ('经费管理部门', 'AccountType'), ('列报经费科目', 'LBSubject'),
                    ('合计金额', 'TotalPrice'), ('制单人', 'BillMan')]
    voucher_lines = [('编码', 'Code'), ('名称', 'Name'), ('规格型号', 'XHType'), ('单位', 'Unit'),
                     ('数量', 'AmountDJ'), ('数量', 'AmountEx'), ('单价', 'Price'), ('金额', 'SumP'),
                     ('资产名称', 'EquipName')]
    record_head = [('编码', 'Code'), ('名称', 'Name'), ('规格型号', 'XHType'), ('日期', 'BillDate'),
                   ('部门', 'DepartMent'), ('使用部门', 'UseDepartMent'), ('经办人', 'EmpMan'), ('制单人', 'BillMan'),
                   ('单价', 'Price'), ('数量', 'Amount'), ('状态', 'UseState'), ('备注', 'Remark')]
    record_lines = [('编码', 'Code'), ('名称', 'Name'), ('规格型号', 'XHType'), ('单位', 'Unit'),
                    ('数量', 'Amount'), ('单价', 'Price'), ('金额', 'SumP'), ('备注', 'Remark')]
    lsm = columns(db, 'Equip_LSM')
    types = list(csv.DictReader(open(os.path.join(ROWS, '50-DBTblList.assets.csv'), encoding='utf-8')))
    for r in types:
        kind, folder = int(r['GridType']), r['ParentPath']
        if not folder or r['RptFileName']:
            continue
        if kind in vouchers:
            lc = columns(db, vouchers[kind])
            chosen, seen = [], set()
            for cap, f in pick(lc, voucher_lines):
                if cap not in seen:
                    chosen.append((cap, f))
                    seen.add(cap)
            sheet, _ = main_detail(r['Caption'] + '凭证', pick(lsm, voucher_head), chosen, 8,
                                   ('AmountDJ', 'AmountEx', 'Price', 'SumP'))
        else:
            main_table = r['TableView'] or r['tblName']
            mc = columns(db, main_table)
            if not mc:
                continue
            sub = r['TableSubView'] or r['TableSub']
            sc = columns(db, sub) if sub else []
            sheet, _ = main_detail(r['Caption'], pick(mc, record_head), pick(sc, record_lines) if sc else
                                   [('名称', '')][:0], 0, ('Amount', 'Price', 'SumP'))
        write(folder, r['Caption'], sheet, written)
        rid += 1
        sql.append('INSERT INTO DBTblDftRpt (ID, ObjID, FileName, OrderNo) VALUES (%d, %d, %s, 1);'
                   % (rid, int(r['ID']), sql_text(r['Caption'])))
        sql.append("UPDATE DBTblList SET RptFileName = %s WHERE ID = %d AND (RptFileName IS NULL OR RptFileName = '');"
                   % (sql_text(r['Caption']), int(r['ID'])))
    # The two fixed voucher templates of the asset registration.
    lc = columns(db, 'v_EquipMentEx')
    for name in ('库存物资直接领用单', '工程项目财务结算单'):
        sheet, _ = main_detail(name, pick(lsm, voucher_head), pick(lc, voucher_lines[:5] + voucher_lines[6:8]), 8,
                               ('AmountDJ', 'Price', 'SumP'))
        write('资产卡片', name, sheet, written)

    # Reports: one grid template per top group of the catalogue.
    cfg = sqlite3.connect(os.path.join(ROOT, 'build', 'data', 'generated', 'kvcfg.sys'))
    groups = {i: n for i, n in cfg.execute('select ID, Name from AnlyList where ParentID = 0')}
    for gid, name in sorted(groups.items()):
        write(name, '网格报表', grid_list(None), written)
    sql.append("UPDATE AnlyList SET RptFileName = '网格报表' WHERE ParentID <> 0 AND (RptFileName IS NULL OR RptFileName = '');")
    # The hospitality reports name their templates in their own rows (kvcfg/rows/93-reports.hospitality.sql).
    hotel = set(i for i, in cfg.execute("select ID from AnlyList where Name = '酒店报表' and ParentID = 0"))
    write('酒店报表', '营业日报', hotel_daily_report(), written)
    for report_id, in cfg.execute("select ID from AnlyList where ParentID <> 0 and ParentID not in (%s) order by ID"
                                  % (','.join(str(i) for i in hotel) or '0')):
        rid += 1
        sql.append("INSERT INTO AnlyDftRptFile (ID, ObjID, FileName, OrderNo) VALUES (%d, %d, '网格报表', 1);"
                   % (rid, report_id))

    # A device's accessories (its lines page) print as vouchers of their own kind through the device's second
    # template, chosen in the editor's template list.
    fc = columns(db, 'Equip_FS')
    sheet, _ = main_detail('附属资产凭证', pick(lsm, voucher_head),
                           [cf for cf in pick(fc, voucher_lines) if cf[1] != 'AmountDJ'], 8, ('AmountEx', 'Price', 'SumP'))
    write('资产卡片', '附属资产凭证', sheet, written)
    # A fixed id, above the numbered rows and those other row files take after them.
    sql.append("INSERT INTO DBTblDftRpt (ID, ObjID, FileName, OrderNo) VALUES (7901, 6002, '附属资产凭证', 2);")

    # The overlay templates, third in each goods bill type's list, under fixed ids of their own.
    for i, (bill, name) in enumerate(overlays):
        sql.append('INSERT INTO OrderDftRpt (ID, ObjID, FileName, OrderNo) VALUES (%d, %d, %s, 3);'
                   % (7910 + i, bill, sql_text(name)))

    # The goods catalogue's two prints: the current item with its batches, and with its bill of materials.
    goods_head = [('商品编号', 'Code'), ('商品名称', 'Name'), ('规格型号', 'XHType'), ('单位', 'Unit'),
                  ('条码', 'BarCode'), ('售价', 'SalePrice')]
    gc = columns(db, 'Pub_CJB')
    batch_lines = [('仓库', 'CKName'), ('批号', 'PiHao'), ('数量', 'Amount'), ('生产日期', 'BuildDate'),
                   ('入库日期', 'BeginDate'), ('有效期至', 'EndDate')]
    sheet, _ = main_detail('批号信息', pick(gc, goods_head), pick(columns(db, 'JXC_CKCJBPH'), batch_lines), 0, ('Amount',))
    write('仓库管理', '批号信息', sheet, written)
    bom_lines = [('序号', 'OrderNo'), ('编码', 'Code'), ('名称', 'Name'), ('规格型号', 'XHType'), ('单位', 'Unit'),
                 ('数量', 'Amount'), ('备注', 'Remark')]
    sheet, _ = main_detail('物料结构清单', pick(gc, goods_head), pick(columns(db, 'SC_BOM'), bom_lines), 0, ('Amount',))
    write('仓库管理', '物料结构清单', sheet, written)

    consumption_tickets(db, written)

    with open(os.path.join(ROWS, '85-print-templates.sql'), 'w', encoding='utf-8') as f:
        f.write('\n'.join(sql) + '\n')
    print('%d templates written' % len(written))


if __name__ == '__main__':
    main()
