"""check_report.py PROGRAM WRITE_FIXTURE: run inside tests/under-x.

Checks a PDF file in the real program as a user does: "Проверить PDF…"
clicked, the path typed into Qt's own file dialog, the report read back
through AT-SPI and its page drawing off the screen; then a long file's check
cancelled, with no Ghostscript process left behind. Ends the program by its
pid.
"""

import os
import subprocess
import sys
import tempfile

import pyatspi

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from e2e import click, extents, find, showing, wait_for, walk  # noqa: E402
from report_steps import (CHECKING, REPORT_TITLE, open_report, program_under_openbox, rule_rows,  # noqa: E402
                          verdict_label, window)

PROGRAM, WRITE_FIXTURE = sys.argv[1], sys.argv[2]
# The rows for the start-up selection, UniSet-70, 840, А3, with ink in the
# top unprintable band: the fault, its advice, and the six conditions that
# hold folded into one row.
ROWS = {
    "1. Краска в незапечатываемом поле сверху — 1 участок, стр. 1": "не выполнено",
    "Шрифт Helvetica не внедрён — стр. 1": "совет",
    "Выполнено: 6 условий": "выполнено",
}
FINDING_RED = (0xFF, 0, 0)


def ghostscripts(pid):
    """Every process named gs below pid, from /proc."""
    parents = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open("/proc/%s/stat" % entry) as f:
                    stat = f.read()
            except OSError:
                continue
            comm = stat[stat.index("(") + 1:stat.rindex(")")]
            parents[int(entry)] = (int(stat[stat.rindex(")") + 2:].split()[1]), comm)
    found = []
    for child, (parent, comm) in parents.items():
        while parent in parents and parent != pid:
            parent = parents[parent][0]
        if parent == pid and parents[child][1] == "gs":
            found.append(child)
    return found


def screen_pixels(box, folder):
    """The screen inside box, as rows of (r, g, b), through a PNG of the root."""
    shot = os.path.join(folder, "screen.png")
    subprocess.run(["import", "-window", "root", shot], check=True)
    ppm = subprocess.run(["convert", shot, "-crop", "%dx%d+%d+%d" % (box.width, box.height, box.x, box.y),
                          "+repage", "-depth", "8", "ppm:-"], check=True, capture_output=True).stdout
    fields = ppm.split(maxsplit=4)
    width, height, data = int(fields[1]), int(fields[2]), fields[4]
    return [[tuple(data[(y * width + x) * 3:(y * width + x) * 3 + 3]) for x in range(width)]
            for y in range(height)]


