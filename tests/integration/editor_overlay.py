#!/usr/bin/python3
"""The overlay panel of the deliverables, driven like a user would under X.

    editor_overlay.py clap SESSION_HOST PLUGIN.clap WORK_DIR REFERENCE_DIR
    editor_overlay.py lv2 LV2_BUNDLE_DIR WORK_DIR REFERENCE_DIR

CLAP: opens the editor in the project's session host with prepared projects, presses
through the tabs, the language list, the work log and the export menu with
xdotool, compares screenshots of every page in English and German with the
reference images, reads copies back with xclip and exports through the file
dialog (a stand-in portal on a private session bus answers it). With
KORVANE_UPDATE_REFERENCES=1 the screenshots replace the reference images
instead.

    editor_overlay.py paste SESSION_HOST PLUGIN.clap WORK_DIR REFERENCE_DIR CLIPBOARD_OWNER

PASTE: pastes into every kind of text field what clipboard owners on the
test's X server offer (text, an incremental transfer, nothing: no owner, one
that refuses, one that goes away, a text beyond the field's limit, the
editor's own copy) in both orders, and checks what Enter saves.

LV2: opens the editor in jalv on JACK's dummy driver and checks the WORK LOG
page, a copy and an export of the (empty) project the same way.

Runs on an Xvfb of its own: windows of other tests on a shared display would
cover the editor or take its clicks.
"""
import json
import os
import shutil
import signal
import subprocess
import sys
import time
import zipfile

MODE = sys.argv[1]
if MODE in ("clap", "paste"):
    SESSION_HOST, PLUGIN, WORK, REFERENCES = sys.argv[2:6]
    CLIPBOARD_OWNER = sys.argv[6] if MODE == "paste" else None
else:
    BUNDLES, WORK, REFERENCES = sys.argv[2:5]
UPDATE = os.environ.get("KORVANE_UPDATE_REFERENCES") == "1"
# Pixels that may differ from a reference, for anti-aliasing noise only.
ALLOWED_DIFFERENCE = 40

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAILED: " + what, flush=True)


def run(*command, **options):
    return subprocess.run(command, check=True, capture_output=True, text=True, **options).stdout


# --- Projects -------------------------------------------------------------------------------------

# 14 Nov 2023, 09:00 UTC.
DAY = 1699952400.0


def escape_field(text):
    return text.replace("\\", "\\\\").replace("\t", "\\t").replace("\n", "\\n")


def escape_state(text):
    return text.replace("\\", "\\\\").replace("\n", "\\n").replace("\r", "\\r")


def entry_line(number, user, start, minutes, note, deleted=False):
    end = start + minutes * 60
    return "E\t%s\t%s\t%.3f\t%.3f\t%d\t%.3f\t%s\n" % (
        "a1b2c3d4-%d" % number, escape_field(user), start, end, 1 if deleted else 0, end, escape_field(note))


def state_text(entries, team="", logo="", album=""):
    log = "KORVANE-LOG\t1\n" + "".join(entries)
    lines = ["KORVANE-STATE=1", "running=0", "transport=0", "audio=0", "rate=60", "currency=0", "idle=5",
             "autoname=0", "budgethours=0", "dateformat=0", "countdown=0", "budgetunit=0", "budgetmoney=0",
             "base=0", "name=Demo Song", "customname=1", "earnings=0", "user=Ann", "team=" + escape_state(team),
             "logo=" + escape_state(logo), "zoom=0", "log=" + escape_state(log), "album=" + escape_state(album)]
    return "\n".join(lines) + "\n"


def five_entries():
    notes = ["Vocals comp", "Guitar edits", "Mix pass", "Client call", "Master"]
    users = ["Ann", "Ben", "Ann", "Cleo", "Ann"]
    entries = [entry_line(i, users[i], DAY + i * 5400, 45 + 10 * i, notes[i]) for i in range(5)]
    entries.insert(2, entry_line(10, "Ben", DAY + 2000, 20, "Wrong take", deleted=True))
    entries.insert(5, entry_line(11, "Ann", DAY + 15000, 15, "Old bounce", deleted=True))
    return entries


