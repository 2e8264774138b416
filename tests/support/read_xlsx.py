#!/usr/bin/python3
"""Prints an XLSX workbook as JSON, read with openpyxl (an independent
reader): {"sheets": [{"name": ..., "frozen": "A2", "rows": [[cell, ...]]}]}
where a cell is null (empty) or {"t": "n"|"s"|"d"|"b", "v": value,
"f": number format}; dates come as ISO text."""
import datetime
import json
import sys

import openpyxl


def cell(c):
    if c.value is None:
        return None
    value = c.value
    kind = {"n": "n", "s": "s", "d": "d", "b": "b", "inlineStr": "s"}.get(c.data_type, c.data_type)
    if isinstance(value, (datetime.datetime, datetime.date)):
        kind, value = "d", value.isoformat()
    return {"t": kind, "v": value, "f": c.number_format}


book = openpyxl.load_workbook(sys.argv[1])
sheets = []
for ws in book.worksheets:
    rows = [[cell(c) for c in row] for row in ws.iter_rows()]
    sheets.append({"name": ws.title, "frozen": ws.freeze_panes, "rows": rows})
json.dump({"sheets": sheets}, sys.stdout, ensure_ascii=False)
