"""What the check's end-to-end scripts do in the real window: the program
started under openbox, a file chosen in Qt's own file dialog, the report
window found by its title and read back through AT-SPI."""

import contextlib
import os
import subprocess
import sys

import pyatspi

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from e2e import application, click, end, find, showing, wait_for, walk  # noqa: E402

REPORT_TITLE = "Проверка PDF-файла: "
CHECKING = "Идёт проверка…"


def window(app, title):
    for i in range(app.childCount):
        top = app.getChildAtIndex(i)
        if top is not None and top.name == title and showing(top):
            return top
    return None


def verdict_label(report):
    return find(report, lambda n: n.getRole() == pyatspi.ROLE_LABEL and n.description == "Итог проверки")


def type_path(dialog, path, replace=False):
    """Types path into a file dialog's name field once it has the focus, then
    Return; replace selects the name the dialog proposes first."""
    wait_for("the focus in the file name field", lambda: find(
        dialog, lambda n: n.getRole() == pyatspi.ROLE_TEXT and n.getState().contains(pyatspi.STATE_FOCUSED)))
    if replace:
        subprocess.run(["xdotool", "key", "ctrl+a"], check=True)
    subprocess.run(["xdotool", "type", "--delay", "20", path], check=True)
    subprocess.run(["xdotool", "key", "Return"], check=True)


def open_report(app, button, path, access_key=False):
    """Clicks "Проверить PDF…" (or presses its access key, Alt+П), types the
    path into the file dialog."""
    if access_key:
        subprocess.run(["xdotool", "key", "alt+Cyrillic_pe"], check=True)
    else:
        click(button)
    dialog = wait_for("the file dialog", lambda: window(app, "Выберите PDF-файлы для проверки"))
    type_path(dialog, path)
    return wait_for("the report window", lambda: window(app, REPORT_TITLE + os.path.basename(path)))


def checked_report(app, button, path):
    """The report window of path once its check has ended, and its verdict."""
    report = open_report(app, button, path)
    verdict = verdict_label(report)
    wait_for("the check to end", lambda: verdict.name not in ("", CHECKING))
    return report, verdict


def table_rows(report):
    """The table's top rows as (finding, verdict, found, required)."""
    table = find(report, lambda n: n.name == "Условия и результаты проверки").queryTable()
    rows = []
    for row in range(table.nRows):
        cells = tuple(table.getAccessibleAt(row, column).name for column in range(4))
        if cells[1]:
            rows.append(cells)
    return rows


def rule_rows(report):
    return {name: verdict for name, verdict, _, _ in table_rows(report)}


def what_to_do(report):
    """The shown what-to-do sentences, in their order."""
    actions = find(report, lambda n: n.name == "Что сделать" and n.getRole() == pyatspi.ROLE_FILLER)
    return [n.name for n in walk(actions) if n.getRole() == pyatspi.ROLE_LABEL and showing(n)]


def shown_button(root, test):
    return find(root, lambda n: n.getRole() == pyatspi.ROLE_PUSH_BUTTON and showing(n) and test(n.name))


def every_text(root):
    """Each node's name, description and text, where it has a text."""
    for node in walk(root):
        yield node.name
        yield node.description
        try:
            text = node.queryText()
        except NotImplementedError:
            continue
        yield text.getText(0, -1)


def screenshot(path):
    """The whole screen, as the customer sees it, to look at."""
    subprocess.run(["import", "-window", "root", path], check=True)


def descendants(pid):
    """The live processes below pid, from /proc."""
    parents = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open("/proc/%s/stat" % entry) as f:
                    stat = f.read()
            except OSError:
                continue
            fields = stat[stat.rindex(")") + 2:].split()
            if fields[0] != "Z":
                parents[int(entry)] = int(fields[1])
    below = set()
    for child in parents:
        parent = parents[child]
        while parent in parents and parent != pid:
            parent = parents[parent]
        if parent == pid:
            below.add(child)
    return below


def alive(pid):
    try:
        with open("/proc/%d/stat" % pid) as f:
            stat = f.read()
    except OSError:
        return False
    return stat[stat.rindex(")") + 2:].split()[0] != "Z"


# The access keys the scripts press, on keys of their own from the start:
# xdotool would otherwise map each onto a spare key just before pressing it,
# and a program busy at that moment reads the key by the old map.
ACCESS_KEYS = ("Cyrillic_pe", "Cyrillic_de")


def map_access_keys():
    free = [line.split()[1] for line in subprocess.run(["xmodmap", "-pke"], capture_output=True, text=True,
                                                        check=True).stdout.splitlines()
            if line.split()[:1] == ["keycode"] and line.rstrip().endswith("=")]
    for keycode, keysym in zip(reversed(free), ACCESS_KEYS):
        subprocess.run(["xmodmap", "-e", "keycode %s = %s" % (keycode, keysym)], check=True)


@contextlib.contextmanager
def program_under_openbox(program, folder):
    """The program under openbox with its stock settings, until the block
    ends; gives the program's process, its accessible application and its
    "Проверить PDF…" button."""
    wm = subprocess.Popen(["openbox", "--sm-disable"], env=dict(os.environ, XDG_CONFIG_HOME=folder),
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    process = None
    try:
        wait_for("openbox", lambda: "window id" in subprocess.run(
            ["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], capture_output=True, text=True).stdout)
        map_access_keys()
        process = subprocess.Popen([program])
        app = wait_for("the program on the accessibility bus", application)
        button = wait_for("the check button", lambda: find(
            app, lambda n: n.getRole() == pyatspi.ROLE_PUSH_BUTTON and n.name == "Проверить PDF…"))
        yield process, app, button
    finally:
        try:
            if process:
                # What the program started ends after it, a page being drawn
                # only once it is drawn: waited for, so that none outlives
                # the test.
                left = descendants(process.pid)
                end(process)
                wait_for("the program's children to end", lambda: not any(alive(pid) for pid in left))
        finally:
            end(wm)
