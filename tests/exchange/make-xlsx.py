#!/usr/bin/env python3
"""Writes an .xlsx by hand (zip + XML), as other programs write them, for the import tests and walks.

Usage: make-xlsx.py OUT.xlsx JSON
JSON: [{"name": "Sheet1", "hidden": false, "rows": [[cell, ...], ...]}, ...]
A cell is null (blank), a string (a shared string), a number, or {"v": number, "fmt": "00000"} /
{"v": number, "fmt": "date"} (the built-in date format 14) / {"f": "A1*2", "v": number} (a formula with
its cached result) / {"f": "NA()", "e": "#N/A"} (a formula whose cached result is an error).
"""
import json
import sys
import zipfile
from xml.sax.saxutils import escape


def quoteattr_text(text):
    """A text for an attribute between double quotes (a format code holds quotes: "ZC"0000)."""
    return escape(text, {'"': "&quot;"})


def col_name(i):
    s = ""
    i += 1
    while i:
        i, r = divmod(i - 1, 26)
        s = chr(65 + r) + s
    return s


def main():
    out, spec = sys.argv[1], json.loads(sys.argv[2])
    strings, index = [], {}
    custom = {}      # format code -> numFmtId
    xfs = ["0"]      # numFmtId per cellXfs entry; 0 general

    def style(fmt):
        if fmt == "date":
            fid = 14
        else:
            if fmt not in custom:
                custom[fmt] = 164 + len(custom)
            fid = custom[fmt]
        key = str(fid)
        if key not in xfs:
            xfs.append(key)
        return xfs.index(key)

    def sst(text):
        if text not in index:
            index[text] = len(strings)
            strings.append(text)
        return index[text]

    sheets_xml = []
    for sh in spec:
        rows = []
        for r, row in enumerate(sh.get("rows", [])):
            cells = []
            for c, cell in enumerate(row):
                ref = f"{col_name(c)}{r + 1}"
                if cell is None:
                    continue
                if isinstance(cell, str):
                    cells.append(f'<c r="{ref}" t="s"><v>{sst(cell)}</v></c>')
                elif isinstance(cell, (int, float)):
                    cells.append(f'<c r="{ref}"><v>{cell}</v></c>')
                else:
                    s = f' s="{style(cell["fmt"])}"' if "fmt" in cell else ""
                    f = f'<f>{escape(cell["f"])}</f>' if "f" in cell else ""
                    if "e" in cell:
                        cells.append(f'<c r="{ref}" t="e"{s}>{f}<v>{escape(cell["e"])}</v></c>')
                    elif isinstance(cell.get("v"), str):
                        cells.append(f'<c r="{ref}" t="str"{s}>{f}<v>{escape(cell["v"])}</v></c>')
                    else:
                        cells.append(f'<c r="{ref}"{s}>{f}<v>{cell["v"]}</v></c>')
            if cells:
                rows.append(f'<row r="{r + 1}">{"".join(cells)}</row>')
        sheets_xml.append('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
                          '<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">'
                          f'<sheetData>{"".join(rows)}</sheetData></worksheet>')

    ns = 'xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" ' \
         'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"'
    hidden_attr = ' state="hidden"'
    book_sheets = "".join(
        f'<sheet name="{escape(sh["name"])}" sheetId="{i + 1}"{hidden_attr if sh.get("hidden") else ""} r:id="rId{i + 1}"/>'
        for i, sh in enumerate(spec))
    rels = "".join(
        f'<Relationship Id="rId{i + 1}" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" '
        f'Target="worksheets/sheet{i + 1}.xml"/>' for i in range(len(spec)))
    n = len(spec)
    rels += (f'<Relationship Id="rId{n + 1}" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/>'
             f'<Relationship Id="rId{n + 2}" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>')
    fmts = "".join(f'<numFmt numFmtId="{fid}" formatCode="{quoteattr_text(code)}"/>' for code, fid in custom.items())
    styles = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
              '<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">'
              f'<numFmts count="{len(custom)}">{fmts}</numFmts>'
              '<fonts count="1"><font><sz val="11"/><name val="Calibri"/></font></fonts>'
              '<fills count="1"><fill><patternFill patternType="none"/></fill></fills>'
              '<borders count="1"><border/></borders>'
              '<cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs>'
              f'<cellXfs count="{len(xfs)}">'
              + "".join(f'<xf numFmtId="{x}" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/>' for x in xfs)
              + '</cellXfs></styleSheet>')
    sst_xml = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
               f'<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="{len(strings)}" uniqueCount="{len(strings)}">'
               + "".join(f'<si><t xml:space="preserve">{escape(t)}</t></si>' for t in strings) + '</sst>')
    types = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
             '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
             '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
             '<Default Extension="xml" ContentType="application/xml"/>'
             '<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>'
             + "".join(f'<Override PartName="/xl/worksheets/sheet{i + 1}.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>' for i in range(n))
             + '<Override PartName="/xl/sharedStrings.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/>'
             '<Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/>'
             '</Types>')
    with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("[Content_Types].xml", types)
        z.writestr("_rels/.rels", '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
                   '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
                   '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>'
                   '</Relationships>')
        z.writestr("xl/workbook.xml", f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?><workbook {ns}><sheets>{book_sheets}</sheets></workbook>')
        z.writestr("xl/_rels/workbook.xml.rels", '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
                   f'<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">{rels}</Relationships>')
        z.writestr("xl/styles.xml", styles)
        z.writestr("xl/sharedStrings.xml", sst_xml)
        for i, x in enumerate(sheets_xml):
            z.writestr(f"xl/worksheets/sheet{i + 1}.xml", x)


if __name__ == "__main__":
    main()
