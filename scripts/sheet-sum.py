#!/usr/bin/env python3
"""Sums a column of an exported .xlsx the way a user would: in LibreOffice.

    python3 scripts/sheet-sum.py FILE.xlsx TITLE [EXPECTED]

Adds a cell with =SUM(...) under the data of the column titled TITLE (titles in
row 3, data from row 4, as the program writes its sheets), has LibreOffice
(headless, its own throw-away profile, formulas recalculated on load) read the
sheet and save it as CSV, and prints the figure LibreOffice computed. Amounts
stored as text would not count in the sum. With EXPECTED (the grid's footer
figure, thousands separators allowed) the exit code is 1 when they differ.
"""
import csv
import os
import re
import shutil
import subprocess
import sys
import tempfile
import zipfile
from xml.sax.saxutils import escape

TITLE_ROW = 3
FIRST_DATA_ROW = 4
SHEET = "xl/worksheets/sheet1.xml"

# Formulas are worked out again when the file is opened, whatever the file says.
RECALC = """<?xml version="1.0" encoding="UTF-8"?>
<oor:items xmlns:oor="http://openoffice.org/2001/registry" xmlns:xs="http://www.w3.org/2001/XMLSchema"
 xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
<item oor:path="/org.openoffice.Office.Calc/Formula/Load"><prop oor:name="OOXMLRecalcMode" oor:op="fuse"><value>0</value></prop></item>
</oor:items>
"""


def column_number(letters):
    n = 0
    for ch in letters:
        n = n * 26 + ord(ch) - ord("A") + 1
    return n


def shared_strings(z):
    if "xl/sharedStrings.xml" not in z.namelist():
        return []
    xml = z.read("xl/sharedStrings.xml").decode("utf-8")
    out = []
    for si in re.findall(r"<si>(.*?)</si>", xml, re.S):
        out.append("".join(re.findall(r"<t[^>]*>(.*?)</t>", si, re.S)))
    return out


def title_column(sheet, strings, title):
    """The column letters of the cell in the title row whose text is `title`."""
    row = re.search(r'<row r="%d"[^>]*>(.*?)</row>' % TITLE_ROW, sheet, re.S)
    if not row:
        return None
    for attrs, body in re.findall(r"<c ([^>]*?)(?:/>|>(.*?)</c>)", row.group(1), re.S):
        ref = re.search(r'r="([A-Z]+)\d+"', attrs).group(1)
        text = None
        if 't="s"' in attrs:
            v = re.search(r"<v>(\d+)</v>", body or "")
            text = strings[int(v.group(1))] if v else None
        elif 't="inlineStr"' in attrs or 't="str"' in attrs:
            text = "".join(re.findall(r"<t[^>]*>(.*?)</t>", body or "", re.S)) or None
        if text is not None and text.strip() == escape(title):
            return ref
    return None


def main():
    if len(sys.argv) not in (3, 4):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    path, title = sys.argv[1], sys.argv[2]
    expected = sys.argv[3] if len(sys.argv) == 4 else None
    work = tempfile.mkdtemp(prefix="sheet-sum-")
    try:
        with zipfile.ZipFile(path) as z:
            sheet = z.read(SHEET).decode("utf-8")
            col = title_column(sheet, shared_strings(z), title)
            if not col:
                print("sheet-sum: no column titled %s in row %d" % (title, TITLE_ROW), file=sys.stderr)
                return 2
            last = max(int(r) for r in re.findall(r'<row r="(\d+)"', sheet))
            if last < FIRST_DATA_ROW:
                print("sheet-sum: no data rows", file=sys.stderr)
                return 2
            at = last + 2
            cell = '<row r="%d"><c r="%s%d"><f>SUM(%s%d:%s%d)</f></c></row>' % (
                at, col, at, col, FIRST_DATA_ROW, col, last)
            sheet = sheet.replace("</sheetData>", cell + "</sheetData>", 1)
            sheet = re.sub(r'<dimension ref="[^"]*"/>', "", sheet, count=1)
            summed = os.path.join(work, "summed.xlsx")
            with zipfile.ZipFile(summed, "w", zipfile.ZIP_DEFLATED) as out:
                for item in z.infolist():
                    data = sheet.encode("utf-8") if item.filename == SHEET else z.read(item.filename)
                    out.writestr(item, data)
        profile = os.path.join(work, "profile")
        os.makedirs(os.path.join(profile, "user"))
        with open(os.path.join(profile, "user", "registrymodifications.xcu"), "w") as f:
            f.write(RECALC)
        run = subprocess.run(
            ["soffice", "-env:UserInstallation=file://" + profile, "--headless", "--norestore",
             "--convert-to", "csv:Text - txt - csv (StarCalc):44,34,76", "--outdir", work, summed],
            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, timeout=300)
        converted = os.path.join(work, "summed.csv")
        if run.returncode != 0 or not os.path.exists(converted):
            print("sheet-sum: LibreOffice did not convert the sheet:\n" + run.stdout, file=sys.stderr)
            return 2
        with open(converted, encoding="utf-8") as f:
            rows = list(csv.reader(f))
        value = rows[at - 1][column_number(col) - 1] if len(rows) >= at else ""
        figure = value.replace(",", "").strip()
        print("%s: SUM(%s%d:%s%d) of %s = %s" % (os.path.basename(path), col, FIRST_DATA_ROW, col, last,
                                                 title, figure or "(empty)"))
        if expected is None:
            return 0
        try:
            same = abs(float(figure) - float(expected.replace(",", ""))) < 0.005
        except ValueError:
            same = False
        if not same:
            print("sheet-sum: LibreOffice sums %s, the grid says %s" % (figure or "(empty)", expected),
                  file=sys.stderr)
            return 1
        return 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
