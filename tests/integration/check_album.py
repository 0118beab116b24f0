#!/usr/bin/env python3
"""Album tables shared by separate processes, and read by LibreOffice.

Usage: check_album.py KIND ALBUM_TOOL
KIND is processes, kill, calc, hostile or sums. Exit status 77 means a reader is missing.
"""

import csv
import io
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SKIP = 77
failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


# The tool runs without HOME, so no language file overrides its English, and
# with the dates of UTC, as LibreOffice below.
TOOL_ENV = {k: v for k, v in os.environ.items() if k != "HOME"}
TOOL_ENV.update(TZ="UTC", LC_ALL="C.UTF-8", LANG="C.UTF-8")


def tool(*args, **kwargs):
    return subprocess.run([TOOL, *args], capture_output=True, text=True, env=TOOL_ENV, timeout=120, **kwargs)


def songs(table):
    """The song rows of a table as {id: (title, updated, base, extra, log)}."""
    result = tool("dump", table)
    if result.returncode != 0:
        return None
    rows = {}
    for line in result.stdout.split("\n")[1:]:
        if line:
            fields = line.split("\t")
            rows[fields[1]] = tuple(fields[2:])
    return rows


def logged_seconds(log_field):
    """The counted seconds of an escaped work-log field, as the album sums them."""
    total = 0.0
    for line in log_field.split("\\n"):
        parts = line.split("\\t")
        if parts[0] == "E" and len(parts) >= 8 and parts[5] != "1":
            length = float(parts[4]) - float(parts[3])
            if length >= 1:
                total += length
    return total


# ---------------------------------------------------------------- processes

def check_processes(work):
    """Two instances in two processes link one album and count at once."""
    table = os.path.join(work, "Album.xlsx")
    first = subprocess.Popen([TOOL, "song", table, "new", "First song", "9"], stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE, text=True, env=TOOL_ENV)
    deadline = time.time() + 30
    while not os.path.exists(table) and time.time() < deadline:
        time.sleep(0.05)
    second = subprocess.Popen([TOOL, "song", table, "add", "Second song", "7"], stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, text=True, env=TOOL_ENV)
    totals = {}
    for name, process in (("First song", first), ("Second song", second)):
        out, err = process.communicate(timeout=120)
        check(process.returncode == 0, f"{name}: exit {process.returncode}: {err}")
        for line in out.splitlines():
            if line.startswith("TOTAL "):
                totals[name] = float(line.split()[1])
    rows = songs(table)
    check(rows is not None, "the table is not readable")
    if rows is None:
        return
    by_title = {row[0]: row for row in rows.values()}
    check(sorted(by_title) == ["First song", "Second song"], f"songs in the table: {sorted(by_title)}")
    for name, expected in totals.items():
        if name in by_title:
            seconds = logged_seconds(by_title[name][4])
            check(abs(seconds - expected) < 0.01 and expected > 5,
                  f"{name}: {seconds} s in the table, {expected} s counted")
    check(len(totals) == 2, f"totals reported: {totals}")
    leftovers = [f for f in os.listdir(work) if f.endswith(".tmp")]
    check(not leftovers, f"temporary files left: {leftovers}")


# ---------------------------------------------------------------- kill

def check_kill(work):
    """SIGKILL at random moments of a writer leaves a table that reads back
    with every song."""
    table = os.path.join(work, "Album.xlsx")
    result = tool("song", table, "new", "Keeper", "0.5")
    check(result.returncode == 0, f"first song: {result.stderr}")
    before = songs(table)
    keeper = [key for key, row in (before or {}).items() if row[0] == "Keeper"]
    check(len(keeper) == 1, f"the first song is not in the table: {before}")
    random.seed(20260101)
    for round_number in range(25):
        churn = subprocess.Popen([TOOL, "churn", table], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                 text=True, env=TOOL_ENV)
        ready = churn.stdout.readline().strip() == "ready"
        if ready:
            time.sleep(random.uniform(0.0, 0.4))
        churn.send_signal(signal.SIGKILL)
        churn.wait()
        check(ready, f"round {round_number}: the writer did not start: {churn.stderr.read()}")
        rows = songs(table)
        check(rows is not None, f"round {round_number}: the table is not readable after SIGKILL")
        if rows is None:
            return
        check(keeper and keeper[0] in rows and rows[keeper[0]] == before[keeper[0]],
              f"round {round_number}: the first song changed or went missing")
        # Every killed writer had linked its own song before it started.
        check(len(rows) == round_number + 2, f"round {round_number}: {len(rows)} songs in the table")


# ---------------------------------------------------------------- calc

RECALC_PROFILE = """<?xml version="1.0" encoding="UTF-8"?>
<oor:items xmlns:oor="http://openoffice.org/2001/registry" xmlns:xs="http://www.w3.org/2001/XMLSchema" \
xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
<item oor:path="/org.openoffice.Office.Calc/Formula/Load"><prop oor:name="OOXMLRecalcMode" oor:op="fuse">\
<value>0</value></prop></item>
</oor:items>
"""


