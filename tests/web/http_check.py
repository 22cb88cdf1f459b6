"""http_check.py PREPRESS_WEB PREPRESS_CHECK CASE...: prepress-web driven
over HTTP without a browser, as any client can: many uploads at once, hostile
files and requests, a stalled client, a client gone mid-upload or mid-check,
the queue's refusal and the job ids. Every server is started on a free port
of the loopback and ended by its pid; the last line counts the cases.
"""

import json
import os
import re
import socket
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import fixtures  # noqa: E402
from support import A3, BUSY, Server, alive, children, stand_in_folder  # noqa: E402

WEB, TOOL = sys.argv[1], sys.argv[2]
# Bounds of the waits for the server's own timers, never a verdict by time.
WAIT_FOR_SERVER = 60


def newspaper(pages=1):
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "n.pdf")
        fixtures.newspaper_a3(path, pages)
        with open(path, "rb") as f:
            return f.read()


def wait_until(what, condition):
    """For what the server does on its own timer: a bounded wait, failing
    with what did not happen."""
    end = time.monotonic() + WAIT_FOR_SERVER
    while not condition():
        if time.monotonic() > end:
            raise AssertionError("not within %d s: %s" % (WAIT_FOR_SERVER, what))
        time.sleep(0.1)


def twenty_at_once():
    data = newspaper()
    with Server(WEB) as server:
        results = [None] * 20
        errors = []

        def one(i):
            try:
                job, body = server.check(data, name="газета-%d.pdf" % i)
                results[i] = (job, body)
            except Exception as e:  # reported below, with the others
                errors.append(repr(e))

        threads = [threading.Thread(target=one, args=(i,)) for i in range(20)]
        for t in threads:
            t.start()
        for t in threads:
            t.join()
        assert not errors, errors
        ids = {job for job, _ in results}
        assert len(ids) == 20, ids
        for i, (job, body) in enumerate(results):
            assert body["state"] == "done", body
            assert body["report"]["summary"]["verdict"] == "Не выполнено условий: 2, советов: 1", body["report"]["summary"]
            assert body["report"]["file"] == "газета-%d.pdf" % i, body["report"]["file"]
        for job, _ in results:
            assert server.request("POST", "/api/jobs/%s/cancel" % job)[0] == 204
        assert server.jobs_left() == [], server.jobs_left()
        assert children(server.process.pid) == []


