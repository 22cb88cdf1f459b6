"""What the end-to-end scripts share: waiting for an asynchronous result,
walking the program's accessibility tree, clicking a node with one pointer
jump, and ending a process by its pid."""

import subprocess
import time


def wait_for(what, probe, seconds=30.0, pause=0.05):
    """Polls probe until it returns something true; fails with what."""
    end_at = time.monotonic() + seconds
    while time.monotonic() < end_at:
        result = probe()
        if result:
            return result
        time.sleep(pause)
    raise AssertionError("gave up waiting for " + what)


def walk(node):
    yield node
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield from walk(child)


def application(name="prepress-reference"):
    import pyatspi
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name == name:
            return app
    return None


def showing(node):
    import pyatspi
    return node.getState().contains(pyatspi.STATE_SHOWING)


def find(root, test):
    for node in walk(root):
        if test(node):
            return node
    return None


def extents(node):
    import pyatspi
    return node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)


def click(node):
    """One pointer jump to the node's centre, then a click."""
    box = extents(node)
    subprocess.run(["xdotool", "mousemove", str(box.x + box.width // 2), str(box.y + box.height // 2),
                    "click", "1"], check=True)


def end(process, seconds=10):
    """Ends a process started here by its pid: terminated, killed if it stays."""
    process.terminate()
    try:
        process.wait(timeout=seconds)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()
