// The check's page: the selection lists the server gives, the upload, the
// check's progress and its report, built from the report's summary. Every
// text from the file goes into the page as text (textContent), never as
// markup.
"use strict";

const POLL_MS = 300;
const HEARTBEAT_MS = 10000;
const DRAWING_WIDTH_PX = 800;
const THUMBNAIL_WIDTH_PX = 72;
const SVG = "http://www.w3.org/2000/svg";

const $ = (id) => document.getElementById(id);
let lists = null;
let job = null; // { id, name, timer, xhr, shownPage, report, kind }
let reportsShown = 0;

function el(tag, text, className) {
    const node = document.createElement(tag);
    if (text !== undefined && text !== null) node.textContent = text;
    if (className) node.className = className;
    return node;
}

function setState(state) {
    document.body.dataset.state = state;
    $("choose").hidden = state !== "choose";
    $("progress").hidden = state !== "uploading" && state !== "checking";
    $("report").hidden = state !== "report";
}

function say(sentence) {
    const message = $("message");
    message.textContent = sentence || "";
    message.hidden = !sentence;
}

function announce(sentence) {
    $("announce").textContent = sentence;
}

// ---- The selection, as the window's lists have it.

function selectionKey() {
    return [$("press").value, $("roll").value, $("format").value].join("|");
}

function isMagazine() {
    return lists.magazineSelections.includes(selectionKey());
}

function chosenRadio(name) {
    const chosen = document.querySelector("input[name=" + name + "]:checked");
    return chosen ? chosen.value : "";
}

function selectionQuery(selection) {
    const query = new URLSearchParams();
    const s = selection || {
        press: $("press").value,
        roll: $("roll").value,
        format: $("format").value,
        magazine: chosenRadio("magazine"),
        binding: chosenRadio("binding"),
    };
    query.set("press", s.press);
    query.set("roll", s.roll);
    query.set("format", s.format);
    if (s.magazine) query.set("magazine", s.magazine);
    if (s.binding) query.set("binding", s.binding);
    return query.toString();
}

function fillSelect(select, values, keep) {
    select.replaceChildren();
    for (const value of values) select.append(new Option(value, value));
    if (keep && values.includes(keep)) select.value = keep;
}

function radios(container, name, options) {
    container.replaceChildren();
    options.forEach((option, i) => {
        const id = name + "-" + i;
        const input = el("input");
        input.type = "radio";
        input.name = name;
        input.id = id;
        input.value = option.value;
        input.checked = i === 0;
        const label = el("label", option.label);
        label.htmlFor = id;
        container.append(input, label);
    });
}

function refusal() {
    return lists.refusals[selectionKey()] || "";
}

function selectionChanged() {
    const press = lists.presses.find((p) => p.name === $("press").value);
    fillSelect($("roll"), press.rolls, $("roll").value);
    $("magazine").hidden = !isMagazine();
    const why = refusal();
    $("refusal").textContent = why;
    $("refusal").hidden = !why;
    $("drop").classList.toggle("refused", !!why);
    $("file").disabled = !!why;
}

function setSelection(s) {
    $("press").value = s.press;
    selectionChanged();
    $("roll").value = s.roll;
    $("format").value = s.format;
    if (s.magazine) document.querySelector("input[name=magazine][value='" + CSS.escape(s.magazine) + "']").checked = true;
    if (s.binding) document.querySelector("input[name=binding][value='" + CSS.escape(s.binding) + "']").checked = true;
    selectionChanged();
}

async function loadLists() {
    const answer = await fetch("/api/selections");
    lists = await answer.json();
    fillSelect($("press"), lists.presses.map((p) => p.name));
    fillSelect($("format"), lists.formats, "А3");
    radios($("magazine-kinds"), "magazine", lists.magazines);
    radios($("magazine-bindings"), "binding", lists.bindings);
    $("limit").textContent = "Наибольший размер файла — " + lists.maxUploadMb + " МБ.";
    selectionChanged();
}

// ---- Upload and progress.

function errorOf(xhrOrText, status) {
    try {
        const body = JSON.parse(xhrOrText);
        if (body && body.error) return body.error;
    } catch (e) {
        // not the server's JSON: its status says it
    }
    if (status === 503) return "Сервер занят, попробуйте через минуту.";
    return "Сервер не ответил на запрос (код " + status + ").";
}

function progressText(text, value) {
    $("progress-text").textContent = text;
    if (value === null) $("progress-bar").removeAttribute("value");
    else $("progress-bar").value = value;
}

