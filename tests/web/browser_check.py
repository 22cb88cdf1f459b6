"""browser_check.py PREPRESS_WEB PREPRESS_CHECK CASE: the check's page in a
real browser, Debian's chromium headless driven through chromium-driver, as
a customer uses it: a failing file uploaded and its report read, the
corrected copy and the saved report downloaded, the А3 file checked for the
А4 magazine, the whole flow by keyboard, a font named with markup, a check
cancelled and a page closed mid-check. The test starts the server and the
browser and ends both by pid. Exit 77: skipped, with the reason.
"""

import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile

from selenium import webdriver
from selenium.common.exceptions import NoAlertPresentException
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import Select, WebDriverWait

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import fixtures  # noqa: E402
from support import Server, alive, children, stand_in_folder  # noqa: E402

WEB, TOOL, CASE = sys.argv[1], sys.argv[2], sys.argv[3]
SKIP = 77
# How long the page may take to publish a state it will publish: a check
# of one page, a corrected copy.
WAIT = 120
VERDICT = "Не выполнено условий: 2, советов: 1"
TOP_BAND = "Краска в незапечатываемом поле сверху — 1 участок, стр. 1"
TOP_BAND_ACTION = "Уберите краску из незапечатываемого поля сверху: эта полоса не запечатывается."
XSS_ROW = "Шрифт %s не внедрён — стр. 1" % fixtures.XSS_FONT


class Browser:
    def __init__(self, downloads):
        self.profile = tempfile.mkdtemp(prefix="prepress-web-chromium-")
        options = webdriver.ChromeOptions()
        options.binary_location = "/usr/bin/chromium"
        for argument in ("--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
                         "--disable-component-update", "--disable-sync", "--user-data-dir=" + self.profile,
                         "--window-size=1280,1400"):
            options.add_argument(argument)
        if os.geteuid() == 0:
            options.add_argument("--no-sandbox")
        options.add_experimental_option("prefs", {"download.default_directory": downloads,
                                                  "download.prompt_for_download": False})
        self.service = Service(executable_path="/usr/bin/chromedriver")
        self.driver = webdriver.Chrome(service=self.service, options=options)
        self.driver.execute_cdp_cmd("Page.setDownloadBehavior", {"behavior": "allow", "downloadPath": downloads})
        self.pids = [self.service.process.pid]

    def quit(self):
        started = self.pids + children(self.pids[0])
        try:
            self.driver.quit()
        finally:
            for pid in started:
                if alive(pid):
                    os.kill(pid, signal.SIGKILL)
            shutil.rmtree(self.profile, ignore_errors=True)


def text(driver, element_id):
    return driver.find_element(By.ID, element_id).text


def shown(driver, count, kind="check"):
    """Waits for the page's own word that its count-th report is shown."""
    WebDriverWait(driver, WAIT).until(
        lambda d: d.find_element(By.ID, "report").get_attribute("data-shown") == str(count)
        or d.find_element(By.ID, "message").text)
    assert not driver.find_element(By.ID, "message").text, driver.find_element(By.ID, "message").text
    assert driver.find_element(By.ID, "report").get_attribute("data-kind") == kind


def downloaded(folder, suffix):
    """A download that chromium has finished: its file has its own name."""
    names = [n for n in os.listdir(folder) if n.endswith(suffix) and not n.endswith(".crdownload")]
    return os.path.join(folder, names[0]) if names else None


def rows(driver):
    return [e.get_attribute("textContent") for e in driver.find_elements(By.CSS_SELECTOR, "#rows .row .text")]


def upload(driver, server, path, format_name="А3"):
    driver.get(server.url)
    WebDriverWait(driver, WAIT).until(lambda d: d.find_element(By.TAG_NAME, "body").get_attribute("data-state") == "choose")
    Select(driver.find_element(By.ID, "format")).select_by_value(format_name)
    driver.find_element(By.ID, "file").send_keys(path)


def check_json(path, *selection):
    run = subprocess.run([TOOL, *selection, "--json", path], capture_output=True, text=True)
    return json.loads(run.stdout)[0]


