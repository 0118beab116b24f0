#!/usr/bin/env python3
"""Checks the sample reports with readers nobody here wrote.

Usage: check_reports.py KIND SAMPLE_DIR
KIND is csv, table, text, zip, calc or pdf. The samples and manifest.json
come from report_sample_files. Exit status 77 means a reader is missing.
"""

import csv
import io
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import zipfile

SKIP = 77
failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


def need(*programs):
    for program in programs:
        if shutil.which(program) is None:
            print(f"SKIP: {program} is not installed")
            sys.exit(SKIP)


def amount(value, comma):
    text = "%.2f" % value
    return text.replace(".", ",") if comma else text


# Labels every language words differently from English.
DISTINCT_LABELS = ("Hours", "Amount", "Hourly rate", "Created", "Work Report", "WORK REPORT", "Per person",
                   "Comment", "Duration", "Time budget")


def samples(directory, kind):
    with open(os.path.join(directory, "manifest.json"), encoding="utf-8") as f:
        entries = [e for e in json.load(f) if e["kind"] == kind]
    if not entries:
        failures.append(f"no {kind} samples in the manifest")
    for entry in entries:
        if entry["language"] != "en":
            same = [key for key in DISTINCT_LABELS if entry["labels"][key] == key]
            check(not same, f"{entry['file']}: labels left in English: {same}")
    return entries


def run(command, **kwargs):
    return subprocess.run(command, capture_output=True, text=True, **kwargs)


# ---------------------------------------------------------------- CSV

def check_csv(directory):
    for entry in samples(directory, "csv"):
        name, report, labels = entry["file"], entry["report"], entry["labels"]
        comma = report["decimalComma"]
        raw = open(os.path.join(directory, name), "rb").read()
        check(raw.startswith(b"\xef\xbb\xbf"), f"{name}: no byte-order mark")
        check(raw.endswith(b";\r\n" if comma else b",\r\n"), f"{name}: Total line does not end with S CR LF")
        text = raw.decode("utf-8-sig")
        records = list(csv.reader(io.StringIO(text, newline=""), delimiter=";" if comma else ","))
        cur = report["sheetCurrency"]
        heading = [labels[k] for k in ("Date", "Project", "Person", "Start", "End", "Duration", "Hours")]
        heading += [f"{labels['Rate']} ({cur}/h)", f"{labels['Amount']} ({cur})", labels["Comment"]]
        check(records[0] == heading, f"{name}: heading {records[0]}")
        rate = amount(report["hourlyRate"], comma)
        expected = [[r["date"], report["projectName"], r["person"], r["startText"], r["endText"],
                     r["durationText"], amount(r["hours"], comma), rate, amount(r["amount"], comma), r["comment"]]
                    for r in report["rows"]]
        expected.append([labels["Total"], report["projectName"], "", "", "", report["totalDuration"],
                         amount(report["totalHours"], comma), rate, amount(report["totalAmount"], comma), ""])
        check(records[1:] == expected, f"{name}: fields differ:\n{records[1:]}\n{expected}")


# ---------------------------------------------------------------- clipboard table

def flatten(text):
    return re.sub(r"[\t\n\r]", " ", text)


def check_table(directory):
    for entry in samples(directory, "table"):
        name, report, labels = entry["file"], entry["report"], entry["labels"]
        comma = report["decimalComma"]
        text = open(os.path.join(directory, name), encoding="utf-8", newline="").read()
        lines = text.split("\n")
        check(lines[-1] == "", f"{name}: last line lacks LF")
        lines = lines[:-1]
        for line in lines:
            check(line.count("\t") == 7, f"{name}: not eight fields: {line!r}")
        header = [labels[k] for k in ("Date", "Person", "Start", "End", "Duration", "Hours")]
        header += [f"{labels['Amount']} ({report['sheetCurrency']})", labels["Comment"]]
        expected = [header]
        expected += [[r["date"], flatten(r["person"]), r["startText"], r["endText"], r["durationText"],
                      amount(r["hours"], comma), amount(r["amount"], comma), flatten(r["comment"])]
                     for r in report["rows"]]
        expected.append([labels["Total"], "", "", "", report["totalDuration"], amount(report["totalHours"], comma),
                         amount(report["totalAmount"], comma), ""])
        check([line.split("\t") for line in lines] == expected, f"{name}: fields differ")


