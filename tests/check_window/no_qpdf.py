#!/usr/bin/python3
"""no_qpdf.py COMPILE_COMMANDS SOURCE...: preprocesses each source (a .cpp
file, or every .cpp file of a folder) with its own compile command and fails
naming the source, the qpdf header and the includes that bring it in. The
window runs the check in another process and links no qpdf; a header of the
engine included by mistake would still compile, since qpdf's headers lie in
the system's folder, so only the include tree tells. Exits 1 for a source
that compiles a qpdf header, 2 for arguments it cannot use."""

import concurrent.futures
import json
import os
import shlex
import subprocess
import sys

# Flags of the build that write files or name the output: the preprocessor
# writes nothing here.
DROPPED_WITH_VALUE = {"-o", "-MF", "-MT", "-MQ"}
DROPPED = {"-c", "-MD", "-MMD"}


def refuse(sentence):
    print(f"no_qpdf: {sentence}", file=sys.stderr)
    sys.exit(2)


def is_qpdf_header(path):
    # qpdf's headers are included as <qpdf/...>, from a folder of that name.
    return os.path.basename(os.path.dirname(os.path.realpath(path))) == "qpdf"


def preprocessing(entry):
    words = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
    kept = []
    skip = False
    for word in words:
        if skip:
            skip = False
        elif word in DROPPED_WITH_VALUE:
            skip = True
        elif word not in DROPPED:
            kept.append(word)
    return kept + ["-E", "-H", "-o", os.devnull]


def shown(path, root):
    path = os.path.realpath(path)
    return os.path.relpath(path, root) if path.startswith(root + os.sep) else path


def fault(file, entry, root):
    """What is wrong with the source, in a line; None when nothing is."""
    run = subprocess.run(preprocessing(entry), cwd=entry["directory"], capture_output=True, text=True)
    if run.returncode != 0:
        said = next((line for line in run.stderr.splitlines() if "error: " in line), "no message")
        return f"{shown(file, root)}: the compiler failed on it: {said}"
    chain = []
    # -H writes one line a header: as many dots as its depth, then its path.
    for line in run.stderr.splitlines():
        dots = len(line) - len(line.lstrip("."))
        if dots == 0 or line[dots : dots + 1] != " ":
            continue
        del chain[dots - 1 :]
        chain.append(line[dots + 1 :])
        if is_qpdf_header(chain[-1]):
            through = " → ".join(shown(p, root) for p in chain[:-1])
            return f"{shown(file, root)} compiles {chain[-1]}" + (f" through {through}" if through else "")
    return None


def main():
    if len(sys.argv) < 3:
        refuse("usage: no_qpdf.py COMPILE_COMMANDS SOURCE...")
    commands_file = sys.argv[1]
    try:
        with open(commands_file, encoding="utf-8") as f:
            entries = json.load(f)
    except (OSError, ValueError) as error:
        refuse(f"cannot read {commands_file} ({error}): configure with CMAKE_EXPORT_COMPILE_COMMANDS ON.")
    try:
        compiled = {
            os.path.realpath(os.path.join(e["directory"], e["file"])): e for e in entries if e["file"].endswith(".cpp")
        }
    except (TypeError, KeyError):
        refuse(f"{commands_file} is not a list of compile commands.")
    root = os.path.commonpath([os.path.dirname(os.path.realpath(s)) for s in sys.argv[2:]])

    chosen = {}
    for source in (os.path.realpath(s) for s in sys.argv[2:]):
        matching = {f: e for f, e in compiled.items() if f == source or f.startswith(source + os.sep)}
        if not matching:
            refuse(f"{commands_file} has no compile command for {source}.")
        chosen.update(matching)

    with concurrent.futures.ThreadPoolExecutor(max_workers=min(4, os.cpu_count() or 1)) as pool:
        faults = [f for f in pool.map(lambda item: fault(*item, root), sorted(chosen.items())) if f]
    for line in faults:
        print(f"FAIL: {line}")
    if faults:
        return 1
    print(f"no qpdf header in {len(chosen)} sources")
    return 0


if __name__ == "__main__":
    sys.exit(main())
