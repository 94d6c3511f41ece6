# SPDX-License-Identifier: MIT
"""A lesson gone over with the class: twenty pupils take test 5NP-R6TF
through the real quiz window at once (AT-SPI: the name, Začni, the
answers, the finish button, the save dialog), each typing the answers
chosen below, which make every kind of mistake at least once, into one
results folder. The result files must hold what was typed. Then the
teacher's overview is opened on the folder and read back through AT-SPI:
the per-question view ("Po nalogah" and each question's wrong answers),
the mistakes by kind and family ("Napake po vrstah"), one pupil's attempt
(Enter on the pupil's row) and its PDF through pdftotext; and --xlsx
through LibreOffice headless, each sheet as CSV. Every expected value is
written out here, worked out by hand from the questions' arithmetic.
Run by atspi_session.sh. Usage: lesson_mistakes.py KALVERO KALVERO_RAZRED"""
import csv
import glob
import json
import os
import re
import shutil
import subprocess
import sys
import time

sys.dont_write_bytecode = True  # the shared modules are read from the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "support"))
import atspi_quiz  # noqa: E402
from atspi_quiz import application, nodes_of, press, wait_for  # noqa: E402
from atspi_tree import check, click, failures, pump, xdotool  # noqa: E402

quiz, razred = sys.argv[1:3]
work = os.environ["KALVERO_SCRATCH"]
results = os.path.join(work, "rezultati")
began = time.time()

for tool in ("pdftotext", "soffice"):
    if shutil.which(tool) is None:
        print(f"SKIPPED: {tool} is not installed (scripts/install-deps.sh --test)")
        sys.exit(77)

CODE = "5NP-R6TF"
# The test's questions as every quiz of the code asks them: slot, the
# question's fields by their accessible names with the right answers.
FIELDS = {
    0: [("361,76 m v km", "0,36176")],
    1: [("2,36 g v dag", "0,236")],
    2: [("19,92 c v EUR", "0,1992")],
    3: [("31,9 cl v dl", "3,19")],
    4: [("2 a v ha", "0,02")],
    5: [("5 dm v km", "0,0005")],
    6: [("26 t v g", "26000000")],
    7: [("99 EUR v c", "9900")],
    8: [("15,9 l v cl", "1590")],
    9: [("17,3 dm2 v m2", "0,173")],
    10: [("130 h v min", "7800")],
    11: [("58333 s v h", "16"), ("58333 s v min", "12"), ("58333 s v s", "13")],
}
RIGHT = {name: value for fields in FIELDS.values() for name, value in fields}

# What each pupil typed other than the right answer, and the kind of mistake
# it is: 361,76 m is 0,36176 km (divided by 1000), so 361760 multiplied
# instead; 2 a is 0,02 ha (an area's step is 100), so 0,2 took length's 10;
# 130 h is 7800 min, so 13000 took 100 for 60; 58333 s is 16 h 12 min 13 s,
# so 972 min is the whole in minutes (972 min 13 s) and 20 min reads the
# decimals of 16,20 h as minutes. Pupils 1 to 8 are the weaker ones; 19 and
# 20, of the best, copied 31,9 unchanged, so that slot tells the wrong way.
TYPED = {
    1: {"361,76 m v km": "361,76", "2,36 g v dag": "23,6", "2 a v ha": "0,2", "130 h v min": "13000"},
    2: {"361,76 m v km": "361760", "2,36 g v dag": "23,6", "5 dm v km": "0,005", "130 h v min": "13000"},
    3: {"361,76 m v km": "3,6176", "130 h v min": "130"},
    4: {"361,76 m v km": "3,6176", "19,92 c v EUR": "1,992", "99 EUR v c": "990", "130 h v min": "780"},
    5: {"361,76 m v km": "0,36186", "19,92 c v EUR": "0,01992", "15,9 l v cl": "159", "58333 s v min": "972"},
    6: {"361,76 m v km": "", "19,92 c v EUR": "1992", "15,9 l v cl": "", "58333 s v min": "20"},
    7: {"361,76 m v km": "nevem", "2,36 g v dag": "0,0236", "2 a v ha": "0,2", "17,3 dm2 v m2": "1,73"},
    8: {"361,76 m v km": "12", "2 a v ha": "200", "26 t v g": "2600000", "17,3 dm2 v m2": "0,0173"},
    9: {"26 t v g": "2600000", "130 h v min": "13000"},
    10: {"26 t v g": "26000100", "58333 s v min": "972"},
    11: {"99 EUR v c": "99000", "58333 s v s": ""},
    12: {"17,3 dm2 v m2": "1,73"},
    13: {"130 h v min": "7810"},
    19: {"31,9 cl v dl": "31,9"},
    20: {"31,9 cl v dl": "31,9"},
}
PUPILS = 20