# ---------------------------------------------------------------- plain-text report

def check_text(directory):
    for entry in samples(directory, "text"):
        name, report, labels = entry["file"], entry["report"], entry["labels"]
        comma = report["decimalComma"]
        lines = open(os.path.join(directory, name), encoding="utf-8").read().split("\n")
        check(lines[0] == labels["WORK REPORT"], f"{name}: title {lines[0]!r}")
        for index, key in ((1, "Project"), (2, "Hourly rate"), (3, "Created")):
            label = labels[key] + ":"
            check(lines[index].startswith(label), f"{name}: label line {lines[index]!r}")
            # Python counts code points, as the report's columns do.
            width = max(14, len(label) + 1)
            check(lines[index][len(label):width].strip() == "" and lines[index][width:width + 1] != " ",
                  f"{name}: value not at code point {width}: {lines[index]!r}")
        check(len(lines[5]) == 70, f"{name}: header is {len(lines[5])} code points")
        check(lines[6] == "-" * 70, f"{name}: rule")
        at = 7
        for row in report["rows"]:
            line = lines[at]
            check(line.startswith(row["date"]) and line[12:12 + len(row["person"])] == row["person"],
                  f"{name}: row {line!r}")
            check(len(line) == 70 and line.endswith(amount(row["amount"], comma)), f"{name}: row width {line!r}")
            at += 1
            if row["comment"]:
                check(lines[at] == " " * 12 + row["comment"], f"{name}: comment {lines[at]!r}")
                at += 1
        check(lines[at] == "-" * 70, f"{name}: closing rule")
        total = lines[at + 1]
        check(total.startswith(labels["Total"]) and len(total) == 70 and
              total.endswith(amount(report["totalAmount"], comma) + " " + report["reportCurrency"]),
              f"{name}: total {total!r}")
        for offset, person in enumerate(report["persons"]):
            line = lines[at + 2 + offset]
            check(line == "  " + person["name"].ljust(38) + (amount(person["hours"], comma) + " h").rjust(18),
                  f"{name}: person {line!r}")


# ---------------------------------------------------------------- XLSX as a ZIP archive

PARTS = [("[Content_Types].xml", 680), ("_rels/.rels", 296), ("xl/workbook.xml", 286),
         ("xl/_rels/workbook.xml.rels", 424), ("xl/worksheets/sheet1.xml", None), ("xl/styles.xml", 1004)]


def check_zip(directory):
    need("unzip")
    for entry in samples(directory, "xlsx"):
        name = entry["file"]
        path = os.path.join(directory, name)
        result = run(["unzip", "-t", path])
        check(result.returncode == 0 and "No errors detected" in result.stdout, f"{name}: unzip -t\n{result.stdout}")
        with zipfile.ZipFile(path) as archive:
            check(archive.testzip() is None, f"{name}: zipfile found a bad CRC")
            infos = archive.infolist()
            check([i.filename for i in infos] == [p for p, _ in PARTS], f"{name}: members {archive.namelist()}")
            for info, (_, size) in zip(infos, PARTS):
                check(info.compress_type == zipfile.ZIP_STORED, f"{name}: {info.filename} compressed")
                check(info.date_time == (1980, 1, 1, 0, 0, 0), f"{name}: {info.filename} date {info.date_time}")
                check(info.flag_bits & 0x800, f"{name}: {info.filename} lacks the UTF-8 flag")
                if size is not None:
                    check(info.file_size == size, f"{name}: {info.filename} is {info.file_size} bytes")
            sheet = archive.read("xl/worksheets/sheet1.xml")
            check(len(sheet) > 450 and sheet[450 - 11:450] == b"<sheetData>", f"{name}: sheet head")


