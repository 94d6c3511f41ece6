# SPDX-License-Identifier: MIT
"""A lesson as a school has it, run by lesson_watched.sh: twenty pupils'
ordinary quizzes at once on the teacher's signed two-minute test, each
driven through AT-SPI (the name, Začni, the answers, the finish button, the
save dialog), and the overview's "Potek preizkusa" read the same way while
they write. Pupil 6's quiz is killed and started again under its name,
pupil 11 runs out of time, pupil 20 works under libfaketime's slow clock
and hands in after the limit and the grace minute. At the end the lesson's
counts, the CSV and the per-question view must tell what happened.
Usage: lesson_watched.py KALVERO KALVERO_RAZRED CODE_PROBE SUMMARY_PROBE"""
import csv
import glob
import json
import os
import signal
import subprocess
import sys
import time

sys.dont_write_bytecode = True  # the shared module is read from the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "support"))
import atspi_quiz  # noqa: E402
from atspi_quiz import application, nodes_of, press, questions_of_code, wait_for  # noqa: E402
from atspi_tree import check, failures, pump  # noqa: E402

quiz, razred, code_probe, summary_probe = sys.argv[1:5]
work = os.environ["LESSON_WORK"]
code = os.environ["LESSON_CODE"]
results = os.path.join(work, "rezultati")
# The lab: /etc/xdg with the admin's list of keys, in a mount namespace of its own.
LAB = ["unshare", "-m", "--propagation", "private", "sh", "-c", 'mount --bind "$0" /etc/xdg && exec "$@"',
       os.environ["LESSON_ETC"]]
LIMIT, GRACE = 120, 60
PUPILS = 20
RESTARTED, OUT_OF_TIME, LATE = 6, 11, 20
WARNING = "Še 1 minuta."
TIME_UP = "Čas za preizkus je potekel: tvoji odgovori so oddani."
lesson_began = time.time()


def start_records():
    records = []
    for path in glob.glob(os.path.join(results, "*.zacetek")):
        with open(path, encoding="utf-8") as file:
            records.append((json.load(file), os.stat(path).st_ctime))
    return records


def result_files(name):
    found = []
    for path in glob.glob(os.path.join(results, "*_*.json")):
        with open(path, encoding="utf-8") as file:
            result = json.load(file)
        if result.get("name") == name:
            found.append(result)
    return found


# The test's questions and right answers, from the code, as any quiz makes them.
right, fields_of_slot = questions_of_code(code_probe, code)
if not check(len(right) == 14 and len(fields_of_slot) == 12, f"twelve questions in fourteen fields: {right!r}"):
    sys.exit(1)


class Pupil(atspi_quiz.Pupil):
    def __init__(self, number):
        super().__init__(work, number, f"Ucenec {number:02d} 7.a", right)
        # Slots 0 to spoilt - 1 answered "0": the grades differ from pupil to pupil.
        self.spoilt = 0 if number in (OUT_OF_TIME, LATE) else number % 4
        if number == LATE:
            # Two and a half minutes ahead and at a tenth of the real speed, the monotonic
            # clock too: the quiz's own limit never comes, and its file says it started
            # late and took seconds, well within the limit by its own account.
            self.env.update(LD_PRELOAD=os.environ["LESSON_FAKETIME"], FAKETIME="+150 x0.1",
                            ASAN_OPTIONS=os.environ.get("ASAN_OPTIONS", "") + ":verify_asan_link_order=0")

    def launch(self):
        super().launch(LAB + [quiz, "--results-dir", results])

    def answer(self, slots):
        self.type_answers({name: "0" if slot < self.spoilt else right[name]
                           for slot in slots for name in fields_of_slot[slot]})


class Overview:
    def __init__(self):
        log = open(os.path.join(work, "overview.log"), "ab")
        self.proc = subprocess.Popen(LAB + [razred, results], cwd=work, stdout=log, stderr=subprocess.STDOUT)
        log.close()
        self.app = application(self.proc.pid)

    def counts(self):
        labels = nodes_of(self.app, lambda n: n.getRoleName() == "label" and n.name.startswith("začelo "))
        return labels[0].name if labels else None

    def wait_counts(self, want, timeout=20):
        seen = wait_for(f"the counts '{want}'", timeout, lambda: self.counts() == want and want)
        return check(seen == want, f"the lesson's counts read '{want}': {self.counts()!r}")

    def states(self):
        """The lesson table: each pupil's name and state."""
        table = nodes_of(self.app, lambda n: n.getRoleName() == "table" and n.name == "Potek preizkusa")[0].queryTable()
        return {table.getAccessibleAt(row, 0).name: table.getAccessibleAt(row, 4).name
                for row in range(table.nRows)}


