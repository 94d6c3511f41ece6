# SPDX-License-Identifier: MIT
"""The quiz and the class overview as a screen reader meets them, through
AT-SPI: the focused object after each step, the note when the questions
appear, the name typed over its placeholder after a screen reader's focus,
the answer fields' descriptions, the finish button's shortcut, the
presses of the finish button and Izhod returning before what they open, the
question before leaving, the overview's table names, the charts' text
alternative and one pupil's attempt opened with Enter. Run by
atspi_session.sh. Usage: quiz_atspi.py KALVERO RAZRED SAMPLE_CLASS"""
import os
import re
import subprocess
import sys

import pyatspi

sys.dont_write_bytecode = True  # the shared module is read from the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "support"))
from atspi_tree import application, check, click, failures, find, pump, walk, xdotool  # noqa: E402

kalvero, razred, sample_class = sys.argv[1:4]
scratch = os.environ["KALVERO_SCRATCH"]

# The units as the fields' descriptions must speak them.
WORDS = {
    "mm": "milimetri", "cm": "centimetri", "dm": "decimetri", "m": "metri", "km": "kilometri",
    "g": "grami", "dag": "dekagrami", "kg": "kilogrami", "q": "stoti", "t": "tone",
    "c": "centi", "EUR": "evri",
    "ml": "mililitri", "cl": "centilitri", "dl": "decilitri", "l": "litri", "hl": "hektolitri",
    "mm2": "kvadratni milimetri", "cm2": "kvadratni centimetri", "dm2": "kvadratni decimetri",
    "m2": "kvadratni metri", "a": "ari", "ha": "hektari",
    "s": "sekunde", "min": "minute", "h": "ure", "dni": "dnevi",
}
FINISH = "Ko končaš, pritisni Ctrl+Enter, da zaključiš in oceniš kviz."
ANNOUNCED = "Prikazanih je dvanajst vprašanj. Pretvori v zahtevano enoto oba stolpca:"
LEAVE = "Kviz še ni zaključen in tvoji odgovori niso shranjeni. Ali res želiš končati?"


events = []


def record(event):
    try:
        events.append((event.type, event.source.name, event.source.getRoleName(), event.detail1))
    except Exception:  # a source gone by the time its event arrives
        pass


pyatspi.Registry.registerEventListener(record, "object:property-change:accessible-name",
                                       "object:state-changed:focused")


def focused(app):
    return find(app, lambda n: n.getState().contains(pyatspi.STATE_FOCUSED) and n.getRoleName() != "frame"
                and n.getRoleName() != "dialog", timeout=3)


def name_of(node):
    return "(none)" if node is None else f"{node.getRoleName()} '{node.name}'"


# --- the quiz -----------------------------------------------------------
quiz = subprocess.Popen([kalvero, "--report-dir", scratch], cwd=scratch)
app = application(quiz.pid)
check(app is not None, "the quiz is on the accessibility bus")
if app is None:
    quiz.kill()
    sys.exit(1)
frame = find(app, lambda n: n.getRoleName() == "frame", timeout=10)
check(frame.name == "Kalvero - Pretvorbe merskih enot", f"the window's name reads as words: {frame.name!r}")
window = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", "Kalvero - P R E T V O R B E"],
                        capture_output=True, text=True, check=True).stdout.split()[0]
xdotool("windowfocus", "--sync", window)

now = focused(app)
check(now is not None and now.name == "Ime, priimek in razred", f"at the start the name field: {name_of(now)}")
# A screen reader's focus on the name field (from Start) selects its text:
# the name typed replaces the placeholder.
name_field = now
xdotool("key", "Tab")
now = focused(app)
check(now is not None and now.name == "Začni", f"Tab goes on to Start: {name_of(now)}")
if name_field is not None:
    name_field.queryComponent().grabFocus()
    pump(0.4)
xdotool("type", "--delay", "20", "Ana Novak 6.b")
typed = name_field.queryText().getText(0, -1) if name_field is not None else None
check(typed == "Ana Novak 6.b", f"the name typed after a screen reader's focus: {typed!r}")
events.clear()
xdotool("key", "Return")
pump(1.0)

now = focused(app)
first_name = now.name if now is not None else ""
check(now is not None and now.getRoleName() == "text" and re.fullmatch(r"\S+ \S+ v \S+", first_name) is not None,
      f"after Start the first answer field: {name_of(now)}")
area = find(app, lambda n: n.name == ANNOUNCED)
check(area is not None, "the quiz area says the twelve questions are shown")
named = [i for i, e in enumerate(events)
         if e[0].startswith("object:property-change:accessible-name") and e[1] == ANNOUNCED]