def case_report(driver, server, fixture, downloads):
    upload(driver, server, fixture)
    shown(driver, 1)
    assert text(driver, "verdict") == VERDICT, text(driver, "verdict")
    actions = [e.text for e in driver.find_elements(By.CSS_SELECTOR, "#actions li")]
    assert TOP_BAND_ACTION in actions, actions
    assert driver.find_element(By.ID, "lead-box").get_attribute("hidden") is not None
    # The top band's finding numbered in the list and outlined on the drawing,
    # where the report places it.
    numbered = {e.find_element(By.CSS_SELECTOR, ".number").text: e.find_element(By.CSS_SELECTOR, ".text").text
                for e in driver.find_elements(By.CSS_SELECTOR, "#rows .row") if e.find_elements(By.CSS_SELECTOR, ".number")}
    assert numbered["1"] == TOP_BAND, numbered
    rect = driver.find_element(By.CSS_SELECTOR, "#drawing-marks rect[data-number='1']")
    # where [10.2, 420.6, 298.8, 429.8] on a page 309 x 440 mm
    assert [round(float(rect.get_attribute(a)), 1) for a in ("x", "y", "width", "height")] == [10.2, 10.2, 288.6, 9.2]
    view = driver.execute_script("return document.getElementById('drawing-marks').getAttribute('viewBox')")
    assert view == "0 0 309 440", view
    WebDriverWait(driver, WAIT).until(lambda d: d.execute_script(
        "const i = document.getElementById('drawing-image'); return i.complete && i.naturalWidth > 0;"))
    assert driver.execute_script("return document.getElementById('drawing-image').naturalWidth") == 800
    badge = driver.find_element(By.CSS_SELECTOR, "#thumbnails button[data-page='1'] .badge")
    assert badge.text == "5", badge.text
    details = driver.find_element(By.CSS_SELECTOR, "details.holds")
    assert details.get_attribute("open") is None
    assert details.find_element(By.TAG_NAME, "summary").text == "Выполнено: 6 условий"
    if os.environ.get("WEB_SCREENSHOT"):
        driver.save_screenshot(os.environ["WEB_SCREENSHOT"])


def case_fix(driver, server, fixture, downloads):
    upload(driver, server, fixture)
    shown(driver, 1)
    fix = driver.find_element(By.ID, "fix")
    assert fix.is_displayed()
    fix.click()
    shown(driver, 2, "copy")
    WebDriverWait(driver, WAIT).until(lambda d: downloaded(downloads, ".pdf"))
    copy = downloaded(downloads, ".pdf")
    assert os.path.basename(copy) == "газета-исправлено.pdf", copy
    checked = check_json(copy, "--press", "UniSet-70", "--roll", "840", "--format", "А3")
    marks = [r for r in checked["rules"] if r["number"] == 10][0]
    assert marks["verdict"] == "passed", marks
    assert text(driver, "verdict") == checked["summary"]["verdict"], (text(driver, "verdict"), checked["summary"])
    assert text(driver, "report-title") == "Отчёт исправленной копии файла «газета.pdf»"


def case_saved_report(driver, server, fixture, downloads):
    usage = subprocess.run([TOOL, "--help"], capture_output=True, text=True).stdout
    if not any(line.strip().startswith("--report ") for line in usage.splitlines()):
        print("SKIP: this prepress-check does not write the saved report yet (no --report in its usage)")
        return SKIP
    upload(driver, server, fixture)
    shown(driver, 1)
    driver.find_element(By.ID, "saved-report").click()
    WebDriverWait(driver, WAIT).until(lambda d: downloaded(downloads, ".pdf") or text(d, "download-text"))
    saved = downloaded(downloads, ".pdf")
    assert saved, text(driver, "download-text")
    assert os.path.basename(saved) == "газета-отчёт.pdf", saved
    with open(saved, "rb") as f:
        assert f.read(5) == b"%PDF-"


def case_check_for(driver, server, fixture, downloads):
    upload(driver, server, fixture, "А4")
    shown(driver, 1)
    assert text(driver, "lead").startswith("Файл сделан для: UniSet-70, 840, А3; RondoSet-170, 840, А3. Выбрано: "
                                          "UniSet-70, 840, А4, без графеек, на скрепку"), text(driver, "lead")
    button = driver.find_element(By.ID, "check-for")
    assert button.text == "Проверить для: UniSet-70, 840, А3", button.text
    button.click()
    shown(driver, 2)
    assert text(driver, "selection-checked") == "Проверено для: UniSet-70, 840, А3"
    assert not driver.find_element(By.ID, "lead-box").is_displayed()
    assert text(driver, "verdict") == VERDICT