async function startUpload(file) {
    say("");
    if (refusal()) return say(refusal());
    if (file.size === 0) return say("Файл пуст: выберите PDF-файл с содержимым.");
    if (file.size > lists.maxUploadMb * 1024 * 1024)
        return say("Файл больше " + lists.maxUploadMb + " МБ: такой файл сервер не принимает.");
    let opened;
    try {
        opened = await fetch("/api/jobs?" + selectionQuery(), {
            method: "POST",
            headers: { "X-File-Name": encodeURIComponent(file.name) },
        });
    } catch (e) {
        return say("Сервер недоступен: проверьте связь и попробуйте ещё раз.");
    }
    const text = await opened.text();
    if (opened.status !== 201) return say(errorOf(text, opened.status));
    job = { id: JSON.parse(text).id, name: file.name, timer: 0, xhr: null, report: null };
    $("progress-file").textContent = "«" + file.name + "»";
    setState("uploading");
    progressText("Загрузка файла: 0 %", 0);
    $("progress-title").focus();
    const xhr = new XMLHttpRequest();
    job.xhr = xhr;
    xhr.open("PUT", "/api/jobs/" + job.id + "/file");
    xhr.setRequestHeader("Content-Type", "application/pdf");
    xhr.upload.addEventListener("progress", (event) => {
        if (!event.lengthComputable) return;
        const percent = Math.floor((100 * event.loaded) / event.total);
        progressText("Загрузка файла: " + percent + " %", percent);
    });
    xhr.addEventListener("load", () => {
        if (!job || job.xhr !== xhr) return;
        job.xhr = null;
        if (xhr.status !== 202) return failed(errorOf(xhr.responseText, xhr.status));
        setState("checking");
        progressText("Файл загружен, проверка начинается…", null);
        poll();
    });
    xhr.addEventListener("error", () => {
        if (job && job.xhr === xhr) failed("Файл не загружен: связь с сервером прервалась.");
    });
    xhr.send(file);
}

function failed(sentence) {
    stopJob(false);
    setState("choose");
    say(sentence);
    $("file").value = "";
    $("file").focus();
}

function stopJob(cancel) {
    if (!job) return;
    clearTimeout(job.timer);
    if (job.xhr) job.xhr.abort();
    if (cancel) navigator.sendBeacon("/api/jobs/" + job.id + "/cancel");
    job = null;
}

async function poll() {
    if (!job) return;
    const current = job;
    let answer, status;
    try {
        answer = await fetch("/api/jobs/" + current.id);
        status = await answer.json();
    } catch (e) {
        if (job === current) failed("Связь с сервером прервалась во время проверки.");
        return;
    }
    if (job !== current) return;
    if (answer.status !== 200) return failed(status.error || errorOf("", answer.status));
    if (status.state === "queued") {
        progressText("В очереди на проверку: " + status.position + "-й.", null);
    } else if (status.state === "running") {
        if (status.pages > 0)
            progressText(
                (status.task === "check" ? "Проверено" : "Готово") + " страниц: " + status.done + " из " + status.pages,
                Math.floor((100 * status.done) / status.pages));
        else progressText(status.task === "check" ? "Файл читается…" : "Идёт работа…", null);
    } else if (status.state === "done" || status.state === "failed") {
        return finished(status);
    }
    current.timer = setTimeout(poll, POLL_MS);
}

// While the report is shown the job is kept: the server drops one that
// nobody asks about.
function heartbeat() {
    if (!job) return;
    const current = job;
    current.timer = setTimeout(async () => {
        try {
            const answer = await fetch("/api/jobs/" + current.id);
            if (job === current && answer.status === 200) heartbeat();
            else if (job === current) expired();
        } catch (e) {
            if (job === current) heartbeat();
        }
    }, HEARTBEAT_MS);
}

function expired() {
    job = null;
    for (const id of ["fix", "saved-report"]) $(id).disabled = true;
    $("download-text").textContent = "Проверка закрыта на сервере: загрузите файл ещё раз.";
}

function finished(status) {
    const task = status.task;
    if (task === "report") {
        setState("report");
        if (status.state === "done" && status.savedReportReady) {
            download("/api/jobs/" + job.id + "/report.pdf");
            $("download-text").textContent = "Отчёт (PDF) скачан.";
        } else {
            $("download-text").textContent = status.error;
        }
        $("saved-report").focus();
        return heartbeat();
    }
    if (status.state === "failed") {
        if (task === "check") return failed(status.error);
        setState("report");
        $("download-text").textContent = status.error;
        return heartbeat();
    }
    const report = task === "fix" ? status.copyReport : status.report;
    if (task === "check" && !report.checked) return failed(report.refusal);
    showReport(report, task === "fix" ? "copy" : "check", status);
    if (task === "fix") {
        if (status.copyReady) {
            download("/api/jobs/" + job.id + "/copy");
            $("download-text").textContent = "Исправленная копия скачана; ниже её отчёт.";
        } else {
            $("download-text").textContent = (report.copy && report.copy.refusal) || "Копия не записана.";
        }
    }
    heartbeat();
}