focus = [i for i, e in enumerate(events)
         if e[0].startswith("object:state-changed:focused") and e[3] == 1 and e[1] == first_name]
check(bool(named) and bool(focus) and named[0] < focus[-1],
      "the name change of the quiz area comes before the focus on the first field")

fields = [n for n in walk(area) if n.getRoleName() == "text"]
check(len(fields) == 14, f"fourteen answer fields: {len(fields)}")
for field in fields:
    asked, given = field.name.split(" v ")[1], field.name.split(" ")[1]
    want = f"Enota odgovora: {WORDS.get(asked, '?')}. Dana enota: {WORDS.get(given, '?')}. {FINISH}"
    check(field.description == want, f"description of '{field.name}': {field.description!r}")

button = find(app, lambda n: n.getRoleName() == "push button" and n.name == "Zaključi in oceni")
action = button.queryAction()
binding = action.getKeyBinding(0)
check(action.getName(0) == "Press" and "Return" in binding and ("Ctrl" in binding or "Control" in binding),
      f"the finish button's shortcut: {action.getName(0)} {binding!r}")

xdotool("type", "77")
xdotool("key", "Tab")
second = focused(app)
check(second is not None and second.getRoleName() == "text" and second.name != first_name,
      f"Tab goes to the next answer field: {name_of(second)}")
for _ in range(13):
    xdotool("key", "Tab")
now = focused(app)
check(now is not None and now.name == first_name, f"fourteen Tabs later the first field again: {name_of(now)}")

# Izhod with an answer typed: the question, "Ne" the default; Return keeps the quiz.
izhod = find(app, lambda n: n.getRoleName() == "push button" and n.name == "Izhod")
click(izhod)
question = find(app, lambda n: n.getRoleName() in ("dialog", "alert") and find(n, lambda m: m.name == LEAVE, 0)
                is not None)
check(question is not None, "Izhod mid-quiz asks before leaving")
now = focused(app)
check(now is not None and now.getRoleName() == "push button" and now.name == "Ne",
      f"the question's focus is on Ne: {name_of(now)}")
xdotool("key", "Return")
pump(0.5)
check(quiz.poll() is None, "Ne keeps the quiz running")
now = focused(app)
check(now is not None and now.name == first_name and now.queryText().getText(0, -1) == "77",
      f"the answer is still there, with the focus: {name_of(now)}")

# Ctrl+Return opens the save dialog with its name field focused; Escape cancels.
xdotool("key", "ctrl+Return")
pump(1.0)
now = focused(app)
check(now is not None and now.getRoleName() == "text" and "Ana Novak 6.b" in now.queryText().getText(0, -1),
      f"Ctrl+Return opens the save dialog at its file name: {name_of(now)}")
xdotool("key", "Escape")
pump(0.5)


def pressed(node):
    """The node's press action through AT-SPI: whether the call came back with a reply."""
    try:
        return node.queryAction().doAction(0), None
    except Exception as error:  # no reply: the call waited on what the press opened
        return False, error


# The presses of the finish button and of Izhod return at once, and what
# they open comes after them: the save dialog, the question.
done, error = pressed(button)
check(done and error is None, f"the finish button's press returns with a reply: {error!r}")
now = find(app, lambda n: n.getState().contains(pyatspi.STATE_FOCUSED) and n.getRoleName() == "text"
           and "Ana Novak 6.b" in n.queryText().getText(0, -1), timeout=20)
check(now is not None, f"the save dialog opens after the press: {name_of(now)}")
xdotool("key", "Escape")
pump(0.5)
done, error = pressed(izhod)
check(done and error is None, f"Izhod's press returns with a reply: {error!r}")
question = find(app, lambda n: n.getRoleName() in ("dialog", "alert") and find(n, lambda m: m.name == LEAVE, 0)
                is not None, timeout=20)
check(question is not None, "the question opens after Izhod's press")
xdotool("key", "Return")
pump(0.5)
check(quiz.poll() is None, "Ne keeps the quiz running")

click(izhod)
yes = find(app, lambda n: n.getRoleName() == "push button" and n.name == "Da")
check(yes is not None, "the question offers Da")
if yes is not None:
    click(yes)
try:
    status = quiz.wait(timeout=10)
except subprocess.TimeoutExpired:
    quiz.kill()
    status = None
check(status == 0, f"Da ends the quiz with status 0: {status}")

