"""report_beside.py PROGRAM TOOL: run inside tests/under-x, on its screen.

Under openbox, checks a template written by the tool as a user does ("Проверить
PDF…" clicked, the path typed into the file dialog) with the main window where
the program put it, then dragged to the screen's top left corner; and reads
where X shows the report window's frame: wholly in the work area, level with
the main window's top, over none of the main window's lists and buttons, and
over at most 30 % of the main window where the screen has room beside it.
Ends the program and openbox by their pids.
"""

import os
import re
import subprocess
import sys
import tempfile

import pyatspi

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from e2e import application, click, end, extents, find, showing, wait_for, walk  # noqa: E402

PROGRAM, TOOL = sys.argv[1], sys.argv[2]
TITLE = "Технические условия допечатной подготовки файлов"
REPORT_TITLE = "Проверка PDF-файла: "
MOST_COVERED = 0.30
# The narrowest report whose findings and drawing still read side by side:
# where one fits beside the main window with 30 % of it, the screen has room.
LEAST_USEFUL_WIDTH = 900
# The buttons on the schematic; every other button is the lists' side.
SCHEMATIC_BUTTONS = ("Что это?", "?")

failures = []


def fail(message):
    failures.append(message)
    print("FAIL: " + message, flush=True)


def run(*command):
    return subprocess.run(command, capture_output=True, text=True).stdout


def numbers(text):
    return [int(v) for v in re.findall(r"-?\d+", text)]


def work_area():
    """Left, top, right, bottom (exclusive) of the work area."""
    left, top, width, height = numbers(run("xprop", "-root", "-notype", "_NET_WORKAREA").split("=", 1)[-1])[:4]
    return (left, top, left + width, top + height)


def frame_of(wid):
    """Left, top, right, bottom (exclusive) of a window's frame, as X shows it."""
    info = run("xwininfo", "-id", wid)
    x, y, width, height = [int(re.search(pattern, info).group(1)) for pattern in
                           (r"Absolute upper-left X:\s+(-?\d+)", r"Absolute upper-left Y:\s+(-?\d+)",
                            r"Width: (\d+)", r"Height: (\d+)")]
    extents = numbers(run("xprop", "-id", wid, "-notype", "_NET_FRAME_EXTENTS").split("=", 1)[-1])
    left, right, top, bottom = extents if len(extents) == 4 else (0, 0, 0, 0)
    return (x - left, y - top, x + width + right, y + height + bottom)


def window_id(title):
    return wait_for("the window " + title, lambda: run("xdotool", "search", "--onlyvisible", "--name",
                                                       "^" + re.escape(title) + "$").split())[0]


def area(box):
    return max(0, box[2] - box[0]) * max(0, box[3] - box[1])


def overlap(a, b):
    return (max(a[0], b[0]), max(a[1], b[1]), min(a[2], b[2]), min(a[3], b[3]))


def top_window(app, title):
    for i in range(app.childCount):
        top = app.getChildAtIndex(i)
        if top is not None and top.name == title and showing(top):
            return top
    return None


def lists_and_buttons(main_window):
    """Screen boxes of the main window's lists, options and its own buttons."""
    boxes = []
    for node in walk(main_window):
        role = node.getRole()
        if not showing(node):
            continue
        if role in (pyatspi.ROLE_COMBO_BOX, pyatspi.ROLE_RADIO_BUTTON) or (
                role == pyatspi.ROLE_PUSH_BUTTON and node.name not in SCHEMATIC_BUTTONS):
            box = extents(node)
            boxes.append((node.name, (box.x, box.y, box.x + box.width, box.y + box.height)))
    return boxes


def open_report(app, button, path):
    click(button)
    dialog = wait_for("the file dialog", lambda: top_window(app, "Выберите PDF-файлы для проверки"))
    wait_for("the focus in the file name field", lambda: find(
        dialog, lambda n: n.getRole() == pyatspi.ROLE_TEXT and n.getState().contains(pyatspi.STATE_FOCUSED)))
    subprocess.run(["xdotool", "type", "--delay", "20", path], check=True)
    subprocess.run(["xdotool", "key", "Return"], check=True)
    title = REPORT_TITLE + os.path.basename(path)
    report = wait_for("the report window", lambda: top_window(app, title))
    wait_for("the report window to be active", lambda: report.getState().contains(pyatspi.STATE_ACTIVE))
    return title


def check_placement(case, main_frame, report, room, kept):
    print("%s: main window %s, report %s, work area %s" % (case, main_frame, report, room), flush=True)
    if not (room[0] <= report[0] and room[1] <= report[1] and report[2] <= room[2] and report[3] <= room[3]):
        fail("%s: the report %s is not wholly in the work area %s" % (case, report, room))
    if report[1] != max(room[1], min(main_frame[1], room[3] - (report[3] - report[1]))):
        fail("%s: the report's top %d is not level with the main window's %d" % (case, report[1], main_frame[1]))
    for name, box in kept:
        if area(overlap(report, box)):
            fail("%s: the report covers %r at %s" % (case, name, box))
    covered = area(overlap(report, main_frame)) / area(main_frame)
    main_width = main_frame[2] - main_frame[0]
    room_beside = max(main_frame[0] - room[0], room[2] - main_frame[2])
    has_room = room_beside + MOST_COVERED * main_width >= LEAST_USEFUL_WIDTH
    print("%s: %.1f %% of the main window covered" % (case, covered * 100), flush=True)
    if has_room and covered > MOST_COVERED:
        fail("%s: the report covers %.1f %% of the main window" % (case, covered * 100))


def main():
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "template.pdf")
        subprocess.run([TOOL, "--press", "uniset", "--roll", "840", "--format", "А3", "--template", path],
                       check=True)
        wm = subprocess.Popen(["openbox", "--sm-disable"], env=dict(os.environ, XDG_CONFIG_HOME=folder),
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        program = None
        try:
            wait_for("openbox", lambda: "window id" in run("xprop", "-root", "_NET_SUPPORTING_WM_CHECK"))
            program = subprocess.Popen([PROGRAM])
            app = wait_for("the program on the accessibility bus", application)
            button = wait_for("the check button", lambda: find(
                app, lambda n: n.getRole() == pyatspi.ROLE_PUSH_BUTTON and n.name == "Проверить PDF…"))
            main_window = top_window(app, TITLE)
            main_wid = window_id(TITLE)
            for case, move_to in (("where the program put it", None), ("at the top left", (0, 0))):
                if move_to:
                    subprocess.run(["xdotool", "windowmove", "--sync", main_wid] + [str(v) for v in move_to],
                                   check=True)
                kept = lists_and_buttons(main_window)
                main_frame = frame_of(main_wid)
                title = open_report(app, button, path)
                check_placement(case, main_frame, frame_of(window_id(title)), work_area(), kept)
                subprocess.run(["xdotool", "key", "Escape"], check=True)
                wait_for("the report window to close", lambda: not top_window(app, title))
            if program.poll() is not None:
                fail("the program ended with %s" % program.returncode)
        finally:
            if program:
                end(program)
            end(wm)
    if failures:
        sys.exit(1)
    print("the report beside the main window in every case")


if __name__ == "__main__":
    main()