def album_text():
    songs = ["Intro", "track 2", "Track 10", "Ballad", "Demo Song", "Outro", "Reprise", "Single", "Bonus"]
    lines = ["ALBUMLINK 1", "/home/ann/Music/Artist - Album.xlsx", "0123456789abcdef", "Demo Song",
             "KORVANE-ALBUM 1"]
    for number, title in enumerate(songs):
        song_id = "0123456789abcdef" if title == "Demo Song" else "song%02d" % number
        lines.append("S\t%s\t%s\t1.000\t%.3f\t0.000\t" % (song_id, title, 600 + 1337 * number))
    return "\n".join(lines) + "\n"


PROJECTS = {
    "empty": state_text([]),
    "five": state_text(five_entries(), team="/home/ann/Shared/Demo.korvane", logo="/home/ann/studio-logo.png",
                       album=album_text()),
    "twenty": state_text([entry_line(i, ["Ann", "Ben"][i % 2], DAY + i * 3600, 30 + i, "Session %d" % (i + 1))
                          for i in range(20)]),
}


# --- The editor in the driver host ----------------------------------------------------------------

class Editor:
    """One editor window; `start` opens it and sets `window`."""

    def __init__(self, name, language, environment):
        self.folder = os.path.join(WORK, name)
        os.makedirs(self.folder)
        self.home = os.path.join(self.folder, "home")
        self.language_file = os.path.join(self.home, ".config/quenlit-audio/korvane-free/language.txt")
        os.makedirs(os.path.dirname(self.language_file))
        with open(self.language_file, "w") as file:
            file.write(language + "\n")
        self.env = dict(environment, HOME=self.home, TZ="UTC", LANGUAGE="en_US", USER="Ann")
        self.log = open(os.path.join(self.folder, "host.log"), "w+")
        self.processes = []
        self.window = None

    def wait_for_window(self, find):
        for _ in range(150):
            self.window = find()
            if self.window or any(process.poll() is not None for process in self.processes):
                break
            time.sleep(0.1)
        if not self.window:
            self.log.seek(0)
            raise RuntimeError("no editor window:\n" + self.log.read())
        # Absolute pointer positions: xdotool counts a child window's offset twice.
        info = run("xwininfo", "-id", self.window)
        self.origin = [int(line.split()[-1]) for line in info.splitlines()
                       if "Absolute upper-left" in line]
        time.sleep(1.5)

    def click(self, x, y, settle=0.4):
        self.move(x, y)
        run("xdotool", "click", "1")
        time.sleep(settle)

    def move(self, x, y):
        run("xdotool", "mousemove", str(self.origin[0] + x), str(self.origin[1] + y))

    def wheel(self, x, y, down, steps):
        self.move(x, y)
        run("xdotool", "click", "--repeat", str(steps), "--delay", "80", "5" if down else "4")
        time.sleep(0.4)

    def type(self, text):
        run("xdotool", "type", "--delay", "30", text)
        time.sleep(0.2)

    def key(self, name):
        run("xdotool", "key", name)
        time.sleep(0.4)

    def park(self):
        # On the canvas margin: nothing there reacts to the pointer.
        self.move(20, 455)
        time.sleep(0.4)

    def screenshot(self, name):
        path = os.path.join(self.folder, name + ".png")
        run("import", "-window", self.window, path, timeout=60)
        return path

    def expect_screen(self, name):
        self.park()
        shot = self.screenshot(name)
        reference = os.path.join(REFERENCES, name + ".png")
        if UPDATE:
            shutil.copyfile(shot, reference)
            return
        if not os.path.exists(reference):
            check(False, "no reference image " + reference)
            return
        # A loaded machine may show the frame late: look again for a while
        # before calling it a difference.
        for attempt in range(25):
            if attempt:
                time.sleep(0.2)
                shot = self.screenshot(name)
            compared = subprocess.run(["compare", "-metric", "AE", "-fuzz", "6%", reference, shot,
                                       os.path.join(self.folder, name + "-diff.png")], capture_output=True, text=True)
            try:
                differing = float(compared.stderr.split()[0])
            except (IndexError, ValueError):
                differing = float("inf")
            if differing <= ALLOWED_DIFFERENCE:
                break
        check(differing <= ALLOWED_DIFFERENCE, "%s: %s pixels differ from %s" % (name, compared.stderr.strip(),
                                                                                  reference))

    def tab_centres(self):
        """The four tab labels' middles, found in a screenshot: the labels are
        the only bright runs on the strip left of CLOSE. A loaded machine may
        take a while to show the panel after the click, so look again until
        it is there."""
        runs = []
        for _ in range(50):
            runs = self.lit_runs()
            if len(runs) == 4:
                return runs
            time.sleep(0.2)
        raise RuntimeError("found %d tab labels" % len(runs))

    def lit_runs(self):
        from PIL import Image
        image = Image.open(self.screenshot("tabs")).convert("RGB")
        lit = []
        for x in range(56, 680):
            lit.append(any(sum(image.getpixel((x, y))) > 200 for y in range(92, 107)))
        runs, start, gap = [], None, 0
        for offset, on in enumerate(lit + [False] * 20):
            x = 56 + offset
            if on:
                if start is None:
                    start = x
                last, gap = x, 0
            elif start is not None:
                gap += 1
                if gap >= 16:
                    runs.append((start + last) // 2)
                    start = None
        return runs


class ClapEditor(Editor):
    def __init__(self, name, project, language, environment):
        super().__init__(name, language, environment)
        self.state_in = os.path.join(self.folder, "state-in.txt")
        self.state_out = os.path.join(self.folder, "state-out.txt")
        with open(self.state_in, "w") as file:
            file.write(PROJECTS[project])
        self.processes.append(subprocess.Popen([SESSION_HOST, PLUGIN, "300", self.state_in, self.state_out],
                                               env=self.env, stdout=self.log, stderr=subprocess.STDOUT))
        self.wait_for_window(self.announced_window)

    def announced_window(self):
        self.log.seek(0)
        for line in self.log.read().splitlines():
            if line.startswith("EDITOR "):
                return line.split()[1]
        return None

    def stop(self):
        self.processes[0].send_signal(signal.SIGTERM)
        self.processes[0].wait(timeout=20)
        with open(self.state_out) as file:
            return file.read()


class Lv2Editor(Editor):
    def __init__(self, name, language, environment):
        super().__init__(name, language, environment)
        bundles = os.path.join(self.folder, "lv2")
        shutil.copytree(os.path.join(BUNDLES, "korvane.lv2"), os.path.join(bundles, "korvane.lv2"))
        self.env.update(LV2_PATH=bundles, JACK_NO_AUDIO_RESERVATION="1",
                        JACK_DEFAULT_SERVER="korvane-overlay-%d" % os.getpid())
        self.processes.append(subprocess.Popen(["jackd", "-n", self.env["JACK_DEFAULT_SERVER"], "-d", "dummy", "-r",
                                                "48000", "-p", "512"], env=self.env, stdout=self.log,
                                               stderr=subprocess.STDOUT))
        # A loaded machine may take a while to start the server.
        if subprocess.run(["jack_wait", "-w", "-t", "20"], env=self.env, capture_output=True).returncode != 0:
            self.log.seek(0)
            raise RuntimeError("jackd did not start:\n" + self.log.read())
        self.processes.append(subprocess.Popen(["jalv.gtk3", "https://quenlit.audio/plugins/korvane-free"],
                                               env=self.env, stdin=subprocess.DEVNULL, stdout=self.log,
                                               stderr=subprocess.STDOUT))
        self.wait_for_window(self.canvas_window)

    def canvas_window(self):
        # The editor is the one visible window of the canvas size.
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", ".*"], capture_output=True,
                               text=True).stdout.split()
        for window in found:
            geometry = subprocess.run(["xdotool", "getwindowgeometry", window], capture_output=True,
                                      text=True).stdout
            if "Geometry: 840x468" in geometry:
                return window
        return None

    def stop(self):
        for process in self.processes:
            process.terminate()
        for process in self.processes:
            process.wait(timeout=20)

