"""placement.py PROGRAM SILENT_WM: run inside tests/under-x.

Starts the program under openbox, with no window manager, and with a window
manager that never answers the frame-extents request, and checks where X
shows the window's frame: centred on the work area as the centring sums give
for the outer size, the frame included where a window manager tells it
(twips at 15 to the pixel, halves to the even neighbour). Ends the program and
the window managers by their pids.
"""

import os
import re
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from e2e import end  # noqa: E402

PROGRAM, SILENT_WM = sys.argv[1], sys.argv[2]
TITLE = "Технические условия допечатной подготовки файлов"
TWIPS = 15

failures = []


def fail(message):
    failures.append(message)
    print("FAIL: " + message, flush=True)


def run(*command):
    return subprocess.run(command, capture_output=True, text=True).stdout


def wait_for(what, probe, tries=400, pause=0.05):
    """Polls probe() until it returns something true; bounded, never timed."""
    for _ in range(tries):
        value = probe()
        if value:
            return value
        time.sleep(pause)
    raise RuntimeError("gave up waiting for " + what)


def root_cardinals(name):
    values = re.findall(r"\d+", run("xprop", "-root", "-notype", name).split("=", 1)[-1])
    return [int(v) for v in values]


def work_area():
    """Left, top, width and height of the area Qt centres in."""
    area = root_cardinals("_NET_WORKAREA")
    if len(area) >= 4:
        return area[:4]
    info = run("xwininfo", "-root")
    return [0, 0, int(re.search(r"Width: (\d+)", info).group(1)),
            int(re.search(r"Height: (\d+)", info).group(1))]


def half_even(value):
    return round(value)  # Python rounds halves to the even neighbour


def centred(screen, outer):
    """The centring sums in twips, back to pixels."""
    return half_even(half_even(TWIPS * screen / 2 - outer * TWIPS / 2) / TWIPS)


def frame_extents(wid):
    """Left, right, top, bottom as the window manager set them, or none."""
    values = re.findall(r"\d+", run("xprop", "-id", wid, "-notype", "_NET_FRAME_EXTENTS").split("=", 1)[-1])
    return [int(v) for v in values] if len(values) == 4 else [0, 0, 0, 0]


def check_placement(case, expect_frame):
    program = subprocess.Popen([PROGRAM])
    try:
        wid = wait_for("the window", lambda: run("xdotool", "search", "--onlyvisible", "--pid",
                                                  str(program.pid), "--name", "^" + TITLE + "$").split())[0]
        left, right, top, bottom = frame_extents(wid)
        if expect_frame and not any((left, right, top, bottom)):
            fail("%s: the window manager reports no frame" % case)
        info = run("xwininfo", "-id", wid)
        client = [int(re.search(pattern, info).group(1)) for pattern in
                  (r"Absolute upper-left X:\s+(-?\d+)", r"Absolute upper-left Y:\s+(-?\d+)",
                   r"Width: (\d+)", r"Height: (\d+)")]
        area = work_area()
        outer_width = client[2] + left + right
        outer_height = client[3] + top + bottom
        expected = (area[0] + centred(area[2], outer_width), area[1] + centred(area[3], outer_height))
        frame = (client[0] - left, client[1] - top)
        print("%s: frame %dx%d at %d, %d; the sums give %d, %d"
              % (case, outer_width, outer_height, frame[0], frame[1], expected[0], expected[1]), flush=True)
        if frame != expected:
            fail("%s: frame at %s, expected %s" % (case, frame, expected))
        if program.poll() is not None:
            fail("%s: the program ended with %s" % (case, program.returncode))
    finally:
        end(program)


def with_openbox():
    with tempfile.TemporaryDirectory() as config:
        # Its own configuration folder: the stock settings, nothing of the user's.
        wm = subprocess.Popen(["openbox", "--sm-disable"], env=dict(os.environ, XDG_CONFIG_HOME=config),
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            wait_for("openbox", lambda: root_cardinals("_NET_WORKAREA")
                     and "window id" in run("xprop", "-root", "_NET_SUPPORTING_WM_CHECK"))
            check_placement("openbox", expect_frame=True)
        finally:
            end(wm)


def with_silent_window_manager():
    # Announces an EWMH window manager that supports the request, and never answers.
    wm = subprocess.Popen([SILENT_WM], stdout=subprocess.PIPE, text=True)
    try:
        if wm.stdout.readline().strip() != "ready":
            fail("the silent window manager did not start")
            return
        check_placement("a window manager that does not answer", expect_frame=False)
    finally:
        end(wm)


def main():
    check_placement("no window manager", expect_frame=False)
    with_silent_window_manager()
    with_openbox()
    if failures:
        sys.exit(1)
    print("placement as the centring sums give in every case")


if __name__ == "__main__":
    main()