# A file that is no PDF, a broken one, an empty upload: one sentence each.
def bad_files():
    whole = newspaper()
    cases = [
        ("not a PDF", b"GIF89a" + b"\0" * 300, 202),
        ("text", "Это не PDF, а письмо.\n".encode() * 20, 202),
        ("truncated PDF", whole[: len(whole) // 3], 202),
        ("PDF header alone", b"%PDF-1.7\n", 202),
        ("empty", b"", 400),
    ]
    with Server(WEB) as server:
        for name, data, expected in cases:
            status, opened = server.open_job()
            assert status == 201, (name, status, opened)
            status, body = server.upload(opened["id"], data)
            assert status == expected, (name, status, body)
            if status == 400:
                assert body["error"] == "Файл пуст: выберите PDF-файл с содержимым.", (name, body)
                assert server.request("GET", "/api/jobs/" + opened["id"])[0] == 404, name
                continue
            _, body = server.finished(opened["id"])
            report = body["report"]
            sentence = body["error"] if body["state"] == "failed" else (
                report["refusal"] if not report["checked"] else report["summary"]["verdict"])
            assert isinstance(sentence, str) and sentence.strip(), (name, body)
            assert "\n" not in sentence.strip(), (name, sentence)
            server.request("POST", "/api/jobs/%s/cancel" % opened["id"])
        # Still serving, nothing left.
        job, body = server.check(whole)
        assert body["report"]["checked"], body
        server.request("POST", "/api/jobs/%s/cancel" % job)
        assert server.jobs_left() == [], server.jobs_left()
        assert children(server.process.pid) == []


def raw(server, data, read=True, timeout=30):
    """Sends bytes on a connection of its own; the answer until the server
    closes it."""
    s = socket.create_connection((server.host, server.port), timeout=timeout)
    try:
        s.sendall(data)
        if not read:
            return b""
        answer = b""
        while True:
            try:
                chunk = s.recv(65536)
            except ConnectionResetError:
                break
            if not chunk:
                break
            answer += chunk
        return answer
    finally:
        s.close()


def status_of(answer):
    match = re.match(rb"HTTP/1\.[01] (\d{3})", answer)
    return int(match.group(1)) if match else None


# Requests past the bounds: each refused, the server serving on.
def hostile_requests():
    with Server(WEB, "--max-upload", "1") as server:
        _, opened = server.open_job()
        job = opened["id"]
        cases = [
            ("a header line of 100 KB", b"GET / HTTP/1.1\r\nHost: x\r\nX-Big: " + b"a" * 100000 + b"\r\n\r\n", {400, None}),
            ("20,000 header lines", b"GET / HTTP/1.1\r\nHost: x\r\n" + b"X-A: b\r\n" * 20000 + b"\r\n", {400, None}),
            ("a URI of 20 KB", b"GET /" + b"a" * 20000 + b" HTTP/1.1\r\nHost: x\r\n\r\n", {400, 414, None}),
            ("a body past --max-upload", b"PUT /api/jobs/%s/file HTTP/1.1\r\nHost: x\r\nContent-Length: %d\r\n\r\n"
             % (job.encode(), 2 << 20) + b"%PDF" + b"\0" * (2 << 20), {413}),
            ("a request line of garbage", b"\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03" + b"\0" * 64 + b"\r\n\r\n", {400, None}),
        ]
        for name, data, expected in cases:
            answer = raw(server, data)
            assert status_of(answer) in expected, (name, answer[:200])
            status, _, page = server.request("GET", "/")
            assert status == 200 and b"<html" in page, (name, status)
        # The refused upload left nothing.
        assert server.request("GET", "/api/jobs/" + job)[0] == 404
        wait_until("the refused upload's folder removed", lambda: server.jobs_left() == [])


def stalled_client():
    data = newspaper()
    with Server(WEB, "--read-timeout", "2") as server:
        stalled = socket.create_connection((server.host, server.port), timeout=WAIT_FOR_SERVER)
        stalled.sendall(b"GET / HTTP/1.1\r\nHost: x\r\n")  # and never the rest
        dripping = socket.create_connection((server.host, server.port), timeout=WAIT_FOR_SERVER)
        # Others are served while both hold their connections.
        job, body = server.check(data)
        assert body["state"] == "done", body
        # One byte a second keeps each read in time, not the head's whole.
        ended = False
        for _ in range(WAIT_FOR_SERVER):
            try:
                dripping.sendall(b"X")
            except OSError:
                ended = True
                break
            dripping.settimeout(1)
            try:
                if dripping.recv(4096) == b"":
                    ended = True
                    break
            except socket.timeout:
                pass
        assert ended, "a client dripping its headers kept its connection"
        dripping.settimeout(WAIT_FOR_SERVER)
        stalled.settimeout(WAIT_FOR_SERVER)
        # Cut off: at most a 400 for the head it never finished, then the end.
        answer = b""
        while True:
            chunk = stalled.recv(4096)
            if not chunk:
                break
            answer += chunk
        assert status_of(answer) in (400, None), answer[:200]
        stalled.close()
        dripping.close()
        server.request("POST", "/api/jobs/%s/cancel" % job)


def gone_mid_upload():
    with Server(WEB) as server:
        _, opened = server.open_job()
        job = opened["id"]
        raw(server, b"PUT /api/jobs/%s/file HTTP/1.1\r\nHost: x\r\nContent-Length: 1000000\r\n\r\n%%PDF-1.4\n"
            % job.encode() + b"x" * 100000, read=False)
        wait_until("the job of a broken upload removed", lambda: server.request("GET", "/api/jobs/" + job)[0] == 404)
        assert server.jobs_left() == [], server.jobs_left()
        job, body = server.check(newspaper())
        assert body["state"] == "done"


def gone_mid_check():
    with tempfile.TemporaryDirectory() as marks_folder:
        marks = os.path.join(marks_folder, "pids")
        folder = stand_in_folder(WEB, TOOL, marks)
        try:
            with Server(os.path.join(folder, "prepress-web"), "--abandon-after", "2") as server:
                _, opened = server.open_job()
                job = opened["id"]
                status, body = server.upload(job, newspaper())
                assert status == 202, body
                # The child runs: the server says so, and its pid is written.
                while server.json("GET", "/api/jobs/" + job)[1]["state"] != "running":
                    pass
                wait_until("the stand-in's pid", lambda: os.path.exists(marks) and open(marks).read().strip())
                pid = int(open(marks).read().split()[0])
                assert alive(pid)
                assert pid in children(server.process.pid)
                # The client is gone: nobody asks about the job any more.
                wait_until("the abandoned check's child ended", lambda: not alive(pid))
                wait_until("the abandoned job's folder removed", lambda: server.jobs_left() == [])
                assert server.request("GET", "/api/jobs/" + job)[0] == 404
                assert children(server.process.pid) == []
        finally:
            import shutil
            shutil.rmtree(folder, ignore_errors=True)


def queue_full():
    with tempfile.TemporaryDirectory() as marks_folder:
        marks = os.path.join(marks_folder, "pids")
        folder = stand_in_folder(WEB, TOOL, marks)
        try:
            with Server(os.path.join(folder, "prepress-web"), "--max-checks", "1", "--queue", "0") as server:
                _, opened = server.open_job()
                first = opened["id"]
                # An open job holds the one place already, before its file.
                status, body = server.open_job()
                assert (status, body) == (503, {"error": BUSY}), (status, body)
                assert server.upload(first, newspaper())[0] == 202
                while server.json("GET", "/api/jobs/" + first)[1]["state"] != "running":
                    pass
                status, headers, data = server.request("POST", "/api/jobs?press=UniSet-70&roll=840&format=%D0%903")
                assert status == 503 and json.loads(data) == {"error": BUSY}, (status, data)
                assert headers.get("Retry-After") == "60", headers
                wait_until("the stand-in's pid", lambda: os.path.exists(marks) and open(marks).read().strip())
                pid = int(open(marks).read().split()[0])
                # Cancelled, the check's process group is killed and the place freed.
                assert server.request("POST", "/api/jobs/%s/cancel" % first)[0] == 204
                wait_until("the cancelled check's child ended", lambda: not alive(pid))
                status, body = server.open_job()
                assert status == 201, (status, body)
                server.request("POST", "/api/jobs/%s/cancel" % body["id"])
                wait_until("every folder removed", lambda: server.jobs_left() == [])
        finally:
            import shutil
            shutil.rmtree(folder, ignore_errors=True)


# Ids and paths: nothing reaches a job but its own id.
def ids_and_headers():
    with Server(WEB) as server:
        job, body = server.check(newspaper(), name="../../etc/passwd\r\nX: y.pdf")
        assert re.fullmatch(r"[0-9a-f]{32}", job), job
        assert server.jobs_left() == [job]
        other = "%032x" % (int(job, 16) ^ 1)
        table = [
            ("GET", "/api/jobs/" + other, 404),
            ("GET", "/api/jobs/" + job.upper(), 404),
            ("GET", "/api/jobs/%s/../%s" % (other, job), 404),
            ("GET", "/api/jobs/" + job[:-1], 404),
            ("GET", "/api/jobs/%s/page/1.png?ppm=1" % other, 404),
            ("GET", "/api/jobs/%s/copy" % other, 404),
            ("GET", "/api/jobs/%s/copy" % job, 404),  # not made yet
            ("POST", "/api/jobs/%s/fix" % other, 404),
            ("GET", "/api/jobs/%s/page/1.png?ppm=100" % job, 400),
            ("GET", "/api/jobs/%s/page/9.png?ppm=1" % job, 422),
            ("POST", "/api/jobs?press=RondoSet-170&roll=840&format=%D0%901", 400),
            ("POST", "/api/jobs?press=x&roll=840&format=%D0%903", 400),
        ]
        for method, path, expected in table:
            status, headers, data = server.request(method, path)
            assert status == expected, (method, path, status, data[:200])
            assert headers["Content-Type"].startswith("application/json"), (path, headers)
            assert json.loads(data)["error"], (path, data)
        status, _, data = server.request("POST", "/api/jobs?press=RondoSet-170&roll=840&format=%D0%901")
        assert json.loads(data)["error"] == "RondoSet-170, 840, А1: Этот формат на печатной машине не печатается.", data
        status, headers, data = server.request("GET", "/")
        assert headers["Content-Security-Policy"].startswith("default-src 'self'"), headers
        assert headers["X-Content-Type-Options"] == "nosniff", headers
        assert "<script>" not in data.decode() and " style=" not in data.decode()
        status, headers, data = server.request("GET", "/api/jobs/%s/page/1.png?ppm=0.5" % job)
        assert status == 200 and headers["Content-Type"] == "image/png" and data[:8] == b"\x89PNG\r\n\x1a\n"
        # The corrected copy: an attachment named after the client's file, made safe.
        assert server.request("POST", "/api/jobs/%s/fix" % job)[0] == 202
        _, body = server.finished(job)
        assert body["copyReady"], body
        status, headers, data = server.request("GET", "/api/jobs/%s/copy" % job)
        assert status == 200 and data.startswith(b"%PDF"), status
        assert headers["Content-Disposition"] == (
            "attachment; filename=\"corrected.pdf\"; filename*=UTF-8''passwdX%20y-"
            "%D0%B8%D1%81%D0%BF%D1%80%D0%B0%D0%B2%D0%BB%D0%B5%D0%BD%D0%BE.pdf"), headers["Content-Disposition"]
        # Fetched, it is gone from the server.
        assert server.request("GET", "/api/jobs/%s/copy" % job)[0] == 404
        assert sorted(os.listdir(os.path.join(server.folder, job))) == ["upload.pdf"]
    # Behind a proxy of several instances, each id begins with its instance's tag.
    with Server(WEB, "--instance", "0a") as server:
        status, opened = server.open_job()
        assert status == 201 and re.fullmatch(r"0a[0-9a-f]{32}", opened["id"]), opened
        assert server.jobs_left() == [opened["id"]]
        for other in (opened["id"][2:], "0b" + opened["id"][2:]):
            assert server.request("GET", "/api/jobs/" + other)[0] == 404, other


CASES = {f.__name__: f for f in (twenty_at_once, bad_files, hostile_requests, stalled_client, gone_mid_upload,
                                 gone_mid_check, queue_full, ids_and_headers)}

if __name__ == "__main__":
    passed = failed = 0
    for name in sys.argv[3:] or CASES:
        try:
            CASES[name]()
            passed += 1
            print("PASS", name)
        except Exception as e:
            import traceback
            traceback.print_exc()
            failed += 1
            print("FAIL", name, e)
    print("%d passed, %d failed" % (passed, failed))
    sys.exit(1 if failed else 0)
