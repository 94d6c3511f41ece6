# SPDX-License-Identifier: MIT
"""The ordinary quiz has no test button for assistive technology to press:
after Start, no object in its tree is the test button or the test-mode
check box, and every action offered in the bottom box (besides Izhod's and
the finish button's press) leaves every answer field empty and the
questions as they were. Run by atspi_session.sh. Usage: no_test_button.py KALVERO"""
import os
import subprocess
import sys

sys.dont_write_bytecode = True  # the shared module is read from the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "support"))
from atspi_tree import application, check, failures, find, pump, walk  # noqa: E402

kalvero = sys.argv[1]
scratch = os.environ["KALVERO_SCRATCH"]
# The two presses whose work is known: leaving, and the save dialog.
KNOWN = {("Izhod", "Press"), ("Zaključi in oceni", "Press")}


def text_of(node):
    return node.queryText().getText(0, -1)


def actions_of(node):
    try:
        action = node.queryAction()
    except NotImplementedError:
        return None
    return action


quiz = subprocess.Popen([kalvero, "--report-dir", scratch], cwd=scratch)
try:
    app = application(quiz.pid)
    check(app is not None, "the quiz is on the accessibility bus")
    if app is None:
        sys.exit(1)
    frame = find(app, lambda n: n.getRoleName() == "frame", timeout=10)
    window = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", "Kalvero - P R E T V O R B E"],
                            capture_output=True, text=True, check=True).stdout.split()[0]
    subprocess.run(["xdotool", "windowfocus", "--sync", window], check=True)
    pump(0.4)
    name = find(frame, lambda n: n.getRoleName() == "text" and n.name == "Ime, priimek in razred")
    name.queryEditableText().setTextContents("Ana Novak 6.b")
    start = find(frame, lambda n: n.getRoleName() == "push button" and n.name == "Začni")
    start.queryAction().doAction(0)
    pump(1.0)

    nodes = list(walk(frame))
    named = [f"{n.getRoleName()} '{n.name}'" for n in nodes if n.name in ("btnTst", "chkTestMode", "Test")]
    check(not named, f"no test button nor test-mode check box in the tree: {named}")
    boxes = [n.name for n in nodes if n.getRoleName() == "check box"]
    check(not boxes, f"no check box at all: {boxes}")

    area = find(frame, lambda n: n.name.startswith("Prikazanih je dvanajst vprašanj."))
    fields = [n for n in walk(area) if n.getRoleName() == "text"]
    check(len(fields) == 14, f"fourteen answer fields: {len(fields)}")
    questions = [f.name for f in fields]
    check(all(text_of(f) == "" for f in fields), "the answer fields are empty after Start")

    izhod = find(frame, lambda n: n.getRoleName() == "push button" and n.name == "Izhod")
    bottom = izhod.parent
    tried = []
    seen = set()
    for node in list(walk(bottom)):
        action = actions_of(node)
        if action is None:
            continue
        for i in range(action.nActions):
            what = (node.name, action.getName(i))
            if what in KNOWN:
                seen.add(what)
                continue
            tried.append(f"{node.getRoleName()} '{node.name}': {what[1]}")
            action.doAction(i)
            pump(0.5)
    check(seen == KNOWN, f"the walk of the bottom box met both known presses: {sorted(seen)}")
    print("tried: " + ("; ".join(tried) if tried else "nothing beyond the known presses"), flush=True)
    pump(0.5)
    check(quiz.poll() is None, "the quiz still runs")
    filled = [f"{f.name} = {text_of(f)!r}" for f in fields if text_of(f) != ""]
    check(not filled, f"no answer field was filled: {filled}")
    check([f.name for f in fields] == questions, "the questions are those Start showed")
    check(text_of(name) == "Ana Novak 6.b", f"the name is the pupil's: {text_of(name)!r}")
finally:
    quiz.kill()
    quiz.wait(timeout=10)

print(f"{len(failures)} failed" if failures else "all passed")
sys.exit(1 if failures else 0)
