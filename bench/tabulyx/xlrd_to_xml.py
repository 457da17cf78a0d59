#!/usr/bin/python3
# Benchmark peer: the same conversion written with xlrd (python3-xlrd). Usage: xlrd_to_xml.py XLS XML.
# Numbers that are whole and fit an RK integer are written as integers, others with %g; text is
# GBK with '?' for characters GBK lacks; escaping (a complete "&#x..;" reference is kept) and layout
# follow the converter's saved form.
import re
import sys

import xlrd


REFERENCE = re.compile(r"&#x[0-9A-Fa-f]+;")


def escape(text):
    out = []
    i = 0
    while i < len(text):
        ch = text[i]
        i += 1
        reference = REFERENCE.match(text, i - 1) if ch == "&" else None
        if reference:
            out.append(reference.group(0))
            i = reference.end()
        elif ch == "&":
            out.append("&amp;")
        elif ch == "<":
            out.append("&lt;")
        elif ch == ">":
            out.append("&gt;")
        elif ch == '"':
            out.append("&quot;")
        elif ch == "'":
            out.append("&apos;")
        elif ord(ch) < 32:
            out.append("&#x%02X;" % ord(ch))
        else:
            out.append(ch)
    return "".join(out)


def cell_text(cell):
    if cell.ctype == xlrd.XL_CELL_TEXT:
        return cell.value
    if cell.ctype == xlrd.XL_CELL_NUMBER:
        v = cell.value
        if v == int(v) and -0x20000000 <= v < 0x20000000:
            return "%d" % int(v)
        return "%g" % v
    if cell.ctype == xlrd.XL_CELL_BOOLEAN:
        return "1" if cell.value else "0"
    return ""


def main(src, dst):
    sheet = xlrd.open_workbook(src, on_demand=True).sheet_by_index(0)
    lines = ['<?xml version="1.0" encoding="gb2312" ?>']
    body = []
    if sheet.ncols >= 2:
        titles = [cell_text(sheet.cell(0, c)) for c in range(sheet.ncols)]
        for r in range(1, sheet.nrows):
            fields = []
            for c, cell in enumerate(sheet.row(r)):
                text = cell_text(cell)
                if text and titles[c]:
                    fields.append("        <%s>%s</%s>" % (titles[c], escape(text), titles[c]))
            if fields:
                body += ["    <Row>"] + fields + ["    </Row>"]
    lines += ["<Root>"] + body + ["</Root>"] if body else ["<Root />"]
    with open(dst, "wb") as f:
        f.write(("\r\n".join(lines) + "\r\n").encode("gbk", "replace"))


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