# Places on the 840 x 468 canvas.
SETTINGS_BUTTON = (690, 335)
LANGUAGE_BOX = (300, 322)
SHOW_DELETED = (270, 354)
EXPORT_BUTTON = (718, 354)


def language_row(choice):
    return (300, 143 + 26 * choice + 13)


def log_row(row, x=600):
    return (x, 146 + 26 * row + 13)


def menu_row(format_row, copy=False):
    return (750 if copy else 600, 170 + 40 * format_row + 20)


def clipboard():
    return subprocess.run(["xclip", "-o", "-selection", "clipboard", "-t", "text/plain"], capture_output=True,
                          text=True, timeout=10).stdout


def copied_table(editor):
    """The work log copied as a table, read once the editor owns the
    clipboard."""
    editor.click(*EXPORT_BUTTON)
    editor.click(*menu_row(1, copy=True))
    table = ""
    for _ in range(100):
        table = clipboard()
        if table.startswith("Date\t"):
            break
        time.sleep(0.1)
    return table


def wait_for(path, seconds=10, older_than=None):
    """Waits until the file exists and, when `older_than` is given, has
    another modification time than that."""
    end = time.time() + seconds
    while time.time() < end:
        if os.path.exists(path) and (older_than is None or os.path.getmtime(path) != older_than):
            time.sleep(0.3)
            return True
        time.sleep(0.1)
    return False


