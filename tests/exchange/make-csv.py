#!/usr/bin/env python3
"""Writes a CSV file through Python's csv module, as other programs write them, for the import tests.

Usage: make-csv.py OUT.csv JSON [ENCODING] [DELIMITER]
JSON: the rows, each a list of texts. ENCODING a Python codec name (default utf-8; "utf-16" writes the
byte-order mark first, as Windows programs do); DELIMITER one character (default ",").
"""
import csv
import json
import sys


def main():
    out, rows = sys.argv[1], json.loads(sys.argv[2])
    encoding = sys.argv[3] if len(sys.argv) > 3 else "utf-8"
    delimiter = sys.argv[4] if len(sys.argv) > 4 else ","
    with open(out, "w", newline="", encoding=encoding) as f:
        csv.writer(f, delimiter=delimiter).writerows(rows)


if __name__ == "__main__":
    main()
