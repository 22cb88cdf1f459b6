"""report_texts.py PROGRAM WRITE_FIXTURES CASE SCREENSHOTS: run inside
tests/under-x.

Reads what the report window tells the customer of one file, as a user
gets there: the lists set in the main window, the file chosen in Qt's own
file dialog, the window's buttons pressed. CASE is one of:

  made-for-another  an А3 newspaper checked for the А4 magazine: the sentence
                    that says what it is made for leads, and its button,
                    through its access key, checks it for that selection;
  margin            3 mm of margin all round: one row, one sentence;
  fix               a file without crop marks mended through "Исправить…"
                    and the save dialog, the copy's report shown;
  resource-names    an RGB photograph: no resource, colour space or
                    operator in any text of the window.

Each report's screen is saved in SCREENSHOTS to be looked at. Ends the
program and openbox by their pids.
"""

import os
import subprocess
import sys
import tempfile

import pyatspi

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from e2e import click, extents, find, showing, wait_for, walk  # noqa: E402
from report_steps import (CHECKING, REPORT_TITLE, checked_report, every_text, program_under_openbox,  # noqa: E402
                          rule_rows, screenshot, shown_button, table_rows, type_path, verdict_label, what_to_do,
                          window)

PROGRAM, WRITE_FIXTURES, CASE, SCREENSHOTS = sys.argv[1:5]

FIX_HINT = " — это исправит кнопка «Исправить…»"
# What no text of the window may hold: the photograph's resource name in
# the file, the name of its colour space, the PDF operator that sets an RGB
# fill, and a resource name as other producers write them.
MACHINE_WORDS = ("Im1", "R7", "DeviceRGB", " rg")


def shot(name):
    os.makedirs(SCREENSHOTS, exist_ok=True)
    path = os.path.join(SCREENSHOTS, "%s-%s.png" % (CASE, name))
    screenshot(path)
    print("screenshot:", path)


def no_machine_words(report):
    """Every name, description and text of every node of the window."""
    for text in every_text(report):
        for word in MACHINE_WORDS:
            assert word not in text, "%r in %r" % (word, text)