# Kinds as the overview names them.
BLANK, NAN, COPIED, WRONG_WAY = "brez odgovora", "ni število", "prepisano število", "napačna smer"
AREA, MONEY, TIME = "faktor dolžine pri ploščini", "napačen faktor pri denarju", "100 namesto 60"
WHOLE, FRACTION = "celota namesto ostanka", "decimalni del kot manjša enota"
POINT = "premaknjena decimalna vejica"
RIGHT_1, LEFT_1 = POINT + " (1 mesto preveč v desno)", POINT + " (1 mesto preveč v levo)"
SLIP, OTHER = "napaka v števkah", "drugo"
NOTE = "dobri učenci so pri tem vprašanju pogosteje grešili"

# "Po nalogah": Naloga, Vrsta, Vprašanje, Pravilni odgovor, Pravilno, Delež,
# Brez odgovora, Najpogostejša napaka (of the wrong answers, blanks aside)
# and how many made it, Razločevanje (the correlation of the slot's points
# with the rest of each pupil's, by hand) and Opomba.
QUESTIONS = [
    ["1", "dolžina", "361,76 m = ? km", "0,36176 km", "12 od 20", "60 %", "1", RIGHT_1, 2, 0.81, ""],
    ["2", "masa", "2,36 g = ? dag", "0,236 dag", "17 od 20", "85 %", "0", WRONG_WAY, 2, 0.38, ""],
    ["3", "denar", "19,92 c = ? EUR", "0,1992 EUR", "17 od 20", "85 %", "0", MONEY, 2, 0.27, ""],
    ["4", "prostornina", "31,9 cl = ? dl", "3,19 dl", "18 od 20", "90 %", "0", COPIED, 2, -0.36, NOTE],
    ["5", "ploščina", "2 a = ? ha", "0,02 ha", "17 od 20", "85 %", "0", AREA, 2, 0.38, ""],
    ["6", "dolžina", "5 dm = ? km", "0,0005 km", "19 od 20", "95 %", "0", RIGHT_1, 1, 0.17, ""],
    ["7", "masa", "26 t = ? g", "26000000 g", "17 od 20", "85 %", "0", LEFT_1, 2, -0.07, NOTE],
    ["8", "denar", "99 EUR = ? c", "9900 c", "18 od 20", "90 %", "0", MONEY, 2, -0.01, NOTE],
    ["9", "prostornina", "15,9 l = ? cl", "1590 cl", "18 od 20", "90 %", "1", LEFT_1, 1, 0.16, ""],
    ["10", "ploščina", "17,3 dm2 = ? m2", "0,173 m2", "17 od 20", "85 %", "0", AREA, 2, 0.07, ""],
    ["11", "čas", "130 h = ? min", "7800 min", "14 od 20", "70 %", "0", TIME, 3, 0.11, ""],
    ["12", "razčlenitev časa", "58333 s = ? h ? min ? s", "16 h 12 min 13 s", "16 od 20", "80 %", "0", WHOLE, 2, 0.07,
     ""],
]
# Each question's wrong answers (Odgovor, Kolikokrat, Vrsta napake), blanks aside.
WRONG = {
    1: {"3,6176 km": (2, RIGHT_1), "361,76 km": (1, COPIED), "361760 km": (1, WRONG_WAY),
        "0,36186 km": (1, SLIP), "nevem km": (1, NAN), "12 km": (1, OTHER)},
    2: {"23,6 dag": (2, WRONG_WAY), "0,0236 dag": (1, LEFT_1)},
    3: {"1,992 EUR": (1, MONEY), "0,01992 EUR": (1, MONEY), "1992 EUR": (1, WRONG_WAY)},
    4: {"31,9 dl": (2, COPIED)},
    5: {"0,2 ha": (2, AREA), "200 ha": (1, WRONG_WAY)},
    6: {"0,005 km": (1, RIGHT_1)},
    7: {"2600000 g": (2, LEFT_1), "26000100 g": (1, SLIP)},
    8: {"990 c": (1, MONEY), "99000 c": (1, MONEY)},
    9: {"159 cl": (1, LEFT_1)},
    10: {"1,73 m2": (2, AREA), "0,0173 m2": (1, LEFT_1)},
    11: {"13000 min": (3, TIME), "130 min": (1, COPIED), "7810 min": (1, SLIP), "780 min": (1, LEFT_1)},
    12: {"16 h 972 min 13 s": (2, "min: " + WHOLE), "16 h 20 min 13 s": (1, "min: " + FRACTION),
         "16 h 12 min _ s": (1, "s: " + BLANK)},
}
FAMILIES = ["dolžina", "masa", "denar", "prostornina", "ploščina", "čas", "razčlenitev časa", "Skupaj"]
# "Napake po vrstah": each kind's wrong parts by family, then the total.
MISTAKES = {
    BLANK: [1, 0, 0, 1, 0, 0, 1, 3],
    NAN: [1, 0, 0, 0, 0, 0, 0, 1],
    COPIED: [1, 0, 0, 2, 0, 1, 0, 4],
    WRONG_WAY: [1, 2, 1, 0, 1, 0, 0, 5],
    AREA: [0, 0, 0, 0, 4, 0, 0, 4],
    MONEY: [0, 0, 4, 0, 0, 0, 0, 4],
    TIME: [0, 0, 0, 0, 0, 3, 0, 3],
    WHOLE: [0, 0, 0, 0, 0, 0, 2, 2],
    FRACTION: [0, 0, 0, 0, 0, 0, 1, 1],
    POINT: [3, 3, 0, 1, 1, 1, 0, 9],
    SLIP: [1, 1, 0, 0, 0, 1, 0, 3],
    OTHER: [1, 0, 0, 0, 0, 0, 0, 1],
}
# The families' totals, where a line gives them.
ALL_KINDS = [9, 6, 5, 4, 6, 6, 4, 40]
# Each pupil's most made kind in the results (blanks count; of equally
# many, the simpler kind: the one tried first).
MOST_MADE = {
    1: COPIED, 2: WRONG_WAY, 3: COPIED, 4: MONEY, 5: MONEY, 6: BLANK, 7: AREA, 8: LEFT_1, 9: TIME, 10: WHOLE,
    11: BLANK, 12: AREA, 13: SLIP, 14: "—", 15: "—", 16: "—", 17: "—", 18: "—", 19: COPIED, 20: COPIED,
}
# Pupil 5's attempt: Naloga, Vprašanje, Vpisano (with the asked unit),
# Pravilni odgovor, Ocena, Točke, Vrsta napake.
ATTEMPT_PUPIL = 5
ATTEMPT = [
    ["1", "361,76 m = ? km", "0,36186 km", "0,36176 km", "napačno", 0, SLIP],
    ["2", "2,36 g = ? dag", "0,236 dag", "0,236 dag", "pravilno", 1, ""],
    ["3", "19,92 c = ? EUR", "0,01992 EUR", "0,1992 EUR", "napačno", 0, MONEY],
    ["4", "31,9 cl = ? dl", "3,19 dl", "3,19 dl", "pravilno", 1, ""],
    ["5", "2 a = ? ha", "0,02 ha", "0,02 ha", "pravilno", 1, ""],
    ["6", "5 dm = ? km", "0,0005 km", "0,0005 km", "pravilno", 1, ""],
    ["7", "26 t = ? g", "26000000 g", "26000000 g", "pravilno", 1, ""],
    ["8", "99 EUR = ? c", "9900 c", "9900 c", "pravilno", 1, ""],
    ["9", "15,9 l = ? cl", "159 cl", "1590 cl", "napačno", 0, LEFT_1],
    ["10", "17,3 dm2 = ? m2", "0,173 m2", "0,173 m2", "pravilno", 1, ""],
    ["11", "130 h = ? min", "7800 min", "7800 min", "pravilno", 1, ""],
    ["12", "58333 s = ? h ? min ? s", "16 h 972 min 13 s", "16 h 12 min 13 s", "napačno", 1, "min: " + WHOLE],
]