# ---------------------------------------------------------------- XLSX in LibreOffice

# Calc keeps cached formula results of OOXML files unless told otherwise;
# this profile makes it recalculate every formula on load.
RECALC_PROFILE = """<?xml version="1.0" encoding="UTF-8"?>
<oor:items xmlns:oor="http://openoffice.org/2001/registry" xmlns:xs="http://www.w3.org/2001/XMLSchema"
 xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
<item oor:path="/org.openoffice.Office.Calc/Formula/Load"><prop oor:name="OOXMLRecalcMode" oor:op="fuse"><value>0</value></prop></item>
<item oor:path="/org.openoffice.Office.Calc/Formula/Load"><prop oor:name="ODFRecalcMode" oor:op="fuse"><value>0</value></prop></item>
</oor:items>
"""


def number(text):
    return float(text.replace(",", "."))


def near(a, b):
    return abs(a - b) < 0.0051


def check_calc_sheet(name, rows, report, labels, rate):
    n = len(report["rows"])
    check(rows[0][:2] == [labels["Project"], report["projectName"]], f"{name}: row 1 {rows[0][:2]}")
    check(rows[1][0] == labels["Hourly rate"] and near(number(rows[1][1]), rate), f"{name}: row 2 {rows[1][:3]}")
    check(rows[1][2] == report["sheetCurrency"], f"{name}: C2 {rows[1][2]!r}")
    check(rows[2][:2] == [labels["Created"], report["created"]], f"{name}: row 3 {rows[2][:2]}")
    check(all(cell == "" for cell in rows[3]), f"{name}: row 4 not empty")
    check(rows[4][6] == f"{labels['Amount']} ({report['sheetCurrency']})", f"{name}: heading {rows[4]}")
    sum_hours = sum_amount = 0.0
    for index, row in enumerate(report["rows"]):
        cells = rows[5 + index]
        check(cells[:5] == [row["date"], row["person"], row["startText"], row["endText"], row["durationText"]],
              f"{name}: row {6 + index} texts {cells[:5]}")
        check(cells[7] == row["comment"], f"{name}: row {6 + index} comment {cells[7]!r}")
        check(near(number(cells[5]), row["hours"]), f"{name}: F{6 + index} {cells[5]}")
        check(near(number(cells[6]), row["hours"] * rate), f"{name}: G{6 + index} {cells[6]} at rate {rate}")
        sum_hours += row["hours"]
        sum_amount += row["hours"] * rate
    total = rows[5 + n]
    check(total[0] == labels["Total"] and total[4] == report["totalDuration"], f"{name}: total row {total}")
    check(near(number(total[5]), sum_hours), f"{name}: total hours {total[5]}")
    check(near(number(total[6]), sum_amount), f"{name}: total amount {total[6]} at rate {rate}")
    if rate == report["hourlyRate"]:
        check(near(number(total[5]), report["totalHours"]) and near(number(total[6]), report["totalAmount"]),
              f"{name}: totals differ from the record")
    for index, person in enumerate(report["persons"]):
        cells = rows[7 + n + index]
        check(cells[0] == person["name"] and near(number(cells[5]), person["hours"]) and
              near(number(cells[6]), person["hours"] * rate), f"{name}: person row {cells}")


