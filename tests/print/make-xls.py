#!/usr/bin/env python3
# Writes a small Excel 97-2003 workbook for the tests, through xlwt (python3-xlwt), independently of
# the program's readers. Usage: make-xls.py OUT.xls SHEETS_JSON
# SHEETS_JSON: [{"name": "Sheet1", "cells": [[row, col, value], ...]}, ...] with rows and columns from 0;
# a value is a number, a text, {"date": "YYYY-MM-DD"} for a date cell, or {"v": value, "fmt": "CODE"} for a
# cell under a number format of its own ({"date": …} as v for a date). "hidden": true hides a sheet.
import datetime
import json
import sys

import xlwt

book = xlwt.Workbook(encoding="utf-8")
date_style = xlwt.easyxf(num_format_str="YYYY-MM-DD")
for sheet in json.loads(sys.argv[2]):
    ws = book.add_sheet(sheet["name"])
    if sheet.get("hidden"):
        ws.visibility = 1
    for row, col, value in sheet["cells"]:
        if isinstance(value, dict) and "fmt" in value:
            v = value["v"]
            if isinstance(v, dict) and "date" in v:
                v = datetime.datetime.strptime(v["date"], "%Y-%m-%d")
            ws.write(row, col, v, xlwt.easyxf(num_format_str=value["fmt"]))
        elif isinstance(value, dict) and "date" in value:
            ws.write(row, col, datetime.datetime.strptime(value["date"], "%Y-%m-%d"), date_style)
        else:
            ws.write(row, col, value)
book.save(sys.argv[1])