function download(href) {
    const link = el("a");
    link.href = href;
    link.download = "";
    document.body.append(link);
    link.click();
    link.remove();
}

// ---- The report, as the window shows it.

const GROUPS = [
    ["fault", "Не выполнено"],
    ["prints-wrong", "Напечатается не так, как на экране"],
    ["advice", "Советы"],
    ["info", "Сведения"],
];

function figures(row) {
    const parts = [];
    if (row.found) parts.push("найдено " + row.found);
    if (row.required) parts.push("нужно " + row.required);
    return parts.join(", ");
}

function showReport(report, kind, status) {
    job.report = report;
    job.kind = kind;
    const summary = report.summary;
    $("report-title").textContent =
        (kind === "copy" ? "Отчёт исправленной копии файла «" : "Отчёт о файле «") + job.name + "»";
    $("selection-checked").textContent = "Проверено для: " + report.selection;

    $("lead").textContent = summary.lead;
    $("lead-box").hidden = !summary.lead || !summary.checkFor || !report.fitsSelections.length;
    if (summary.checkFor) $("check-for").textContent = "Проверить для: " + summary.checkFor;

    const verdict = $("verdict");
    verdict.textContent = summary.verdict;
    verdict.className = "verdict " + (report.failed > 0 ? "failed" : "passed");

    const actions = $("actions");
    actions.replaceChildren();
    for (const action of summary.actions) {
        const item = el("li", action.sentence);
        if (action.fixable) item.append(el("span", "исправит копия", "tag"));
        actions.append(item);
    }
    $("actions-box").hidden = summary.actions.length === 0;

    // The rows with a place are numbered as their outlines on the drawing.
    let number = 0;
    const numbered = summary.rows.map((row) => (row.where ? ++number : 0));
    const rows = $("rows");
    rows.replaceChildren();
    for (const [severity, title] of GROUPS) {
        const list = el("ul");
        summary.rows.forEach((row, i) => {
            if (row.severity !== severity) return;
            const item = el("li", null, "row " + severity);
            if (numbered[i]) item.append(el("span", String(numbered[i]), "number"));
            item.append(el("span", row.text, "text"));
            const f = figures(row);
            if (f) item.append(el("div", f, "figures"));
            list.append(item);
        });
        if (!list.childElementCount) continue;
        const group = el("section", null, "group");
        group.append(el("h4", title), list);
        rows.append(group);
    }
    for (const row of summary.rows.filter((r) => r.severity === "holds")) {
        const details = el("details", null, "holds");
        details.append(el("summary", row.text));
        const held = el("ul");
        for (const name of row.held) held.append(el("li", name));
        details.append(held);
        rows.append(details);
    }

    $("fix").hidden = !(kind === "check" && (summary.fixable > 0 || (report.fixPlan && report.fixPlan.fixed.length > 0)));
    $("fix").disabled = false;
    $("saved-report").disabled = false;
    $("download-text").textContent = "";

    showPages(report, numbered);
    setState("report");
    reportsShown += 1;
    $("report").dataset.shown = String(reportsShown);
    $("report").dataset.kind = kind;
    announce(summary.verdict);
    $("report-title").focus();
}

function faultsOnPage(summary, page) {
    return summary.rows.filter((row) => row.severity === "fault" && row.pages.includes(page)).length;
}

function showPages(report, numbered) {
    const summary = report.summary;
    const pages = report.pages;
    $("drawing-box").hidden = pages.length === 0;
    if (!pages.length) return;
    const firstFault = pages.find((p) => faultsOnPage(summary, p.page) > 0);
    const thumbnails = $("thumbnails");
    thumbnails.replaceChildren();
    for (const page of pages) {
        const button = el("button", null);
        button.type = "button";
        button.dataset.page = String(page.page);
        const faults = faultsOnPage(summary, page.page);
        button.setAttribute(
            "aria-label", "Страница " + page.page + (faults ? ", замечаний: " + faults : ""));
        const image = el("img");
        image.alt = "";
        image.loading = "lazy";
        image.src = drawingUrl(page, THUMBNAIL_WIDTH_PX * 2);
        button.append(image, el("span", String(page.page), "page-number"));
        if (faults) button.append(el("span", String(faults), "badge"));
        button.addEventListener("click", () => showDrawing(report, numbered, page));
        const item = el("li");
        item.append(button);
        thumbnails.append(item);
    }
    showDrawing(report, numbered, firstFault || pages[0]);
}