def check_calc(directory):
    need("soffice")
    import openpyxl  # Debian's python3-openpyxl

    entries = samples(directory, "xlsx")
    work = tempfile.mkdtemp(prefix="korvane-calc-")
    try:
        profile = os.path.join(work, "profile")
        os.makedirs(os.path.join(profile, "user"))
        with open(os.path.join(profile, "user", "registrymodifications.xcu"), "w") as f:
            f.write(RECALC_PROFILE)
        books = []
        new_rate = 80.0
        for entry in entries:
            source = os.path.join(directory, entry["file"])
            stem = os.path.splitext(entry["file"])[0]
            books.append((os.path.join(work, stem + ".xlsx"), entry, entry["report"]["hourlyRate"]))
            shutil.copy(source, books[-1][0])
            # The rate cell edited by another program: every amount must follow.
            workbook = openpyxl.load_workbook(source)
            sheet = workbook.active
            check(sheet.title == "Work log", f"{entry['file']}: sheet {sheet.title!r}")
            check(sheet["B2"].value == entry["report"]["hourlyRate"], f"{entry['file']}: B2 {sheet['B2'].value}")
            n = len(entry["report"]["rows"])
            if n:
                check(sheet[f"G{6 + n}"].value == f"=SUM(G6:G{5 + n})", f"{entry['file']}: total formula")
            sheet["B2"] = new_rate
            changed = os.path.join(work, stem + "_rate.xlsx")
            workbook.save(changed)
            books.append((changed, entry, new_rate))
        outdir = os.path.join(work, "csv")
        environment = dict(os.environ, LC_ALL="C.UTF-8", LANG="C.UTF-8", HOME=work)
        result = run(["soffice", f"-env:UserInstallation=file://{profile}", "--headless", "--norestore",
                      "--convert-to", "csv:Text - txt - csv (StarCalc):44,34,76,1", "--outdir", outdir]
                     + [path for path, _, _ in books], env=environment, timeout=600)
        check(result.returncode == 0, f"soffice failed: {result.stdout}\n{result.stderr}")
        for path, entry, rate in books:
            converted = os.path.join(outdir, os.path.splitext(os.path.basename(path))[0] + ".csv")
            if not os.path.exists(converted):
                failures.append(f"{os.path.basename(path)}: LibreOffice wrote no CSV\n{result.stderr}")
                continue
            with open(converted, encoding="utf-8", newline="") as f:
                rows = [row + [""] * (8 - len(row)) for row in csv.reader(f)]
            check_calc_sheet(os.path.basename(path), rows, entry["report"], entry["labels"], rate)
    finally:
        shutil.rmtree(work, ignore_errors=True)


# ---------------------------------------------------------------- PDF

def cut(text, limit):
    return text if len(text) <= limit else text[:limit] + "..."


def page_plan(report):
    """The page each part lands on: rows, the total line, the heading and each person."""
    y = 750 - 16 * (4 if report["budgetHours"] > 0 else 3) - 18 - 22
    page, rows = 1, []
    for row in report["rows"]:
        if y < 110:
            page, y = page + 1, 768
        rows.append(page)
        y -= 32 if row["comment"] else 20
    if y - 6 < 92:
        page, y = page + 1, 768
    total = page
    y -= 6
    persons, heading = [], page
    if report["persons"]:
        y -= 28
        if y - 16 < 92:
            page, y = page + 1, 768
        heading = page
        y -= 16
        for _ in report["persons"]:
            if y < 92:
                page, y = page + 1, 768
            persons.append(page)
            y -= 14
    return rows, total, heading, persons, page


def has_line(text, parts):
    pattern = r"\s+".join(re.escape(p) for p in parts)
    return re.search(pattern, text) is not None