# --- The runs -----------------------------------------------------------------------------------

def pages_of_an_empty_project_and_the_language_switch(environment):
    editor = ClapEditor("empty-en", "empty", "en", environment)
    editor.click(*SETTINGS_BUTTON)
    tabs = editor.tab_centres()
    editor.click(*LANGUAGE_BOX)
    editor.expect_screen("settings-list-en")
    editor.click(600, 200)  # any press closes the list
    for tab, name in ((1, "worklog-0-en"), (2, "team-alone-en"), (3, "album-none-en")):
        editor.click(tabs[tab], 99)
        editor.expect_screen(name)

    # German from the list: the file is written and every page follows.
    editor.click(tabs[0], 99)
    editor.click(*LANGUAGE_BOX)
    editor.click(*language_row(2))
    with open(editor.language_file) as file:
        check(file.read() == "de\n", "the language file says de after choosing Deutsch")
    tabs = editor.tab_centres()
    editor.click(*LANGUAGE_BOX)
    editor.expect_screen("settings-list-de")
    editor.click(600, 200)
    for tab, name in ((1, "worklog-0-de"), (2, "team-alone-de"), (3, "album-none-de")):
        editor.click(tabs[tab], 99)
        editor.expect_screen(name)
    editor.stop()


def pages_of_a_project(project, language, environment):
    editor = ClapEditor("%s-%s" % (project, language), project, language, environment)
    editor.click(*SETTINGS_BUTTON)
    tabs = editor.tab_centres()
    if project == "five":
        editor.expect_screen("settings-logo-" + language)
    editor.click(tabs[1], 99)
    count = {"five": 5, "twenty": 20}[project]
    editor.expect_screen("worklog-%d-%s" % (count, language))
    if project == "twenty":
        editor.wheel(*log_row(3), down=True, steps=20)
        editor.wheel(*log_row(3), down=False, steps=2)
        editor.expect_screen("worklog-20-scrolled-" + language)
    else:
        editor.click(*SHOW_DELETED)
        editor.expect_screen("worklog-5-deleted-" + language)
        editor.click(*SHOW_DELETED)
        editor.click(*EXPORT_BUTTON)
        editor.expect_screen("export-menu-" + language)
        editor.click(*EXPORT_BUTTON)
        editor.click(tabs[2], 99)
        editor.expect_screen("team-linked-" + language)
        editor.click(tabs[3], 99)
        editor.expect_screen("album-linked-" + language)
    editor.stop()