def made_for_another(app, button, folder):
    # The А4 magazine chosen as the user does: the format list focused by a
    # click into its text, one arrow key down from А3. An editable list is
    # named by its text.
    formats = wait_for("the format list", lambda: find(
        app, lambda n: n.getRole() == pyatspi.ROLE_COMBO_BOX and n.name == "А3"))
    box = extents(formats)
    subprocess.run(["xdotool", "mousemove", str(box.x + 10), str(box.y + box.height // 2), "click", "1"], check=True)
    wait_for("focus on the format list", lambda: formats.getState().contains(pyatspi.STATE_FOCUSED))
    subprocess.run(["xdotool", "key", "Down"], check=True)
    wait_for("А4 in the format list", lambda: formats.name == "А4")

    report, verdict = checked_report(app, button, os.path.join(folder, "newspaper.pdf"))
    no_machine_words(report)
    lead = find(report, lambda n: n.getRole() == pyatspi.ROLE_LABEL and showing(n)
                and n.name.startswith("Файл сделан для: "))
    assert lead is not None, "no sentence on the selection the file is made for"
    assert lead.name == ("Файл сделан для: UniSet-70, 840, А3; RondoSet-170, 840, А3. Выбрано: UniSet-70, 840, "
                         "А4, без графеек, на скрепку — проверьте для подходящего издания или переделайте файл "
                         "под выбранное."), lead.name
    above, under = extents(lead), extents(verdict)
    assert above.y + above.height <= under.y, "the sentence is not above the verdict: %s, %s" % (
        (above.y, above.height), (under.y, under.height))
    check_for = shown_button(report, lambda name: name == "Проверить для: UniSet-70, 840, А3")
    assert check_for is not None, [n.name for n in walk(report) if n.getRole() == pyatspi.ROLE_PUSH_BUTTON]
    press = check_for.queryAction()
    bindings = {press.getName(i): press.getKeyBinding(i) for i in range(press.nActions)}
    assert bindings.get("Press") == "Alt+Д", bindings
    # Every fault of this file follows from its size against the
    # magazine's: no sentence tells to change what the lead sentence
    # already says.
    sentences = what_to_do(report)
    for sentence in sentences:
        for word in ("обрезн", "размер страницы", "поле PDF", "запечатан", "вылет"):
            assert word not in sentence.lower(), sentence
    assert sentences == [], sentences
    shot("for-a4")

    # One key press, Alt+Д, in the report window: the main window's lists
    # now say the newspaper's selection, and the report is checked for it.
    wait_for("the report window to be active", lambda: report.getState().contains(pyatspi.STATE_ACTIVE))
    subprocess.run(["xdotool", "key", "alt+Cyrillic_de"], check=True)
    selection = find(report, lambda n: n.getRole() == pyatspi.ROLE_LABEL and n.name.startswith("Издание: "))
    # The selection is shown as the check starts: the verdict read after it
    # is the new check's.
    wait_for("the check for А3 to start", lambda: selection.name == "Издание: UniSet-70, 840, А3")
    wait_for("the check for А3 to end", lambda: verdict.name not in ("", CHECKING))
    assert verdict.name == "Все условия выполнены, советов: 1", verdict.name
    assert formats.name == "А3", formats.name
    lists = sorted(n.name for n in walk(app) if n.getRole() == pyatspi.ROLE_COMBO_BOX)
    assert lists == ["840", "UniSet-70", "А3"], lists
    leads = [n.name for n in walk(report) if n.getRole() == pyatspi.ROLE_LABEL and showing(n)
             and n.name.startswith("Файл сделан для: ")]
    assert not leads, leads
    assert shown_button(report, lambda name: name.startswith("Проверить для")) is None
    assert what_to_do(report) == [], what_to_do(report)
    no_machine_words(report)
    shot("for-a3")


def margin(app, button, folder):
    report, verdict = checked_report(app, button, os.path.join(folder, "margin.pdf"))
    no_machine_words(report)
    assert verdict.name == "Не выполнено условий: 2, советов: 1", verdict.name
    # The four sides' findings, of the same 3 mm, are one row.
    rows = [row for row in table_rows(report) if row[0].startswith("Поле PDF-файла")]
    assert rows == [("Поле PDF-файла за линией реза с каждой стороны — стр. 1", "не выполнено", "3,0 мм",
                     "10,0 мм")], rows
    sentences = [s for s in what_to_do(report) if "поле PDF-файла" in s]
    assert sentences == ["Сделайте поле PDF-файла за линией реза 10 мм с каждой стороны (сейчас 3 мм): задайте "
                         "размер страницы PDF в настройках экспорта" + FIX_HINT + "."], sentences
    shot("report")


MARKS_ADDED = "стр. 1: Добавлены восемь меток реза цветом приводки, 0,25 пт, от 3 мм за линией реза до края страницы"


def fix(app, button, folder):
    original = os.path.join(folder, "no-marks.pdf")
    with open(original, "rb") as f:
        before = f.read()
    report, verdict = checked_report(app, button, original)
    no_machine_words(report)
    assert verdict.name == "Не выполнено условий: 1, советов: 1", verdict.name
    assert rule_rows(report).get("Нет меток реза — 4 угла, стр. 1") == "не выполнено", rule_rows(report)
    assert what_to_do(report) == ["Поставьте метки реза у каждого угла обрезного формата, на продолжении линий "
                                  "реза" + FIX_HINT + "."], what_to_do(report)
    fix_button = shown_button(report, lambda name: name.startswith("Исправить…"))
    assert fix_button is not None and fix_button.name == "Исправить… (1 из 1)", fix_button
    shot("report")

    click(fix_button)
    dialog = wait_for("the fix dialog", lambda: window(app, "Исправить файл"))
    listed = [n.name for n in walk(dialog) if n.getRole() == pyatspi.ROLE_LABEL and showing(n)]
    assert listed == ["В копии файла будет исправлено:\n  " + MARKS_ADDED + ".", "Исходный файл не изменяется."], listed
    shot("fix-dialog")
    click(wait_for("the dialog's button", lambda: shown_button(dialog, lambda name: name == "Исправить…")))
    save = wait_for("the save dialog", lambda: window(app, "Сохранить исправленную копию"))
    copy = os.path.join(folder, "mended.pdf")
    type_path(save, copy, replace=True)

    # The copy's report takes the window's place, named by the copy.
    report = wait_for("the copy's report", lambda: window(app, REPORT_TITLE + "mended.pdf"))
    verdict = verdict_label(report)
    wait_for("the copy's verdict", lambda: verdict.name not in ("", CHECKING))
    assert os.path.isfile(copy), copy
    assert verdict.name == "Все условия выполнены, советов: 1", verdict.name
    assert shown_button(report, lambda name: name.startswith("Исправить")) is None, [
        n.name for n in walk(report) if n.getRole() == pyatspi.ROLE_PUSH_BUTTON and showing(n)]
    hinted = [text for text in every_text(report) if "«Исправить…»" in text]
    assert not hinted, hinted
    assert what_to_do(report) == [], what_to_do(report)
    # What the copy mended is a row of its report.
    assert rule_rows(report).get("Исправлено: " + MARKS_ADDED) == "сведения", rule_rows(report)
    with open(original, "rb") as f:
        assert f.read() == before, "the original was changed"
    no_machine_words(report)
    shot("mended")


def resource_names(app, button, folder):
    report, verdict = checked_report(app, button, os.path.join(folder, "photo.pdf"))
    # The report has seen the photograph: it speaks of it in its own words.
    assert rule_rows(report).get("1. Цвет в RGB: изображения — стр. 1") == "совет", rule_rows(report)
    no_machine_words(report)
    shot("report")
    # The row chosen: the drawing at 100 %, the photograph's figures beside it.
    table = find(report, lambda n: n.name == "Условия и результаты проверки").queryTable()
    row = next(r for r in range(table.nRows) if table.getAccessibleAt(r, 0).name.startswith("1. Цвет в RGB"))
    click(table.getAccessibleAt(row, 0))
    actual = find(report, lambda n: n.getRole() == pyatspi.ROLE_CHECK_BOX and n.name == "100 %")
    wait_for("the drawing at 100 %", lambda: actual.getState().contains(pyatspi.STATE_CHECKED))
    no_machine_words(report)
    shot("photograph-chosen")


CASES = {"made-for-another": made_for_another, "margin": margin, "fix": fix, "resource-names": resource_names}


def main():
    with tempfile.TemporaryDirectory() as folder:
        subprocess.run([WRITE_FIXTURES, folder], check=True)
        with program_under_openbox(PROGRAM, folder) as (_, app, button):
            CASES[CASE](app, button, folder)


if __name__ == "__main__":
    main()