function drawingUrl(page, widthPx) {
    const [left, , right] = page.mediaBox;
    const ppm = Math.min(4, Math.max(0.1, widthPx / Math.max(1, right - left)));
    return "/api/jobs/" + job.id + "/page/" + page.page + ".png?ppm=" + ppm.toFixed(4);
}

function showDrawing(report, numbered, page) {
    const [left, bottom, right, top] = page.mediaBox;
    const width = right - left, height = top - bottom;
    $("drawing-title").textContent = "Страница " + page.page;
    for (const button of $("thumbnails").querySelectorAll("button"))
        button.setAttribute("aria-current", String(button.dataset.page === String(page.page)));
    const image = $("drawing-image");
    image.alt = "Рисунок страницы " + page.page + " с отмеченными замечаниями";
    image.src = drawingUrl(page, DRAWING_WIDTH_PX);
    const marks = $("drawing-marks");
    marks.replaceChildren();
    marks.setAttribute("viewBox", "0 0 " + width + " " + height);
    marks.setAttribute("preserveAspectRatio", "none");
    const outlined = [];
    report.summary.rows.forEach((row, i) => {
        if (!row.where || row.pages[0] !== page.page) return;
        const [l, b, r, t] = row.where;
        const rect = document.createElementNS(SVG, "rect");
        rect.setAttribute("x", String(l - left));
        rect.setAttribute("y", String(top - t));
        rect.setAttribute("width", String(Math.max(0.5, r - l)));
        rect.setAttribute("height", String(Math.max(0.5, t - b)));
        rect.setAttribute("data-number", String(numbered[i]));
        const label = document.createElementNS(SVG, "text");
        label.setAttribute("x", String(Math.min(width - 4, Math.max(1, l - left + 1))));
        label.setAttribute("y", String(Math.min(height - 1, Math.max(6, top - t - 1.5))));
        label.setAttribute("font-size", String(Math.max(4, width / 40)));
        label.textContent = String(numbered[i]);
        marks.append(rect, label);
        outlined.push(numbered[i] + ": " + row.text);
    });
    $("drawing").dataset.outlined = String(outlined.length);
    $("drawing-caption").textContent = outlined.length
        ? "Отмечено на рисунке: " + outlined.join("; ")
        : "На этой странице отметок нет.";
}

// ---- Buttons.

async function startTask(path, query) {
    if (!job) return;
    say("");
    const current = job;
    let answer;
    try {
        answer = await fetch("/api/jobs/" + current.id + "/" + path + (query ? "?" + query : ""), { method: "POST" });
    } catch (e) {
        return ($("download-text").textContent = "Сервер недоступен: проверьте связь и попробуйте ещё раз.");
    }
    const text = await answer.text();
    if (job !== current) return;
    if (answer.status !== 202) {
        if (answer.status === 404) return expired();
        $("download-text").textContent = errorOf(text, answer.status);
        return;
    }
    clearTimeout(current.timer);
    setState("checking");
    progressText(path === "check" ? "Проверка начинается…" : "Идёт работа…", null);
    $("progress-title").focus();
    poll();
}

function fitting() {
    const s = job.report.fitsSelections[0];
    return { press: s.press, roll: s.roll, format: s.format, magazine: s.magazine || "", binding: s.binding || "" };
}

function wire() {
    for (const id of ["press", "roll", "format"]) $(id).addEventListener("change", selectionChanged);
    $("file").addEventListener("change", () => {
        if ($("file").files.length) startUpload($("file").files[0]);
    });
    const drop = $("drop");
    drop.addEventListener("dragover", (event) => {
        event.preventDefault();
        drop.classList.add("over");
    });
    drop.addEventListener("dragleave", () => drop.classList.remove("over"));
    drop.addEventListener("drop", (event) => {
        event.preventDefault();
        drop.classList.remove("over");
        if (event.dataTransfer.files.length) startUpload(event.dataTransfer.files[0]);
    });
    $("cancel").addEventListener("click", () => {
        stopJob(true);
        setState("choose");
        say("Проверка отменена.");
        $("file").value = "";
        $("file").focus();
    });
    $("check-for").addEventListener("click", () => {
        const s = fitting();
        setSelection(s);
        startTask("check", selectionQuery(s));
    });
    $("fix").addEventListener("click", () => startTask("fix"));
    $("saved-report").addEventListener("click", () => startTask("report"));
    $("another").addEventListener("click", () => {
        stopJob(true);
        say("");
        setState("choose");
        $("file").value = "";
        $("file").focus();
    });
    window.addEventListener("pagehide", () => stopJob(true));
}

window.addEventListener("DOMContentLoaded", async () => {
    wire();
    try {
        await loadLists();
    } catch (e) {
        setState("choose");
        return say("Сервер недоступен: обновите страницу.");
    }
    setState("choose");
});