def edit_copy_and_export(environment, portal_answer, portal_log):
    editor = ClapEditor("actions", "five", "en", environment)
    editor.click(*SETTINGS_BUTTON)
    tabs = editor.tab_centres()
    editor.click(tabs[1], 99)

    # The comment of the newest entry, typed over.
    editor.click(*log_row(0))
    editor.key("ctrl+a")
    editor.type("Final master v2")
    editor.key("Return")

    table = copied_table(editor)
    lines = table.splitlines()
    check(len(lines) == 7 and lines[0].startswith("Date\tPerson\tStart"), "the copied table: %r" % table)
    check("Final master v2" in table and "Wrong take" not in table, "the copied table's rows: %r" % table)

    editor.click(*EXPORT_BUTTON)
    editor.click(*menu_row(0, copy=True))
    report = clipboard()
    check("Demo Song" in report and "Final master v2" in report, "the copied report: %r" % report)

    exports = os.path.join(WORK, "exports")
    os.makedirs(exports)
    with open(os.path.join(exports, "week.csv"), "w") as file:
        file.write("an older export")
    for format_row, name in ((1, "week.csv"), (2, "week.xlsx"), (0, "week.pdf")):
        target = os.path.join(exports, name)
        before = os.path.getmtime(target) if os.path.exists(target) else None
        # "week" names no file, but "week.csv" does: the dialog is asked
        # again with that file, and its answer replaces it.
        answers = [os.path.join(exports, "week")] + ([target] if before is not None else [])
        export_through_dialog(editor, portal_answer, format_row, *answers)
        if not wait_for(target, older_than=before):
            editor.screenshot("export-not-written-" + name)
            check(False, "the export wrote " + target)
            return
    with open(os.path.join(exports, "week.csv"), encoding="utf-8-sig") as file:
        csv = file.read()
    check("Final master v2" in csv and "Guitar edits" in csv and "Old bounce" not in csv, "the CSV: %r" % csv)
    with zipfile.ZipFile(os.path.join(exports, "week.xlsx")) as workbook:
        sheet = workbook.read("xl/worksheets/sheet1.xml").decode("utf-8")
        strings = " ".join(workbook.read(name).decode("utf-8") for name in workbook.namelist()
                           if name.endswith(".xml"))
    check("<sheetData>" in sheet and "Final master v2" in strings, "the workbook's sheet")
    with open(os.path.join(exports, "week.pdf"), "rb") as file:
        check(file.read(8) == b"%PDF-1.4", "the PDF's header")
    text = subprocess.run(["pdftotext", os.path.join(exports, "week.pdf"), "-"], capture_output=True,
                          text=True).stdout
    check("Demo Song" in text, "the PDF's text: %r" % text[:200])
    leftovers = sorted(os.listdir(exports))
    check(leftovers == ["week.csv", "week.pdf", "week.xlsx"], "files in the export folder: %r" % leftovers)

    # A cancelled dialog writes nothing.
    export_through_dialog(editor, portal_answer, 1, "")
    time.sleep(1)
    check(sorted(os.listdir(exports)) == leftovers, "a cancelled export wrote nothing")

    # A folder whose name the portal's URI must escape, the chosen name with
    # letters outside ASCII: the file lands there under that name.
    folder = os.path.join(WORK, "J\u00fcrgen & Co", "Exporte 100%")
    os.makedirs(folder)
    export_through_dialog(editor, portal_answer, 1, os.path.join(folder, "K\u00fcnstler"))
    if wait_for(os.path.join(folder, "K\u00fcnstler.csv")):
        check(os.listdir(folder) == ["K\u00fcnstler.csv"], "files in the escaped folder: %r" % os.listdir(folder))
    else:
        check(False, "the export into %r wrote %r" % (folder, os.listdir(folder)))

    requests = portal_requests(portal_log)
    check([request[:2] for request in requests] == [("SaveFile", "Export the work log")] * 6,
          "the dialogs asked for: %r" % requests)
    asked_again = requests.pop(1)[2]
    check(asked_again.get("current_file") == os.path.join(exports, "week.csv") and "current_name" not in asked_again,
          "the dialog that offers the older week.csv: %r" % asked_again)
    # Every save dialog proposes the export's name and lists its file type.
    today = time.strftime("%d.%m.%Y")
    for (_, _, options), extension in zip(requests, ("csv", "xlsx", "pdf", "csv", "csv")):
        check(options.get("current_name") == "Korvane - Demo Song - %s.%s" % (today, extension),
              "the proposed name: %r" % options)
        check(options.get("filters") == [["*." + extension, [[0, "*." + extension], [0, "*." + extension.upper()]]]],
              "the filter: %r" % options)
        check(options.get("parent_window", "").startswith("x11:"), "the parent window: %r" % options)

    state = editor.stop()
    check("Final master v2" in state, "the edited comment is in the saved project")