def check_band_file(app, button, folder, path, page, band):
    report = open_report(app, button, path)
    verdict = verdict_label(report)
    wait_for("the check to end", lambda: verdict.name not in ("", CHECKING))
    assert verdict.name == "Не выполнено условий: 1, советов: 1", verdict.name
    rows = rule_rows(report)
    for row, expected in ROWS.items():
        assert rows.get(row) == expected, (row, rows)
    assert sum(mark == "не выполнено" for mark in rows.values()) == 1, rows

    # The page as drawn: its image's extents are the page's, the MediaBox.
    # A screen reader names the drawing once, not once more for its frame.
    named = [n for n in walk(report) if n.name == "Чертёж страницы"]
    assert len(named) == 1 and named[0].getRole() == pyatspi.ROLE_IMAGE, named
    drawing = named[0]
    box = extents(drawing)
    pixels = screen_pixels(box, folder)
    # Page millimetres, y up from the bottom, to the drawing's pixels.
    scale = box.width / page[0]
    expected = (band[0] * scale, (page[1] - band[3]) * scale, band[2] * scale, (page[1] - band[1]) * scale)
    near = [(x, y) for y, row in enumerate(pixels) for x, p in enumerate(row) if p == FINDING_RED
            and expected[0] - 5 <= x <= expected[2] + 5 and expected[1] - 5 <= y <= expected[3] + 5]
    assert near, "no red outline in the drawing at %s" % (expected,)
    found = (min(x for x, _ in near), min(y for _, y in near), max(x for x, _ in near), max(y for _, y in near))
    assert all(abs(f - e) <= 3 for f, e in zip(found, expected)), (found, expected)
    # An outline all round, not a patch or a stroke.
    x0, y0, x1, y1 = found
    sides = [(x, y) for x in range(x0, x1 + 1) for y in (y0, y1)] + [(x, y) for x in (x0, x1)
                                                                     for y in range(y0, y1 + 1)]
    assert all(pixels[y][x] == FINDING_RED for x, y in sides), "the outline is broken"
    assert pixels[(y0 + y1) // 2][(x0 + x1) // 2] != FINDING_RED, "a red patch, not an outline"
    print("red outline at", found, "of", expected, "in the drawing at", (box.x, box.y, box.width, box.height))


def check_cancel(app, button, path, pid):
    report = open_report(app, button, path)
    progress = wait_for("pages being checked", lambda: find(
        report, lambda n: n.getRole() == pyatspi.ROLE_PROGRESS_BAR and showing(n)
        and n.queryValue().currentValue >= 1))
    assert ghostscripts(pid), "no Ghostscript while the pages are checked"
    click(find(report, lambda n: n.getRole() == pyatspi.ROLE_PUSH_BUTTON and n.name == "Прервать"))
    wait_for("the cancelled verdict",
             lambda: verdict_label(report).name == "Файл не проверен: Проверка прервана.")
    left = ghostscripts(pid)
    assert not left, "Ghostscript left running: %s" % left
    assert not showing(progress)


def check_escape(app, main_window, path, pid):
    """Alt+П opens the file dialog; Escape closes the report during its
    check, and the check ends with it."""
    wait_for("the main window to be active", lambda: main_window.getState().contains(pyatspi.STATE_ACTIVE))
    report = open_report(app, None, path, access_key=True)
    wait_for("pages being checked", lambda: find(
        report, lambda n: n.getRole() == pyatspi.ROLE_PROGRESS_BAR and showing(n)
        and n.queryValue().currentValue >= 1))
    wait_for("the report window to be active", lambda: report.getState().contains(pyatspi.STATE_ACTIVE))
    subprocess.run(["xdotool", "key", "Escape"], check=True)
    wait_for("the report window to close", lambda: not window(app, REPORT_TITLE + os.path.basename(path)))
    wait_for("Ghostscript to end", lambda: not ghostscripts(pid))


def main():
    with tempfile.TemporaryDirectory() as folder:
        band_file, long_file = os.path.join(folder, "band.pdf"), os.path.join(folder, "long.pdf")
        figures = subprocess.run([WRITE_FIXTURE, band_file, long_file], check=True, capture_output=True,
                                 text=True).stdout.split()
        page, band = [float(f) for f in figures[:2]], [float(f) for f in figures[2:]]
        # A window manager with its stock settings: the report window stays
        # above the main window, its transient parent, and is closed to get
        # back to the main window's button.
        with program_under_openbox(PROGRAM, folder) as (program, app, button):
            check_band_file(app, button, folder, band_file, page, band)
            report = window(app, REPORT_TITLE + "band.pdf")
            wait_for("the report window to be active", lambda: report.getState().contains(pyatspi.STATE_ACTIVE))
            # Escape closes the report, as a dialog's does.
            subprocess.run(["xdotool", "key", "Escape"], check=True)
            wait_for("the report window to close", lambda: not window(app, REPORT_TITLE + "band.pdf"))
            check_cancel(app, button, long_file, program.pid)
            report = window(app, REPORT_TITLE + "long.pdf")
            wait_for("the report window to be active", lambda: report.getState().contains(pyatspi.STATE_ACTIVE))
            subprocess.run(["xdotool", "key", "Escape"], check=True)
            wait_for("the report window to close", lambda: not window(app, REPORT_TITLE + "long.pdf"))
            main_window = button
            while main_window.parent is not None and main_window.parent.getRole() != pyatspi.ROLE_APPLICATION:
                main_window = main_window.parent
            check_escape(app, main_window, long_file, program.pid)


if __name__ == "__main__":
    main()