def need_soffice():
    if shutil.which("soffice") is None:
        print("SKIP: soffice is not installed")
        sys.exit(SKIP)


def sample_table(work, kind, name):
    """A table of the tool's sample songs of that kind, dated 2026-01-02."""
    table = os.path.join(work, name)
    result = tool(kind, table, "1767312000")
    check(result.returncode == 0, f"{kind}: {result.stderr}")
    return table


def csv_rows(text):
    """CSV rows without trailing empty fields, empty rows kept."""
    rows = []
    for row in csv.reader(io.StringIO(text, newline="")):
        while row and row[-1] == "":
            row.pop()
        rows.append(row)
    while rows and not rows[-1]:
        rows.pop()
    return rows


def soffice(profile, work, target, outdir, *files):
    environment = dict(os.environ, LC_ALL="C.UTF-8", LANG="C.UTF-8", TZ="UTC", HOME=work)
    return subprocess.run(["soffice", f"-env:UserInstallation=file://{profile}", "--headless", "--norestore",
                           "--convert-to", target, "--outdir", outdir, *files],
                          capture_output=True, text=True, env=environment, timeout=600)


def check_calc(work):
    need_soffice()
    as_of = "1767312000"
    table = os.path.join(work, "Sample.xlsx")
    result = tool("sample", table, as_of)
    check(result.returncode == 0, f"sample: {result.stderr}")
    ours = tool("csv", table, as_of)
    check(ours.returncode == 0, f"csv: {ours.stderr}")
    check(ours.stdout.startswith("\ufeff"), "our CSV has no byte-order mark")

    profile = os.path.join(work, "profile")
    os.makedirs(os.path.join(profile, "user"))
    with open(os.path.join(profile, "user", "registrymodifications.xcu"), "w") as f:
        f.write(RECALC_PROFILE)

    # The first sheet as LibreOffice shows it, cell by cell, against our CSV.
    outdir = os.path.join(work, "csv")
    result = soffice(profile, work, "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,true", outdir, table)
    converted = os.path.join(outdir, "Sample.csv")
    check(os.path.exists(converted), f"LibreOffice wrote no CSV: {result.stdout} {result.stderr}")
    if os.path.exists(converted):
        with open(converted, encoding="utf-8", newline="") as f:
            theirs = csv_rows(f.read())
        mine = csv_rows(ours.stdout.lstrip("\ufeff"))
        check(theirs == mine, f"LibreOffice shows\n{theirs}\nwe wrote\n{mine}")
        # Values worked out by hand from the sample songs.
        check(mine[:2] == [["Album", "Sample"], ["As of", "2026-01-02"]], f"head: {mine[:2]}")
        check([row[0] for row in mine[4:8]] == ["", "Intro \u201cLive\u201d", "track 2 & <more>", "Track 10"],
              f"song order: {[row[:1] for row in mine[4:8]]}")
        check(mine[5][1:5] == ["07:00:00", "30", "2026-01-01", "2026-01-30"], f"Intro: {mine[5]}")
        check(mine[8] == ["Total", "10:22:01"], f"total: {mine[8]}")

    # Saved again by LibreOffice (compressed, shared strings, its own part
    # names): every song comes back unchanged, and our writer can add to it.
    resaved_dir = os.path.join(work, "resaved")
    result = soffice(profile, work, "xlsx:Calc MS Excel 2007 XML", resaved_dir, table)
    resaved = os.path.join(resaved_dir, "Sample.xlsx")
    check(os.path.exists(resaved), f"LibreOffice wrote no workbook: {result.stdout} {result.stderr}")
    if not os.path.exists(resaved):
        return
    original_rows = songs(table)
    resaved_rows = songs(resaved)
    check(resaved_rows is not None, "the table saved by LibreOffice is not recognised")
    check(resaved_rows == original_rows, "the songs changed on the way through LibreOffice")
    again = tool("csv", resaved, as_of)
    check(again.stdout == ours.stdout, "the CSV of the resaved table differs")
    result = tool("song", resaved, "add", "Added later", "1.5")
    check(result.returncode == 0, f"adding to the resaved table: {result.stderr}")
    after = songs(resaved) or {}
    check(len(after) == len(original_rows or {}) + 1 and all(after.get(k) == v for k, v in original_rows.items()),
          "adding a song to the resaved table changed the others")

    # Titles and comments that look like the format's "_xHHHH_" escapes: our
    # writer escapes them, so LibreOffice shows them as they are and writes
    # them back in a form our reader decodes to the same text.
    escapes = os.path.join(work, "escapes", "Sample.xlsx")
    os.makedirs(os.path.dirname(escapes))
    result = tool("escapes", escapes, as_of)
    check(result.returncode == 0, f"escapes: {result.stderr}")
    result = soffice(profile, work, "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,true", outdir, escapes)
    if os.path.exists(converted):
        with open(converted, encoding="utf-8", newline="") as f:
            shown = [row[0] for row in csv_rows(f.read())[4:8]]
        check(shown == ["__x0042__", "Letter _x0041_", "Line_x000D_break", "Take_x0041_"],
              f"LibreOffice shows the titles {shown}")
    escapes_dir = os.path.join(work, "escapes-resaved")
    result = soffice(profile, work, "xlsx:Calc MS Excel 2007 XML", escapes_dir, escapes)
    escapes_resaved = os.path.join(escapes_dir, "Sample.xlsx")
    check(os.path.exists(escapes_resaved), f"LibreOffice wrote no workbook: {result.stdout} {result.stderr}")
    written = songs(escapes)
    check(written is not None and len(written) == 4, f"our reader finds {written}")
    check(written is not None and written.get("00000000000000c4", ("",))[0] == "Take_x0041_",
          f"our reader finds {written}")
    check(songs(escapes_resaved) == written,
          f"the escape-like texts changed on the way through LibreOffice:\n{songs(escapes_resaved)}\n{written}")