def name_of(number):
    return f"Ucenec {number:02d} 7.a"


def typed_by(number):
    return {name: TYPED.get(number, {}).get(name, right) for name, right in RIGHT.items()}


def number_in(text):
    """A cell's number: "0,84", "−0,37", "1,5"; None for anything else."""
    text = text.strip().replace("\u2212", "-").replace(",", ".")
    try:
        return float(text)
    except ValueError:
        return None


def same_number(text, want, within=0.006):
    got = number_in(text)
    return got is not None and abs(got - want) <= within


class Pupil(atspi_quiz.Pupil):
    def __init__(self, number):
        super().__init__(work, number, name_of(number), RIGHT)

    def launch(self):
        super().launch([quiz, "--results-dir", results, "--test", CODE])


pupils = {number: Pupil(number) for number in range(1, PUPILS + 1)}
processes = []


def stop_all():
    for process in [p.proc for p in pupils.values()] + processes:
        if process is not None and process.poll() is None:
            process.kill()
            process.wait()


def table(app, name):
    found = nodes_of(app, lambda n: n.getRoleName() == "table" and n.name == name)
    return found[0] if found else None


def cells(node):
    """A table's header and rows as texts."""
    cells = node.queryTable()
    header = []
    for column in range(cells.nColumns):
        head = cells.getColumnHeader(column)
        header.append(head.name if head is not None else cells.getColumnDescription(column))
    rows = [[cells.getAccessibleAt(row, column).name for column in range(cells.nColumns)]
            for row in range(cells.nRows)]
    return header, rows


