#!/usr/bin/env python3
"""Writes an .xlsx through openpyxl (python3-openpyxl), independently of the program's readers.

Usage: make-openpyxl.py OUT.xlsx JSON
JSON: the first sheet's rows, each a list of cells: null (blank), a text, a number (openpyxl writes a
number beyond 2^53 in exponent form, as spreadsheet programs do), or {"v": value, "fmt": "CODE"}.
"""
import json
import sys

import openpyxl


def main():
    out, rows = sys.argv[1], json.loads(sys.argv[2])
    book = openpyxl.Workbook()
    sheet = book.active
    sheet.title = "卡片"
    for r, row in enumerate(rows, 1):
        for c, value in enumerate(row, 1):
            if isinstance(value, dict):
                cell = sheet.cell(row=r, column=c, value=value["v"])
                cell.number_format = value["fmt"]
            elif value is not None:
                sheet.cell(row=r, column=c, value=value)
    book.save(out)


if __name__ == "__main__":
    main()