def check_pdf(directory):
    need("qpdf", "pdftotext", "pdfinfo", "pdfimages")
    for entry in samples(directory, "pdf"):
        name, report, labels = entry["file"], entry["report"], entry["labels"]
        path = os.path.join(directory, name)
        comma, currency = report["decimalComma"], report["reportCurrency"]
        result = run(["qpdf", "--check", path])
        check(result.returncode == 0, f"{name}: qpdf --check\n{result.stdout}{result.stderr}")
        info = run(["pdfinfo", path]).stdout
        pages = int(re.search(r"^Pages:\s+(\d+)", info, re.M).group(1))
        check("595 x 842 pts (A4)" in info, f"{name}: not A4")
        rows, total_page, heading_page, person_pages, page_count = page_plan(report)
        check(pages == page_count, f"{name}: {pages} pages, expected {page_count}")
        text = [run(["pdftotext", "-layout", "-enc", "UTF-8", "-f", str(k), "-l", str(k), path, "-"]).stdout
                for k in range(1, pages + 1)]
        for k, page in enumerate(text, start=1):
            check(report["footer"] in page, f"{name}: page {k} lacks the footer")
            check(has_line(page, [labels["Date"], labels["Person"], labels["Start"], labels["End"],
                                  labels["Duration"], labels["Hours"], f"{labels['Amount']} ({currency})"]),
                  f"{name}: page {k} lacks the table header")
            check((labels["Work Report"] in page) == (k == 1), f"{name}: title on page {k}")
        first = text[0]
        check(has_line(first, [labels["Project"], report["projectName"] or "-"]), f"{name}: project fact")
        check(has_line(first, [labels["Hourly rate"], f"{amount(report['hourlyRate'], comma)} {currency} / h"]),
              f"{name}: rate fact")
        check(has_line(first, [labels["Created"], report["created"]]), f"{name}: created fact")
        budget = has_line(first, [labels["Time budget"], amount(report["budgetHours"], comma) + " h"])
        check(budget == (report["budgetHours"] > 0), f"{name}: time budget fact shown {budget}")
        position = [0] * (pages + 1)
        for row, k in zip(report["rows"], rows):
            parts = [row["date"], cut(row["person"], 18), row["startText"], row["endText"], row["durationText"],
                     amount(row["hours"], comma), amount(row["amount"], comma)]
            match = re.compile(r"\s+".join(re.escape(p) for p in parts)).search(text[k - 1], position[k])
            check(match is not None, f"{name}: row {parts} not in order on page {k}")
            if match:
                position[k] = match.end()
            if row["comment"]:
                check(cut(row["comment"], 85) in text[k - 1], f"{name}: comment {row['comment']!r} not on page {k}")
        check(has_line(text[total_page - 1], [labels["Total"], report["totalDuration"],
                                              amount(report["totalHours"], comma),
                                              f"{amount(report['totalAmount'], comma)} {currency}"]),
              f"{name}: total line not on page {total_page}")
        if report["persons"]:
            check(labels["Per person"] in text[heading_page - 1], f"{name}: per-person heading not on page {heading_page}")
        for person, k in zip(report["persons"], person_pages):
            check(has_line(text[k - 1], [person["name"], amount(person["hours"], comma) + " h",
                                         f"{amount(person['hours'] * report['hourlyRate'], comma)} {currency}"]),
                  f"{name}: person {person['name']} not on page {k}")
        images = run(["pdfimages", "-list", path]).stdout.splitlines()[2:]
        if report["logoWidth"] > 0:
            check(len(images) == 1, f"{name}: {len(images)} images")
            if images:
                fields = images[0].split()
                check(fields[2:8] == ["image", str(report["logoWidth"]), str(report["logoHeight"]), "rgb", "3", "8"],
                      f"{name}: logo listed as {fields}")
        else:
            check(not images, f"{name}: unexpected image")


CHECKS = {"csv": check_csv, "table": check_table, "text": check_text, "zip": check_zip, "calc": check_calc,
          "pdf": check_pdf}

if __name__ == "__main__":
    if len(sys.argv) != 3 or sys.argv[1] not in CHECKS:
        print(__doc__)
        sys.exit(2)
    CHECKS[sys.argv[1]](sys.argv[2])
    for failure in failures:
        print("FAIL:", failure)
    print(f"{sys.argv[1]}: {len(failures)} failures")
    sys.exit(1 if failures else 0)
