#!/usr/bin/python3
"""e2e_desktop.py PROGRAM DESKTOP_ENTRY: run inside tests/under-x.

Starts the program on the private X display, checks what the desktop sees of
its window (class, title, icon, fixed frame), then reads the window through
AT-SPI as a screen reader does: the start-up figures, the buttons with their
names and descriptions, and one help button pressed through its action,
whose message box is read and closed. The program is ended by its pid.
"""

import os
import re
import subprocess
import sys
import tempfile
import time

import pyatspi

TITLE = "Технические условия допечатной подготовки файлов"
# Logical pixels; X sees them multiplied by the device pixel ratio.
# PR_EXPECTED_RATIO names it where the X server's DPI sets it.
RATIO = float(os.environ.get("PR_EXPECTED_RATIO", os.environ.get("QT_SCALE_FACTOR", "1")))
CLIENT_SIZE = (round(694 * RATIO), round(573 * RATIO))

# Buttons as the window shows them at start-up: name, description, shown.
BUTTONS = [
    ("XpB1",  "Что это?", "Размер PDF-файла",            True),
    ("XpB2",  "Что это?", "Обрезной формат",             True),
    ("XpB3",  "Что это?", "Запечатываемое поле",         True),
    ("XpB4",  "?",        "Метки реза",                  True),
    ("XpB5",  "?",        "Метки реза",                  True),
    ("XpB6",  "?",        "Метки реза",                  True),
    ("XpB7",  "?",        "Метки реза",                  True),
    ("XpB8",  "?",        "Незапечатываемое поле",       True),
    ("XpB9",  "?",        "Графеечное поле",             True),
    ("XpB10", "?",        "Значимые элементы текста",    False),
    ("XpB11", "Что это?", "Вылет за линию реза (Bleed)", False),
    ("XpB12", "Письмо",   "Письмо",                      True),
    ("XpB13", "Сайт",     "Сайт",                        True),
    ("XpB14", "Проверить PDF…", "Проверить PDF-файлы по техническим условиям выбранного издания", True),
    ("XpB15", "Шаблон PDF…",    "Сохранить пустой PDF-файл с форматом и направляющими выбранного издания", True),
]

# The dimension figures at start-up, read as role and value.
FIGURES = [
    "Поле PDF слева: 10", "Незапечатываемое поле слева: 10", "Ширина: 269",
    "Незапечатываемое поле справа: 10", "Поле PDF справа: 10",
    "Поле PDF сверху: 10", "Незапечатываемое поле сверху: 10", "Высота: 420",
    "Незапечатываемое поле снизу: 10", "Поле PDF снизу: 10",
]
# Fields read by their role, each offered once at start-up (of the two
# pin-hole strips only the horizontal one is shown).
FIELDS = ["Формат PDF-файла", "Обрезной формат", "Запечатываемое поле", "Графеечное поле"]
# Hidden at start-up: the bleed sample and the safe-text sample with its figures.
HIDDEN = ["Вылет за линию реза", "Значимый элемент текста: M",
          "Отступ от линии реза сверху: 5", "Отступ от линии реза слева: 5"]

# The help button pressed, and the title of the message it opens.
PRESSED = ("Что это?", "Размер PDF-файла")

failures = []


def fail(message):
    failures.append(message)
    print("FAIL: " + message, flush=True)


def wait_for(what, probe, tries=400, pause=0.05):
    """Polls probe() until it returns something true; bounded, never timed."""
    for _ in range(tries):
        try:
            value = probe()
        except Exception:  # the tree changes under a screen reader too
            value = None
        if value:
            return value
        time.sleep(pause)
    raise RuntimeError("gave up waiting for " + what)


def run(*command):
    return subprocess.run(command, capture_output=True, text=True).stdout


def desktop_entry(path):
    entry = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            if "=" in line and not line.startswith("["):
                key, value = line.rstrip("\n").split("=", 1)
                entry[key] = value
    return entry


def check_x_window(pid, entry):
    wid = wait_for("the window", lambda: run("xdotool", "search", "--onlyvisible", "--pid", str(pid)).split())[0]
    props = run("xprop", "-id", wid, "WM_CLASS", "_NET_WM_NAME", "WM_NORMAL_HINTS")

    wm_class = re.search(r'WM_CLASS\(STRING\) = "([^"]*)", "([^"]*)"', props)
    if not wm_class or wm_class.group(2) != entry.get("StartupWMClass"):
        fail("WM_CLASS %s does not match StartupWMClass=%s" % (wm_class and wm_class.groups(), entry.get("StartupWMClass")))
    name = re.search(r'_NET_WM_NAME\(UTF8_STRING\) = "(.*)"', props)
    if not name or name.group(1) != TITLE:
        fail("window title %r" % (name and name.group(1)))

    # A fixed frame: the smallest and largest sizes are the client size.
    for kind in ("minimum", "maximum"):
        size = re.search(r"program specified %s size: (\d+) by (\d+)" % kind, props)
        if not size or (int(size.group(1)), int(size.group(2))) != CLIENT_SIZE:
            fail("%s size %s, expected %s" % (kind, size and size.groups(), CLIENT_SIZE))
    # Motif hints: functions move 4, minimise 8, close 32, never maximise 16.
    hints = run("xprop", "-id", wid, "-notype", "32c", "_MOTIF_WM_HINTS")
    numbers = [int(n) for n in re.findall(r"\d+", hints.split("=", 1)[-1])]
    if len(numbers) < 2 or not numbers[0] & 1:
        fail("no Motif functions hint: %r" % hints)
    else:
        functions = numbers[1]
        for bit, what in ((4, "move"), (8, "minimise"), (32, "close")):
            if not functions & bit:
                fail("window cannot " + what)
        if functions & 16:
            fail("window can be maximised")

    icons = run("xprop", "-id", wid, "_NET_WM_ICON")
    sizes = set(re.findall(r"Icon \((\d+) x (\d+)\)", icons))
    # Above ratio 1 Qt hands over each size's image for the scaled size, so
    # only the three images at ratio 1 are told exactly.
    for size in ("16", "32", "48") if RATIO == 1 else ():
        if (size, size) not in sizes:
            fail("window icon lacks %sx%s: %s" % (size, size, sorted(sizes)))
    if not sizes:
        fail("window has no icon")


