"""Starts the program, picks "А4" in the format list with the keyboard and
reads the magazine layout back through AT-SPI. Ends the program by its pid."""

import os
import subprocess
import sys

import pyatspi

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from e2e import application, end, showing, wait_for, walk  # noqa: E402

PROGRAM = sys.argv[1]


def find(app, role, name):
    for node in walk(app):
        if node.getRole() == role and node.name == name:
            return node
    return None


def shown_texts(app):
    """The shown labels' texts; a figure reads as "role: value", kept as value."""
    return [n.name.rsplit(": ", 1)[-1] for n in walk(app)
            if n.getRole() == pyatspi.ROLE_LABEL and n.name and showing(n)]


def main():
    program = subprocess.Popen([PROGRAM])
    try:
        app = wait_for("the program on the accessibility bus", application)
        # The bridge names an editable list by its current text.
        formats = wait_for("the format list",
                           lambda: find(app, pyatspi.ROLE_COMBO_BOX, "А3"))
        wait_for("the start-up figures",
                 lambda: {"269", "420"} <= set(shown_texts(app)))
        # The drawn lines are not reported: no unnamed filler per line.
        fillers = [n for n in walk(app) if n.getRole() == pyatspi.ROLE_FILLER and not n.name]
        assert not fillers, len(fillers)

        # Focus the format list, then one arrow key down: "А3" becomes "А4".
        # A click into its text field gives it the focus and selects nothing.
        box = formats.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        subprocess.run(["xdotool", "mousemove", str(box.x + 10), str(box.y + box.height // 2),
                        "click", "1"], check=True)
        wait_for("focus on the format list",
                 lambda: formats.getState().contains(pyatspi.STATE_FOCUSED))
        subprocess.run(["xdotool", "key", "Down"], check=True)

        stapled = wait_for("the binding group",
                           lambda: find(app, pyatspi.ROLE_RADIO_BUTTON, "На скрепку"))
        wait_for("the magazine layout", lambda: "203" in shown_texts(app))
        assert formats.name == "А4", formats.name
        texts = shown_texts(app)
        assert "272" in texts, texts
        assert "269" not in texts and "420" not in texts, texts
        for name in ("Без графеек", "На скрепку"):
            option = find(app, pyatspi.ROLE_RADIO_BUTTON, name)
            assert showing(option) and option.getState().contains(pyatspi.STATE_CHECKED), name
        for name in ("С графейками", "На клей"):
            option = find(app, pyatspi.ROLE_RADIO_BUTTON, name)
            assert not option.getState().contains(pyatspi.STATE_CHECKED), name
        assert stapled is not None
        # The pin-hole strip is gone, the sample "M" and its figures are shown.
        assert "M" in texts, texts
        assert not any(t.startswith(".") for t in texts), texts
        print("magazine layout read back:", sorted(set(texts)))
    finally:
        end(program)


if __name__ == "__main__":
    main()