def lv2_page_copy_and_export(environment, portal_answer, portal_log):
    editor = Lv2Editor("lv2", "en", environment)
    editor.click(*SETTINGS_BUTTON)
    tabs = editor.tab_centres()
    editor.click(tabs[1], 99)
    editor.expect_screen("worklog-0-en")

    editor.click(*EXPORT_BUTTON)
    editor.click(*menu_row(2, copy=True))
    table = clipboard().splitlines()
    check(len(table) == 2 and table[0].startswith("Date\tPerson") and table[1].startswith("Total"),
          "the copied table of an empty log: %r" % table)

    exports = os.path.join(WORK, "exports")
    os.makedirs(exports)
    export_through_dialog(editor, portal_answer, 1, os.path.join(exports, "empty.csv"))
    if wait_for(os.path.join(exports, "empty.csv")):
        with open(os.path.join(exports, "empty.csv"), "rb") as file:
            check(file.read().startswith(b"\xef\xbb\xbf"), "the CSV starts with its byte-order mark")
    else:
        check(False, "the LV2 editor exported the CSV")
    requests = portal_requests(portal_log)
    check([request[:2] for request in requests] == [("SaveFile", "Export the work log")],
          "the LV2 editor asked for one file: %r" % requests)
    editor.stop()


def export_through_dialog(editor, portal_answer, format_row, *answers):
    """An export of that menu row whose dialogs answer with the paths in turn, or are cancelled without one."""
    with open(portal_answer, "w") as file:
        file.write("".join(answer + "\n" for answer in answers if answer))
    editor.click(*EXPORT_BUTTON)
    editor.click(*menu_row(format_row))


def portal_requests(portal_log):
    """The stand-in portal's requests: (method, title, options) each."""
    requests = []
    with open(portal_log, encoding="utf-8") as file:
        for line in file.read().splitlines():
            method, title, options = line.split("\t", 2)
            requests.append((method, title, json.loads(options)))
    return requests


# --- Pastes -----------------------------------------------------------------------------------------

# Where each kind of text field opens, and the rectangle it then covers.
PROJECT_NAME = ((696, 150), (604, 122, 184, 32))
HOURLY_RATE = ((586, 162), (540, 149, 92, 26))
COMMENT = (log_row(0), (476, 148, 266, 22))
YOUR_NAME = ((300, 165), (204, 153, 192, 24))
SONG_TITLE = ((236, 247), (75, 235, 322, 24))
OPEN_FIELD = (30, 32, 36)
# Beyond what one request carries, xclip offers an incremental transfer only;
# 2 MB is more than a field takes.
BEYOND_THE_LIMIT = b"x" * (2 << 20)