def find_application(name):
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is not None and app.name == name:
            return app
    return None


def descendants(node):
    for child in node:
        if child is None:
            continue
        yield child
        yield from descendants(child)


def showing(node):
    return node.getState().contains(pyatspi.STATE_SHOWING)


def check_buttons(window):
    buttons = [n for n in descendants(window) if n.getRole() == pyatspi.ROLE_PUSH_BUTTON]
    offered = [(b.name, b.description) for b in buttons if showing(b)]
    for control, name, description, shown in BUTTONS:
        if shown and (name, description) not in offered:
            fail("%s is not offered as push button %r described %r" % (control, name, description))
        if not shown and (name, description) in offered:
            fail("hidden %s is offered" % control)
    for button in buttons:
        if showing(button) and not button.getState().contains(pyatspi.STATE_FOCUSABLE):
            fail("button %r is not focusable" % button.name)
    return buttons


def check_figures(window):
    labels = [n for n in descendants(window) if n.getRole() == pyatspi.ROLE_LABEL]
    offered = [label.name for label in labels if showing(label)]
    for figure in FIGURES + FIELDS:
        if offered.count(figure) != 1:
            fail("%r offered %d times; labels offered: %r" % (figure, offered.count(figure), offered))
    for name in HIDDEN:
        if name in offered:
            fail("hidden label %r is offered" % name)
    for name in offered:
        if name.startswith("."):
            fail("the dots of a pin-hole strip are read: %r" % name)


def press_and_read_message(app, buttons):
    name, title = PRESSED
    target = [b for b in buttons if showing(b) and (b.name, b.description) == (name, title)]
    if not target:
        fail("no button to press")
        return
    action = target[0].queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    if "Press" not in names and "press" not in [n.lower() for n in names]:
        fail("button has no press action: %r" % names)
        return
    # The message box is modal: the action may return only once it closes.
    # So it is pressed from a second connection while this one reads.
    index = [n.lower() for n in names].index("press")
    presser = subprocess.Popen([sys.executable, __file__, "--press", app.name, name, title, str(index)])
    try:
        def message_box():
            for window in app:
                if window is not None and window.name == title and showing(window):
                    return window
            return None
        box = wait_for("the message box titled " + title, message_box)
        ok = [n for n in descendants(box) if n.getRole() == pyatspi.ROLE_PUSH_BUTTON and showing(n)]
        if len(ok) != 1:
            fail("message box has %d buttons" % len(ok))
            return
        ok[0].queryAction().doAction(0)
        wait_for("the message box to close", lambda: message_box() is None)
    finally:
        try:
            presser.wait(timeout=30)
        except subprocess.TimeoutExpired:
            presser.kill()
            presser.wait()
            fail("the press action never returned")


def press(app_name, name, description, index):
    app = wait_for("the application", lambda: find_application(app_name))
    for node in descendants(app):
        if node.getRole() == pyatspi.ROLE_PUSH_BUTTON and (node.name, node.description) == (name, description):
            node.queryAction().doAction(index)
            return 0
    return 1


def main(program, entry_path):
    entry = desktop_entry(entry_path)
    # Asking for the registry starts the accessibility bus, which Qt only
    # joins when it is there as the program starts.
    pyatspi.Registry.getDesktop(0)
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    env.pop("QT_QPA_PLATFORM", None)
    with tempfile.TemporaryDirectory() as runtime:
        os.chmod(runtime, 0o700)
        env["XDG_RUNTIME_DIR"] = runtime
        program_process = subprocess.Popen([program], env=env)
        try:
            check_x_window(program_process.pid, entry)
            app = wait_for("the program on the accessibility bus",
                           lambda: find_application(entry["StartupWMClass"]))
            window = wait_for("the main window",
                              lambda: next((w for w in app if w is not None and w.name == TITLE), None))
            check_figures(window)
            check_buttons(window)
            press_and_read_message(app, [n for n in descendants(window) if n.getRole() == pyatspi.ROLE_PUSH_BUTTON])
            if program_process.poll() is not None:
                fail("the program ended with %s" % program_process.returncode)
        except RuntimeError as error:
            fail(str(error))
        finally:
            program_process.terminate()
            try:
                program_process.wait(timeout=30)
            except subprocess.TimeoutExpired:
                program_process.kill()
                program_process.wait()
    print("%d failed" % len(failures) if failures else "desktop and screen reader checks passed")
    return 1 if failures else 0


if __name__ == "__main__":
    if len(sys.argv) == 6 and sys.argv[1] == "--press":
        sys.exit(press(sys.argv[2], sys.argv[3], sys.argv[4], int(sys.argv[5])))
    sys.exit(main(sys.argv[1], sys.argv[2]))