def by_header(header, row, names):
    return [row[header.index(name)] if name in header else None for name in names]


def check_questions(header, rows, where):
    """The per-question rows against QUESTIONS (all ten columns)."""
    names = ["Naloga", "Vrsta", "Vprašanje", "Pravilni odgovor", "Pravilno", "Delež", "Brez odgovora",
             "Najpogostejša napaka", "Razločevanje", "Opomba"]
    check(header == names, f"{where}: the columns {header}")
    check(len(rows) == 12, f"{where}: twelve questions, {len(rows)} rows")
    for want, row in zip(QUESTIONS, rows):
        got = by_header(header, row, names)
        slot = want[0]
        check(got[:7] == want[:7], f"{where}, question {slot}: {got[:7]}, want {want[:7]}")
        # The kind most made, and how many made it.
        check(got[7] == f"{want[7]}: {want[8]}×", f"{where}, question {slot}: most made '{got[7]}', want "
              f"'{want[7]}: {want[8]}×'")
        check(same_number(got[8] or "", want[9]), f"{where}, question {slot}: discrimination '{got[8]}', want "
              f"{want[9]:.2f}")
        check(got[9] == want[10], f"{where}, question {slot}: the note '{got[9]}', want '{want[10]}'")


try:
    # --- the pupils write the test, all at once -----------------------
    os.mkdir(results)
    for pupil in pupils.values():
        pupil.launch()
    attached = [pupil.attach() for pupil in pupils.values()]
    if not check(all(attached), f"twenty quizzes on the accessibility bus: {attached.count(True)}"):
        sys.exit(1)
    for pupil in pupils.values():
        pupil.start()
    for number, pupil in pupils.items():
        fields = wait_for(f"{pupil.name}'s fields", 20, lambda: len(pupil.fields()) == len(RIGHT) and pupil.fields())
        if not check(fields and sorted(fields) == sorted(RIGHT),
                     f"{pupil.name} is asked test {CODE}'s questions: {sorted(fields or {})}"):
            sys.exit(1)
        pupil.type_answers(typed_by(number))
    for number, pupil in pupils.items():
        check(pupil.typed() == typed_by(number), f"{pupil.name}'s fields hold what was typed")
        pupil.finish()
    print(f"     twenty quizzes handed in {time.time() - began:.0f} s into the lesson", flush=True)

    # --- the result files: what each pupil typed ----------------------
    found = {}
    for path in glob.glob(os.path.join(results, "*.json")):
        with open(path, encoding="utf-8") as file:
            result = json.load(file)
        found.setdefault(result["name"], []).append(result)
    check(sorted(found) == sorted(name_of(n) for n in pupils), f"a result of each pupil: {sorted(found)}")
    for number in pupils:
        mine = found.get(name_of(number), [])
        if not check(len(mine) == 1, f"{name_of(number)}: one result file, {len(mine)}"):
            continue
        result = mine[0]
        check(result.get("test", {}).get("code") == CODE, f"{name_of(number)}'s result is of test {CODE}")
        typed = {}
        for task in result["slots"]:
            for (name, _), text in zip(FIELDS[task["slot"]], task["typed"]):
                typed[name] = text
        check(typed == typed_by(number), f"{name_of(number)}'s file holds what was typed: "
              f"{ {k: v for k, v in typed.items() if v != typed_by(number)[k]} }")

    # --- the overview: the per-question view --------------------------
    log = open(os.path.join(work, "overview.log"), "ab")
    overview = subprocess.Popen([razred, results], cwd=work, stdout=log, stderr=subprocess.STDOUT)
    log.close()
    processes.append(overview)
    app = application(overview.pid)
    if not check(app is not None, "the overview is on the accessibility bus"):
        sys.exit(1)
    listed = wait_for("twenty rows", 30, lambda: (table(app, "Rezultati učencev") is not None and
                                                  table(app, "Rezultati učencev").queryTable().nRows == PUPILS))
    check(listed, "the overview lists the twenty results")

    def tab(name):
        found = nodes_of(app, lambda n: n.getRoleName() == "page tab" and n.name == name)
        if check(bool(found), f"a tab '{name}'"):
            press(found[0])
            pump(0.5)
        return bool(found)

    if tab("Po nalogah"):
        questions = wait_for("the table 'Po nalogah'", 10, lambda: table(app, "Po nalogah"))
        if check(questions is not None, "the table 'Po nalogah'"):
            check_questions(*cells(questions), "Po nalogah")
            # At the start the first question's wrong answers are shown.
            first = table(app, "Napačni odgovori")
            shown = {r[0] for r in cells(first)[1] if r[0] != "(prazno)"} if first is not None else None
            check(shown == set(WRONG[1]), f"at the start the wrong answers of question 1: {shown}")
            for row in range(12):
                # Down from the first, as the keyboard goes: the lower rows may be scrolled out of sight.
                if row == 0:
                    click(questions.queryTable().getAccessibleAt(row, 2))
                else:
                    xdotool("key", "Down")
                pump(0.3)
                answers = table(app, "Napačni odgovori")
                if not check(answers is not None, f"question {row + 1}: the table 'Napačni odgovori'"):
                    break
                header, rows = cells(answers)
                check(header == ["Odgovor", "Kolikokrat", "Vrsta napake"], f"its columns {header}")
                # A line of the blanks, where one is shown, counts them alone.
                blanks = [r for r in rows if r[0] == "(prazno)"]
                want_blank = int(QUESTIONS[row][6])
                check(blanks in ([], [["(prazno)", str(want_blank), BLANK]]) and (want_blank or not blanks),
                      f"question {row + 1}: the blanks' line {blanks}")
                rows = [r for r in rows if r[0] != "(prazno)"]
                got = {r[0]: (number_in(r[1]), r[2]) for r in rows}
                check(got == WRONG[row + 1] and len(got) == len(rows),
                      f"question {row + 1}: the wrong answers {rows}, want {WRONG[row + 1]}")
                counts = [number_in(r[1]) for r in rows]
                check(counts == sorted(counts, reverse=True), f"question {row + 1}: the most given first {counts}")

    # --- the mistakes by kind and family -------------------------------
    if tab("Napake"):
        mistakes = wait_for("the table 'Napake po vrstah'", 10, lambda: table(app, "Napake po vrstah"))
        if check(mistakes is not None, "the table 'Napake po vrstah'"):
            header, rows = cells(mistakes)
            check(header == ["Vrsta napake"] + FAMILIES, f"Napake po vrstah: the columns {header}")
            got = {r[0]: [number_in(c) if c.strip() else 0 for c in r[1:]] for r in rows}
            totals = got.pop("Skupaj", ALL_KINDS)
            check(got == MISTAKES and totals == ALL_KINDS and len(got) == len(MISTAKES), f"Napake po vrstah: {rows}")

    # --- each pupil's most made kind, then one pupil's attempt ----------
    def pdfs_here():
        return set(glob.glob(os.path.join(work, "**", "*.pdf"), recursive=True))

    # Wherever the dialog suggests it (the home folder, the results folder), the PDF is the one new.
    pdfs_before = pdfs_here()
    if tab("Rezultati"):
        listing = table(app, "Rezultati učencev")
        name = name_of(ATTEMPT_PUPIL)
        header, rows = cells(listing)
        if check("Najpogostejša napaka" in header and header.index("Najpogostejša napaka") ==
                 header.index("Opomba") + 1, f"the results' column 'Najpogostejša napaka' after 'Opomba': {header}"):
            most = {r[header.index("Ime")]: r[header.index("Najpogostejša napaka")] for r in rows}
            check(most == {name_of(n): kind for n, kind in MOST_MADE.items()}, f"each pupil's most made kind: {most}")
        at = [i for i, r in enumerate(rows) if name in r]
        if check(len(at) == 1, f"one row of {name} in the results"):
            click(listing.queryTable().getAccessibleAt(at[0], 0))
            xdotool("key", "Return")
            title = f"Reševanje: {name}"
            dialog = wait_for(f"the dialog '{title}'", 10,
                              lambda: [n for n in nodes_of(app, lambda n: n.getRoleName() == "dialog"
                                                           and n.name == title)])
            if check(bool(dialog), f"Enter on {name}'s row opens '{title}'"):
                dialog = dialog[0]
                label = [n.name for n in nodes_of(dialog, lambda n: n.getRoleName() == "label" and CODE in n.name)]
                check(bool(label), f"the attempt names the test {CODE}: {label}")
                attempt = [n for n in nodes_of(dialog, lambda n: n.getRoleName() == "table" and n.name == "Naloge")]
                if check(bool(attempt), "the attempt's table 'Naloge'"):
                    header, rows = cells(attempt[0])
                    names = ["Naloga", "Vprašanje", "Vpisano", "Pravilni odgovor", "Ocena", "Točke", "Vrsta napake"]
                    check(header == names, f"the attempt's columns {header}")
                    check(len(rows) == 12, f"twelve questions in the attempt: {len(rows)}")
                    for want, row in zip(ATTEMPT, rows):
                        got = by_header(header, row, names)
                        check(got[:5] == want[:5] and
                              same_number(got[5] or "", want[5], 0) and got[6] == want[6],
                              f"attempt, question {want[0]}: {got}, want {want}")
                # --- its PDF ---------------------------------------------
                save = nodes_of(dialog, lambda n: n.getRoleName() == "push button" and n.name.startswith("Shrani PDF"))
                if check(bool(save), "the attempt's button 'Shrani PDF …'"):
                    press(save[0])
                    asked = wait_for("the PDF's save dialog", 10, lambda: [
                        n for n in nodes_of(app, lambda n: n.getRoleName() == "dialog" and n.name != title)
                        if nodes_of(n, lambda b: b.getRoleName() == "push button" and b.name == "Shrani")])
                    if check(bool(asked), "the PDF's save dialog"):
                        press(nodes_of(asked[0], lambda b: b.getRoleName() == "push button" and b.name == "Shrani")[0])
                    pdfs = wait_for("the attempt's PDF", 10, lambda: sorted(pdfs_here() - pdfs_before))
                    if check(pdfs and len(pdfs) == 1, f"the attempt's PDF saved under its suggested name: {pdfs}"):
                        suggested = os.path.basename(pdfs[0])
                        check(suggested.startswith("Ucenec") and "05" in suggested,
                              f"the PDF is named after the pupil: {suggested}")
                        text = subprocess.run(["pdftotext", "-layout", pdfs[0], "-"], capture_output=True,
                                              text=True).stdout
                        pages = text.count("\f") + (0 if text.endswith("\f") else 1)
                        check(pages == 1, f"the attempt is one page: {pages}")
                        lines = [" ".join(line.split()) for line in text.splitlines()]
                        check(any(name in line for line in lines), f"the PDF names {name}")
                        check(any(CODE in line for line in lines), f"the PDF names the test {CODE}")
                        whole = " ".join(lines)
                        for want in ATTEMPT:
                            # Each question on a line of its own, with what was typed, the
                            # correct answer and the verdict; its kind on the page.
                            line = [ln for ln in lines if want[1] in ln and want[3] in ln]
                            check(len(line) == 1 and want[2] in line[0] and want[4] in line[0] and
                                  want[6] in whole, f"the PDF's line of question {want[0]}: {line}")
                close = nodes_of(dialog, lambda n: n.getRoleName() == "push button" and n.name == "Zapri")
                if check(bool(close), "the attempt's button 'Zapri'"):
                    press(close[0])

    overview.terminate()
    overview.wait(timeout=20)

    # --- the .xlsx, read by LibreOffice --------------------------------
    xlsx = os.path.join(work, "razred.xlsx")
    exported = subprocess.run([razred, "--xlsx", xlsx, results], capture_output=True, text=True, cwd=work)
    if check(exported.returncode == 0 and os.path.exists(xlsx), f"--xlsx: {exported.returncode} {exported.stderr}"):
        out = os.path.join(work, "xlsx")
        # Every sheet as CSV of its own (the last field: all sheets), UTF-8, ";" between fields.
        subprocess.run(["soffice", f"-env:UserInstallation=file://{work}/profile", "--headless", "--convert-to",
                        "csv:Text - txt - csv (StarCalc):59,34,76,1,,0,false,true,false,false,false,-1",
                        "--outdir", out, xlsx], capture_output=True, cwd=work, timeout=120)
        sheets = {}
        for path in glob.glob(os.path.join(out, "*.csv")):
            with open(path, encoding="utf-8-sig", newline="") as file:
                sheets[os.path.basename(path)] = list(csv.reader(file, delimiter=";"))
        print(f"     the .xlsx's sheets: {sorted(sheets)}", flush=True)
        per_question = [s for s in sheets.values() if s and "Vprašanje" in s[0] and "Pravilni odgovor" in s[0]]
        if check(len(per_question) == 1, "a sheet of the questions"):
            header, rows = per_question[0][0], [r for r in per_question[0][1:] if any(r)]
            check(len(rows) == 12, f"the sheet of the questions has twelve rows: {len(rows)}")
            for want, row in zip(QUESTIONS, rows):
                got = by_header(header, row, ["Vprašanje", "Pravilni odgovor", "Brez odgovora",
                                              "Najpogostejša napaka", "Pravilno", "Razločevanje"])
                # How many right as a number of its own or as the window shows it.
                right = got[4] is not None and (got[4] == want[4] or number_in(got[4]) == int(want[4].split()[0]))
                common = got[3] == f"{want[7]}: {want[8]}×"
                check(got[:3] == [want[2], want[3], want[6]] and common and right and
                      same_number(got[5] or "", want[9]),
                      f"the sheet's question {want[0]}: {got}")
        wrong = [s for s in sheets.values() if s and "Odgovor" in s[0] and "Kolikokrat" in s[0]]
        if check(len(wrong) == 1, "a sheet of the wrong answers"):
            # Each question's wrong answers as the window lists them, its blanks on a line of their own.
            header, rows = wrong[0][0], [r for r in wrong[0][1:] if any(r)]
            got = {}
            blanks = {}
            for row in rows:
                slot, text, count, kind = by_header(header, row, ["Naloga", "Odgovor", "Kolikokrat", "Vrsta napake"])
                slot = int(number_in(slot or "") or 0)
                if text == "(prazno)":
                    blanks[slot] = (number_in(count or ""), kind)
                else:
                    got.setdefault(slot, {})[text] = (number_in(count or ""), kind)
            check(got == WRONG, f"the sheet of the wrong answers: {got}")
            want = {int(q[0]): (int(q[6]), BLANK) for q in QUESTIONS if q[6] != "0"}
            check(blanks == want, f"the sheet's blanks: {blanks}, want {want}")
        kinds = [s for s in sheets.values() if s and s[0][:1] == ["Vrsta napake"] and "ploščina" in s[0]]
        if check(len(kinds) == 1, "a sheet of the mistakes by kind"):
            header, rows = kinds[0][0], [r for r in kinds[0][1:] if any(r)]
            # The kind and its counts first; what follows (the kind's explanation) is not counted.
            columns = ["Vrsta napake"] + FAMILIES
            check(header[:len(columns)] == columns, f"the sheet of the mistakes: its columns {header}")
            got = {r[0]: [number_in(c) if c.strip() else 0 for c in r[1:len(columns)]] for r in rows}
            check(got == dict(MISTAKES, Skupaj=ALL_KINDS), f"the sheet of the mistakes: {rows}")
finally:
    stop_all()

print(f"     the test took {time.time() - began:.0f} s", flush=True)
print(f"{len(failures)} failed" if failures else "all passed", flush=True)
sys.exit(1 if failures else 0)