# --- the class overview ------------------------------------------------
results = os.path.join(scratch, "rezultati")
os.mkdir(results)
subprocess.run([sample_class, results, "6"], check=True)
overview = subprocess.Popen([razred, results], cwd=scratch)
app = application(overview.pid)
check(app is not None, "the overview is on the accessibility bus")
if app is not None:
    tables = {n.name for n in walk(app) if n.getRoleName() == "table"}
    for name in ("Rezultati učencev", "Po nalogah", "Napačni odgovori", "Napake po vrstah", "Neberljive datoteke"):
        check(name in tables, f"a table named '{name}'")
    results_table = find(app, lambda n: n.getRoleName() == "table" and n.name == "Rezultati učencev")
    table = results_table.queryTable()
    header = table.getRowHeader(0)
    check(header is not None and header.name != "", f"the first row's header names it: {name_of(header)}")
    empty = [n for n in walk(results_table) if n.getRoleName() == "row header" and n.name == ""]
    check(not empty, f"no empty row headers: {len(empty)}")
    charts_tab = find(app, lambda n: n.getRoleName() == "page tab" and n.name == "Grafa")
    click(charts_tab)
    chart = find(app, lambda n: n.name.startswith("Ocene (") and n.getRoleName() != "table")
    check(chart is not None and re.fullmatch(r"1 nezadostno: \d+; 2 zadostno: \d+; 3 dobro: \d+; "
                                             r"4 prav dobro: \d+; 5 odlično: \d+", chart.description) is not None,
          f"the grades chart's text alternative: {chart.description if chart else None!r}")
    alternative = find(app, lambda n: n.getRoleName() == "table" and n.name.startswith("Ocene (")
                       and n.name.endswith(", preglednica"))
    check(alternative is not None and alternative.queryTable().nColumns == 5,
          f"a table of the grades beside the chart: {name_of(alternative)}")
    if alternative is not None:
        cells = alternative.queryTable()
        check(cells.getColumnDescription(4) == "5 odlično" or
              (cells.getColumnHeader(4) is not None and cells.getColumnHeader(4).name == "5 odlično"),
              "its last column is grade 5")
    # One pupil's attempt: Enter on a row opens it; its lines, its table
    # (every cell named) and its button reached; Escape closes it.
    click(find(app, lambda n: n.getRoleName() == "page tab" and n.name == "Rezultati"))
    click(table.getAccessibleAt(0, 0))
    xdotool("key", "Return")
    attempt = find(app, lambda n: n.getRoleName() == "dialog" and n.name.startswith("Reševanje: "))
    check(attempt is not None, f"Enter on a row opens the pupil's attempt: {name_of(attempt)}")
    if attempt is not None:
        facts = find(attempt, lambda n: n.getRoleName() == "label" and n.name.startswith("Zaključeno: "))
        check(facts is not None and "\nTočke: " in facts.name, f"the attempt's lines: {name_of(facts)}")
        tasks = find(attempt, lambda n: n.getRoleName() == "table" and n.name == "Naloge")
        cells = tasks.queryTable() if tasks is not None else None
        check(cells is not None and (cells.nRows, cells.nColumns) == (12, 7),
              f"a table 'Naloge' of twelve rows and seven columns: {name_of(tasks)}")
        if cells is not None:
            headers = [cells.getColumnHeader(c).name for c in range(cells.nColumns)]
            check(headers == ["Naloga", "Vprašanje", "Vpisano", "Pravilni odgovor", "Ocena", "Točke",
                              "Vrsta napake"], f"its columns: {headers}")
            verdicts = {cells.getAccessibleAt(row, 4).name for row in range(cells.nRows)}
            check(verdicts and verdicts <= {"pravilno", "napačno"}, f"each row's verdict: {verdicts}")
            split = cells.getAccessibleAt(11, 1).name
            check(re.fullmatch(r"\d+ (s|min) = \? (h|dni) \? (min|h) \? (s|min)", split) is not None,
                  f"the split's question as asked: {split!r}")
        button = find(attempt, lambda n: n.getRoleName() == "push button" and n.name == "Shrani PDF")
        check(button is not None, f"a button 'Shrani PDF': {name_of(button)}")
        xdotool("key", "Escape")
        gone = find(app, lambda n: n.getRoleName() == "dialog" and n.name.startswith("Reševanje: ")
                    and n.getState().contains(pyatspi.STATE_SHOWING), timeout=1)
        check(gone is None, "Escape closes the attempt")
overview.terminate()
overview.wait(timeout=10)

print(f"{len(failures)} failed" if failures else "all passed")
sys.exit(1 if failures else 0)