def active_id(driver):
    return driver.execute_script("return document.activeElement.id || document.activeElement.tagName")


def tab_to(driver, target, limit=60):
    """Tab until the focus is on target; the ids it passed on the way."""
    passed = []
    for _ in range(limit):
        webdriver.ActionChains(driver).send_keys(Keys.TAB).perform()
        passed.append(active_id(driver))
        if passed[-1] == target:
            return passed
    raise AssertionError("Tab never reached %s: %s" % (target, passed))


def case_keyboard(driver, server, fixture, downloads):
    driver.get(server.url)
    WebDriverWait(driver, WAIT).until(lambda d: d.find_element(By.TAG_NAME, "body").get_attribute("data-state") == "choose")
    assert tab_to(driver, "file") == ["A", "press", "roll", "format", "file"]
    # The focus is visible where it is.
    outline = driver.execute_script("return getComputedStyle(document.activeElement).outlineStyle")
    assert outline != "none", outline
    # Choosing the file is the one step no key makes in a headless browser:
    # WebDriver hands the focused field its path.
    driver.switch_to.active_element.send_keys(fixture)
    shown(driver, 1)
    assert active_id(driver) == "report-title"
    assert driver.find_element(By.ID, "announce").get_attribute("textContent") == VERDICT
    assert driver.find_element(By.ID, "announce").get_attribute("aria-live") == "assertive"
    passed = tab_to(driver, "fix")
    assert "SUMMARY" in passed, passed
    webdriver.ActionChains(driver).send_keys(Keys.ENTER).perform()
    shown(driver, 2, "copy")
    tab_to(driver, "another")
    webdriver.ActionChains(driver).send_keys(Keys.ENTER).perform()
    assert driver.find_element(By.TAG_NAME, "body").get_attribute("data-state") == "choose"
    assert active_id(driver) == "file"


def case_xss(driver, server, fixture, downloads):
    upload(driver, server, fixture)
    shown(driver, 1)
    assert XSS_ROW in rows(driver), rows(driver)
    assert driver.find_elements(By.CSS_SELECTOR, "#report img:not(#drawing-image):not(.thumbnails img)") == []
    try:
        driver.switch_to.alert
        raise AssertionError("the font's name ran as markup")
    except NoAlertPresentException:
        pass


def case_cancel(driver, server, fixture, downloads, marks):
    """Cancelled by its button, and closed mid-check: the child's group is killed."""
    for how in ("button", "close"):
        upload(driver, server, fixture)
        WebDriverWait(driver, WAIT).until(lambda d: os.path.exists(marks) and len(open(marks).read().split()) == (
            1 if how == "button" else 2))
        pid = int(open(marks).read().split()[-1])
        assert alive(pid) and pid in children(server.process.pid)
        if how == "button":
            driver.find_element(By.ID, "cancel").click()
            assert text(driver, "message") == "Проверка отменена."
        else:
            driver.get("about:blank")
        WebDriverWait(driver, WAIT).until(lambda d: not alive(pid))
        WebDriverWait(driver, WAIT).until(lambda d: server.jobs_left() == [])


def main():
    case = globals()["case_" + CASE]
    work = tempfile.mkdtemp(prefix="prepress-web-browser-")
    downloads = os.path.join(work, "downloads")
    os.mkdir(downloads)
    fixture = os.path.join(work, "газета.pdf")
    fixtures.newspaper_a3(fixture)
    program, extra, stand_in = WEB, [], None
    marks = os.path.join(work, "pids")
    if CASE == "cancel":
        stand_in = stand_in_folder(WEB, TOOL, marks)
        program = os.path.join(stand_in, "prepress-web")
    server = browser = None
    try:
        server = Server(program, *extra)
        browser = Browser(downloads)
        result = case(browser.driver, server, fixture, downloads, *([marks] if stand_in else []))
        if result == SKIP:
            return SKIP
        print("1 passed, 0 failed")
        return 0
    finally:
        if browser:
            browser.quit()
        if server:
            server.stop()
        shutil.rmtree(work, ignore_errors=True)
        if stand_in:
            shutil.rmtree(stand_in, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
