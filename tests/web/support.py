"""What the web tests share: prepress-web started on a free port of the
loopback and ended by its pid, a work folder of its own, the processes below
a pid from /proc, and a stand-in prepress-check that waits until killed.
"""

import http.client
import json
import os
import shutil
import signal
import subprocess
import tempfile
import urllib.parse

A3 = {"press": "UniSet-70", "roll": "840", "format": "А3"}
A4 = {"press": "UniSet-70", "roll": "840", "format": "А4", "magazine": "без-графеек", "binding": "скрепка"}
BUSY = "Сервер занят, попробуйте через минуту."


def children(pid):
    """Every process below pid, from /proc."""
    parents = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open("/proc/%s/stat" % entry) as f:
                    stat = f.read()
            except OSError:
                continue
            parents[int(entry)] = int(stat[stat.rindex(")") + 2:].split()[1])
    found = []
    for child in parents:
        parent = parents[child]
        while parent in parents and parent != pid and parent > 1:
            parent = parents[parent]
        if parent == pid:
            found.append(child)
    return found


def alive(pid):
    """A process that runs (a zombie has ended)."""
    try:
        with open("/proc/%d/stat" % pid) as f:
            stat = f.read()
    except OSError:
        return False
    return stat[stat.rindex(")") + 2] != "Z"


class Server:
    """prepress-web on 127.0.0.1 and a free port; `program` may be a copy of
    it in a folder with a stand-in prepress-check."""

    def __init__(self, program, *options):
        self.work = tempfile.mkdtemp(prefix="prepress-web-test-")
        self.folder = os.path.join(self.work, "jobs")
        self.process = subprocess.Popen(
            [program, "--listen", "127.0.0.1:0", "--work", self.folder, *options],
            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        # The server says where it serves once it listens.
        line = self.process.stdout.readline()
        if "serving http://" not in line:
            self.stop()
            raise RuntimeError("prepress-web did not start: " + line + self.process.stderr.read())
        address = line.split("http://", 1)[1].strip().rstrip("/")
        self.host, port = address.rsplit(":", 1)
        self.port = int(port)
        self.url = "http://%s:%d/" % (self.host, self.port)

    def stop(self):
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
            try:
                self.process.wait(30)
            except subprocess.TimeoutExpired:
                os.kill(self.process.pid, signal.SIGKILL)
                self.process.wait()
        shutil.rmtree(self.work, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.stop()

    def jobs_left(self):
        return sorted(os.listdir(self.folder)) if os.path.isdir(self.folder) else []

    def request(self, method, path, body=None, headers=None, timeout=120):
        connection = http.client.HTTPConnection(self.host, self.port, timeout=timeout)
        try:
            if body is None and method in ("POST", "PUT"):
                body = b""
            connection.request(method, path, body=body, headers=headers or {})
            answer = connection.getresponse()
            data = answer.read()
            return answer.status, dict(answer.getheaders()), data
        finally:
            connection.close()

    def json(self, method, path, body=None, headers=None):
        status, _, data = self.request(method, path, body, headers)
        return status, json.loads(data) if data else None

    def open_job(self, selection=A3, name="файл.pdf"):
        return self.json("POST", "/api/jobs?" + urllib.parse.urlencode(selection),
                         headers={"X-File-Name": urllib.parse.quote(name)})

    def upload(self, job, data):
        return self.json("PUT", "/api/jobs/%s/file" % job, body=data,
                         headers={"Content-Type": "application/pdf"})

    def finished(self, job):
        """Polls the job, as the page does, until its task has ended."""
        while True:
            status, body = self.json("GET", "/api/jobs/" + job)
            if status != 200 or body["state"] in ("done", "failed"):
                return status, body

    def check(self, data, selection=A3, name="файл.pdf"):
        status, opened = self.open_job(selection, name)
        assert status == 201, (status, opened)
        status, body = self.upload(opened["id"], data)
        assert status == 202, (status, body)
        return opened["id"], self.finished(opened["id"])[1]


def stand_in_folder(web_program, real_tool, marks):
    """A folder with a copy of prepress-web beside a prepress-check that
    writes its pid into `marks` and waits on a FIFO nobody writes to, until
    it is killed; --help is the real tool's."""
    folder = tempfile.mkdtemp(prefix="prepress-web-stand-in-")
    shutil.copy2(web_program, os.path.join(folder, "prepress-web"))
    fifo = os.path.join(folder, "never")
    os.mkfifo(fifo)
    tool = os.path.join(folder, "prepress-check")
    with open(tool, "w") as f:
        f.write('#!/bin/sh\n[ "$1" = --help ] && exec "%s" --help\n'
                'echo $$ >> "%s"\nread line < "%s"\n' % (real_tool, marks, fifo))
    os.chmod(tool, 0o755)
    return folder