def offer(kind, text=b""):
    """Makes the clipboard's owner one that behaves as `kind` says; returns
    its process, to be ended after the paste."""
    if kind == "xclip":
        owner = subprocess.Popen(["xclip", "-quiet", "-selection", "clipboard", "-t", "text/plain", "-i"],
                                 stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        owner.stdin.write(text)
        owner.stdin.close()
        # The owner serves once it has read all it offers.
        for _ in range(100):
            served = subprocess.run(["xclip", "-o", "-selection", "clipboard", "-t", "text/plain"],
                                    capture_output=True, timeout=10)
            if served.returncode == 0 and served.stdout == text:
                break
            time.sleep(0.1)
        return owner
    owner = subprocess.Popen([CLIPBOARD_OWNER, kind] + ([text.decode()] if text else []), stdout=subprocess.PIPE,
                             text=True)
    if owner.stdout.readline().strip() != "READY":
        raise RuntimeError("clipboard_owner %s did not take the clipboard" % kind)
    return owner


def end_owner(owner):
    owner.terminate()
    owner.wait()


def paste(editor, field, offered, kind="xclip", keys=("End",)):
    """Pastes what an owner of that kind offers into the field, after the
    keys."""
    owner = offer(kind, offered)
    try:
        press_paste(editor, field, keys, kind)
    finally:
        end_owner(owner)


def press_paste(editor, field, keys, source):
    """Opens the field, presses the keys, Ctrl+V and Enter, and waits until
    the field has closed: keys typed after Ctrl+V wait for the paste, which
    may take its time."""
    place, (x, y, w, h) = field
    editor.click(*place)
    for key in keys:
        editor.key(key)
    editor.key("ctrl+v")
    editor.key("Return")
    editor.park()
    from PIL import Image
    for _ in range(100):
        # A host that ended has no window to look at.
        if editor.processes[0].poll() is not None:
            editor.log.seek(0)
            raise RuntimeError("the host ended at a paste from %s:\n%s" % (source, editor.log.read()[-2000:]))
        image = Image.open(editor.screenshot("paste")).convert("RGB")
        if OPEN_FIELD not in (image.getpixel((x + 4, y + 3)), image.getpixel((x + w - 8, y + 3))):
            return
        time.sleep(0.2)
    check(False, "the field at %s stays open after a paste from %s" % (place, source))


# Owners that offer no text now; a paste from them leaves the field and its
# selection as they were, and never brings back the text of an earlier one.
NOTHING = (("xclip", BEYOND_THE_LIMIT), ("gone", b""), ("refuse", b""), ("vanish", b""))


def paste_into_every_field(environment):
    """Every kind of text field, in a host that keeps Xlib's default X error
    handler: a paste of a text, then each owner that offers none. A field
    that took the earlier text again would end up with it twice."""
    editor = ClapEditor("paste-fields", "five", "en", environment)
    pasted = {"name": "Pasted name", "rate": "75", "user": "Pasted user", "song": "Pasted song"}

    def every_paste(field, text):
        paste(editor, field, text.encode(), keys=())
        for kind, offered in NOTHING:
            paste(editor, field, offered, kind)

    every_paste(PROJECT_NAME, pasted["name"])
    editor.click(*SETTINGS_BUTTON)
    tabs = editor.tab_centres()
    editor.click(tabs[0], 99)
    every_paste(HOURLY_RATE, pasted["rate"])
    editor.click(tabs[2], 99)
    every_paste(YOUR_NAME, pasted["user"])
    editor.click(tabs[3], 99)
    every_paste(SONG_TITLE, pasted["song"])
    state = editor.stop()
    lines = state.splitlines()
    for line in ("name=" + pasted["name"], "rate=" + pasted["rate"], "user=" + pasted["user"]):
        check(line in lines, "the saved project holds %r: %s" % (line, [l for l in lines if "=" in l][:20]))
    check("\\n" + pasted["song"] + "\\n" in state, "the saved album link holds the pasted song title")


def comment_after_pastes(editor, cases):
    """Pastes into the newest comment what each case's owners offer in turn,
    in the order given, and checks after each case what Enter saved. No copy
    comes between the pastes of one case: it would replace what the
    framework kept of an earlier one."""
    comment = "Master"
    for name, offers, added in cases:
        for kind, offered in offers:
            paste(editor, COMMENT, offered, kind)
        comment += added
        table = copied_table(editor)
        check("\t%s\n" % comment in table, "after a paste of %s, the table ends: %r" % (name, table[-200:]))
    return comment


def paste_into_a_comment(environment):
    """Texts and owners without text in either order, and the editor's own
    copy: each paste brings what the clipboard holds then, or nothing."""
    editor = ClapEditor("paste-comment", "five", "en", environment)
    editor.click(*SETTINGS_BUTTON)
    tabs = editor.tab_centres()
    editor.click(tabs[1], 99)
    cases = [("a text", [("xclip", b"Mix\r\nMaster\tdone\0!")], "MixMasterdone!"),
             ("a text sent in pieces", [("incr", "Piece by piece".encode())], "Piece by piece")]
    cases += [("%s after a text" % kind, [("xclip", b"Take "), (kind, offered)], "Take ")
              for kind, offered in NOTHING]
    comment = comment_after_pastes(editor, cases + cases[::-1])
    # The editor's own copy, which its window serves while the paste waits.
    table = copied_table(editor)
    own = "".join(c for c in table if ord(c) >= 32 and c != "\x7f")
    press_paste(editor, COMMENT, ("End",), "the editor itself")
    state = editor.stop()
    check((comment + own).replace("\\", "\\\\") in state, "the editor's own copy is pasted into the comment")


def start_own_x():
    """An Xvfb of the test's own."""
    read, write = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x1024x24", "-nolisten",
                               "tcp"], pass_fds=(write,), stderr=subprocess.DEVNULL)
    os.close(write)
    with os.fdopen(read) as display:
        os.environ["DISPLAY"] = ":" + display.readline().strip()
    return server