def every_sheet(work, table):
    """The sheets of a table as LibreOffice shows them, {name: CSV rows}."""
    profile = os.path.join(work, "profile")
    os.makedirs(os.path.join(profile, "user"))
    outdir = os.path.join(work, "csv")
    # The twelfth option, -1, writes every sheet to a file of its own.
    result = soffice(profile, work, "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,true,false,false,-1",
                     outdir, table)
    stem = os.path.splitext(os.path.basename(table))[0]
    sheets = {}
    for name in os.listdir(outdir) if os.path.isdir(outdir) else []:
        with open(os.path.join(outdir, name), encoding="utf-8", newline="") as f:
            sheets[name[len(stem) + 1:-len(".csv")]] = csv_rows(f.read())
    check(sorted(sheets) == ["Album", "Work log", "korvane"],
          f"LibreOffice wrote {sorted(sheets)}: {result.stdout} {result.stderr}")
    return sheets


def check_hostile(work):
    """Texts that are no valid XML as they stand (a Latin-1 title, a cut UTF-8
    sequence, U+FFFF, control bytes): LibreOffice reads every row of every
    sheet, with U+FFFD in place of the broken bytes."""
    need_soffice()
    table = sample_table(work, "hostile", "Hostile.xlsx")
    rows = songs(table)
    check(rows is not None and len(rows) == 3, f"our reader finds {rows}")

    sheets = every_sheet(work, table)
    bad = "\ufffd"
    day = ["01:00:00", "1", "2026-01-01", "2026-01-01", "2026-01-01 20:40"]
    expected_summary = [["Album", "Sample"], ["As of", "2026-01-02"], [],
                        ["Song", "Working time", "Days", "First day", "Last day", "Changed"],
                        ["Caf" + bad] + day, ["Cut " + bad] + day, ["Zulu"] + day, ["Total", "03:00:00"]]
    check(sheets.get("Album") == expected_summary, f"album sheet:\n{sheets.get('Album')}")
    entry = ["2026-01-01", "10:00", "11:00", "01:00:00"]
    expected_log = [["Song", "Date", "Person", "Start", "End", "Duration", "Comment"],
                    ["Caf" + bad, entry[0], "Ann"] + entry[1:] + ["U+FFFF  here"],
                    ["Cut " + bad, entry[0], "Bea"] + entry[1:] + ["bell"],
                    ["Zulu", entry[0], "Zo\u00eb"] + entry[1:] + ["last"]]
    check(sheets.get("Work log") == expected_log, f"work log sheet:\n{sheets.get('Work log')}")
    check(len(sheets.get("korvane", [])) == 4, f"data sheet:\n{sheets.get('korvane')}")


def duration_seconds(text):
    hours, minutes, seconds = (int(part) for part in text.split(":"))
    return hours * 3600 + minutes * 60 + seconds


def check_sums(work):
    """Entries with fractions of a second: as LibreOffice shows the table,
    every song's Work log durations and its time recorded before the work
    log add up to its working time on the Album sheet."""
    need_soffice()
    sheets = every_sheet(work, sample_table(work, "fractions", "Fractions.xlsx"))
    working = {}
    added = {}
    section = None
    for row in sheets.get("Album", [])[3:]:
        title = row[0] if row else ""
        if title == "Song":
            section = working
        elif title == "Total":
            section = None
        elif title == "Time recorded before the work log":
            section = added
        elif section is not None and len(row) > 1:
            section[title] = duration_seconds(row[1])
    for row in sheets.get("Work log", [])[1:]:
        added[row[0]] = added.get(row[0], 0) + duration_seconds(row[5])
    expected = {"Many takes": 1820, "Before the log": 6602, "Nearly whole": 64, "Long nights": 10799,
                "Too short to count": 0}
    check(working == expected, f"working times on the Album sheet: {working}")
    check(added == {title: seconds for title, seconds in working.items() if seconds},
          f"Work log durations and time before the log: {added}, working times: {working}")


def main():
    global TOOL
    kind, TOOL = sys.argv[1], sys.argv[2]
    work = tempfile.mkdtemp(prefix="korvane-album-")
    try:
        {"processes": check_processes, "kill": check_kill, "calc": check_calc, "hostile": check_hostile,
         "sums": check_sums}[kind](work)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