def in_lab(*command):
    return subprocess.run(LAB + list(command), capture_output=True, text=True, cwd=work)


pupils = {number: Pupil(number) for number in range(1, PUPILS + 1)}
watched = []


def stop_all():
    gone = {n: p.proc.returncode for n, p in pupils.items() if p.proc is not None and p.proc.poll() not in (None, 0)}
    if gone:
        print(f"     quizzes that ended badly (pupil: status): {gone}", flush=True)
    for process in [p.proc for p in pupils.values()] + [o.proc for o in watched]:
        if process is not None and process.poll() is None:
            process.kill()
            process.wait()


try:
    overview = Overview()
    watched.append(overview)
    if not check(overview.app is not None, "the overview is on the accessibility bus"):
        sys.exit(1)
    overview.wait_counts("začelo 0, oddalo 0, piše 0")

    # --- the pupils start, all at once --------------------------------
    for pupil in pupils.values():
        pupil.launch()
    attached = [pupil.attach() for pupil in pupils.values()]
    if not check(all(attached), f"twenty quizzes on the accessibility bus: {attached.count(True)}"):
        sys.exit(1)
    for pupil in pupils.values():
        pupil.start()
    print(f"     twenty started {time.time() - lesson_began:.0f} s into the lesson", flush=True)
    records = wait_for("twenty start records", 20, lambda: len(start_records()) == PUPILS and start_records())
    check(records and sorted(r["name"] for r, _ in records) == sorted(p.name for p in pupils.values()),
          "a start record for each pupil's first Start")
    first_start = {r["name"]: at for r, at in records or []}
    check(all(r["code"] == code and r["limitSeconds"] == LIMIT for r, _ in records or []),
          f"every start record is of test {code} with its limit of {LIMIT} s")
    overview.wait_counts("začelo 20, oddalo 0, piše 20")

    for number, pupil in pupils.items():
        if number == RESTARTED:
            pupil.answer(range(0, 6))
        elif number == OUT_OF_TIME:
            pupil.answer(range(3, 6))
        else:
            pupil.answer(range(12))

    # --- a quiz killed mid-test and started again ---------------------
    restarted = pupils[RESTARTED]
    questions = sorted(restarted.fields())
    before = restarted.typed()
    check(sum(1 for text in before.values() if text) == 6, f"{restarted.name} typed six answers: {before}")
    pump(max(0.0, restarted.started_at + 30 - time.time()))
    killed_at = time.time()
    restarted.proc.send_signal(signal.SIGKILL)
    restarted.proc.wait()
    restarted.launch()
    if not check(restarted.attach(), "the quiz started again is on the accessibility bus"):
        sys.exit(1)
    restarted.start()
    check(sorted(restarted.fields()) == questions, f"{restarted.name} started again has the same questions")
    after = restarted.typed()
    check(after == before, f"{restarted.name}'s answers are back: {after}")
    check(WARNING not in restarted.test_label(), "no warning of the last minute at the restart")
    restarted.answer(range(6, 12))
    mine = [r for r, _ in start_records() if r["name"] == restarted.name]
    check(len(mine) == 1 and len(start_records()) == PUPILS,
          f"the restart published no start record: {len(mine)} for {restarted.name}, {len(start_records())} in all")

    # The last minute's warning comes a minute before the first Start's limit,
    # not a minute before a fresh two minutes from the restart.
    warned_at = None

    def watch_restarted():
        global warned_at
        if warned_at is None and WARNING in restarted.test_label():
            warned_at = time.time()

    # --- the pupils hand in, one by one -------------------------------
    ordinary = [p for n, p in pupils.items() if n not in (RESTARTED, OUT_OF_TIME, LATE)]
    for handed, pupil in enumerate(ordinary, start=1):
        watch_restarted()
        pupil.finish()
        watch_restarted()
        if handed == 8:
            overview.wait_counts("začelo 20, oddalo 8, piše 12")
    wait_for("the last minute's warning", first_start[restarted.name] + LIMIT - 60 + 15 - time.time(),
             lambda: watch_restarted() or warned_at)
    if check(warned_at is not None, f"{restarted.name} is warned of the last minute"):
        since_start = warned_at - first_start[restarted.name]
        check(LIMIT - 60 - 3 <= since_start <= LIMIT - 60 + 15,
              f"the warning {since_start:.0f} s after the first Start, {warned_at - killed_at:.0f} s after the restart")
    restarted.finish()
    overview.wait_counts("začelo 20, oddalo 18, piše 2")

    # --- out of time ---------------------------------------------------
    limited = pupils[OUT_OF_TIME]
    told = wait_for("the time-up message", limited.started_at + LIMIT + 30 - time.time(),
                    lambda: limited.node(lambda n: n.name == TIME_UP))
    check(told is not None, f"{limited.name} is told the time is up")
    mine = result_files(limited.name)
    check(len(mine) == 1 and mine[0]["test"]["handedInByLimit"] is True,
          f"{limited.name}'s result is handed in by the limit")
    message = limited.node(lambda n: n.getRoleName() in ("alert", "dialog") and nodes_of(n, lambda m: m.name == TIME_UP))
    if message is not None:
        press(nodes_of(message, lambda n: n.getRoleName() == "push button")[0])
    limited.ends(f"{limited.name}: the sheet saved at the limit, the quiz ends")
    overview.wait_counts("začelo 20, oddalo 19, piše 1")

    # --- past the limit and the grace minute on a slow clock -----------
    late = pupils[LATE]
    pump(max(0.0, first_start[late.name] + LIMIT + GRACE + 5 - time.time()))
    check(late.proc.poll() is None and "Čas je potekel" not in late.test_label(),
          f"{late.name}'s slow clock has not run out: {late.test_label()!r}")
    overview.wait_counts("začelo 20, oddalo 19, piše 1, zamuja 1")
    check(overview.states().get(late.name) == "zamuja", f"{late.name} is shown late: {overview.states()}")
    late.finish()
    overview.wait_counts("začelo 20, oddalo 20, piše 0, zamuja 1")
    states = overview.states()
    want = {p.name: "oddal" for p in pupils.values()}
    want[limited.name] = "oddano ob izteku časa"
    want[late.name] = "prepozno oddano"
    check(states == want, f"each pupil's state in the lesson: {states}")
    mine = result_files(late.name)
    check(len(mine) == 1 and mine[0]["test"]["handedInByLimit"] is False and mine[0]["elapsedSeconds"] < LIMIT,
          f"{late.name}'s own file says it was handed in in time: {mine[0]['elapsed'] if mine else None}")
    overview.proc.terminate()
    overview.proc.wait(timeout=20)
    print(f"     the lesson took {time.time() - lesson_began:.0f} s", flush=True)

    # --- the exports ---------------------------------------------------
    exported = in_lab(razred, "--csv", results)
    check(exported.returncode == 0 and exported.stderr == "", f"--csv: {exported.returncode} {exported.stderr}")
    rows = list(csv.DictReader(exported.stdout.lstrip("\ufeff").splitlines(), delimiter=";"))
    check(len(rows) == PUPILS, f"the CSV has {len(rows)} rows")
    by_totals = {0: "12;0;12,5;100,00;5", 1: "11;1;11,5;92,00;5", 2: "10;2;10,5;84,00;4", 3: "9;3;9,5;76,00;3"}
    # The pupil out of time answered slots 3 to 5 alone. A blank part of the
    # split reads 0, and earns its half point where the part's right answer
    # is 0, as the test's code may draw; the split still counts as wrong.
    zero_parts = sum(right[name] == "0" for name in fields_of_slot[11])
    out_of_time = {0: "3;9;3,0;24,00;1", 1: "3;9;3,5;28,00;1", 2: "3;9;4,0;32,00;1"}[zero_parts]
    for number, pupil in pupils.items():
        row = [r for r in rows if r["Ime"] == pupil.name]
        if not check(len(row) == 1, f"one row for {pupil.name}"):
            continue
        row = row[0]
        totals = ";".join(row[c] for c in ("Pravilnih", "Napačnih", "Točke", "Odstotek", "Ocena"))
        want = out_of_time if number == OUT_OF_TIME else by_totals[pupil.spoilt]
        note = "prepozno oddano (ni v štetju)" if number == LATE else ""
        by_limit = "da" if number == OUT_OF_TIME else "ne"
        check((totals, row["Opomba"], row["Preizkus"], row["Oddano ob izteku časa"]) == (want, note, code, by_limit),
              f"{pupil.name}: {totals} '{row['Opomba']}' {row['Preizkus']} {row['Oddano ob izteku časa']}")
    counted = in_lab(summary_probe, results)
    check(counted.returncode == 0 and counted.stdout.splitlines()[:1] == ["19"],
          f"the per-question view counts nineteen pupils, not the late one: {counted.stdout.splitlines()[:1]}")
finally:
    stop_all()

print(f"{len(failures)} failed" if failures else "all passed", flush=True)
sys.exit(1 if failures else 0)