def main():
    shutil.rmtree(WORK, ignore_errors=True)
    os.makedirs(WORK)
    os.makedirs(REFERENCES, exist_ok=True)
    own_x = start_own_x()

    # A private session bus with the stand-in portal on it.
    bus = subprocess.Popen(["dbus-daemon", "--config-file=" + os.path.join(os.path.dirname(__file__),
                                                                        "session-bus.conf"),
                            "--nofork", "--print-address=1"], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                           text=True)
    address = bus.stdout.readline().strip()
    environment = dict(os.environ, DBUS_SESSION_BUS_ADDRESS=address)
    for name in ("LC_ALL", "LC_MESSAGES", "LANG"):
        environment.pop(name, None)
    portal_answer = os.path.join(WORK, "portal-answer")
    portal_log = os.path.join(WORK, "portal-requests")
    portal_ready = os.path.join(WORK, "portal-ready")
    open(portal_answer, "w").close()
    open(portal_log, "w").close()
    portal = subprocess.Popen(["/usr/bin/python3", os.path.join(os.path.dirname(__file__), "fake_portal.py"),
                               portal_answer, portal_log, portal_ready], env=environment)
    try:
        if not wait_for(portal_ready):
            raise RuntimeError("the stand-in portal did not start")
        if MODE == "paste":
            paste_into_a_comment(environment)
            paste_into_every_field(environment)
        elif MODE == "clap":
            pages_of_an_empty_project_and_the_language_switch(environment)
            for project in ("five", "twenty"):
                for language in ("en", "de"):
                    pages_of_a_project(project, language, environment)
            edit_copy_and_export(environment, portal_answer, portal_log)
        else:
            lv2_page_copy_and_export(environment, portal_answer, portal_log)
    finally:
        portal.terminate()
        portal.wait()
        bus.terminate()
        bus.wait()
        if own_x:
            own_x.terminate()
            own_x.wait()

    if failures:
        print("%d checks failed" % len(failures))
        return 1
    print("all checks passed" + (" (references updated)" if UPDATE else ""))
    return 0


if __name__ == "__main__":
    sys.exit(main())
