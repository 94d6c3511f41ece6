# SPDX-License-Identifier: MIT
"""One run of the Orca screen reader on the quiz, its speech taken from
Orca's debug log: after Enter starts the quiz, Orca says that the twelve
questions are shown, then the first answer field's question and the unit
it asks for, in words. Run by atspi_session.sh. Usage: orca_quiz.py KALVERO"""
import os
import re
import shutil
import subprocess
import sys
import time

if shutil.which("orca") is None:
    print("SKIP: orca is not installed")
    sys.exit(77)

kalvero = sys.argv[1]
scratch = os.environ["KALVERO_SCRATCH"]
log = os.path.join(scratch, "orca.log")
WORDS = {
    "mm": "milimetri", "cm": "centimetri", "dm": "decimetri", "m": "metri", "km": "kilometri",
}


def spoken():
    if not os.path.exists(log):
        return []
    with open(log, encoding="utf-8", errors="replace") as file:
        return re.findall(r"SPEECH OUTPUT: '(.*?)'", file.read())


# Orca writes its log through a buffer: it is read once Orca has ended,
# and the steps wait fixed times meanwhile. What it prints says why it
# ended early (it refuses to start beside an Orca of the account it sees).
# Orca runs under another process name (orca_apart/setproctitle.py), and
# through python3 so that it never bears its own name for a moment.
orca_output = open(os.path.join(scratch, "orca.out"), "w+", encoding="utf-8")
apart = os.path.join(os.path.dirname(os.path.abspath(__file__)), "orca_apart")
orca = subprocess.Popen(["/usr/bin/python3", shutil.which("orca"), "--debug-file", log,
                         "-u", os.path.join(scratch, "orca")], stdout=orca_output, stderr=subprocess.STDOUT,
                        env=dict(os.environ, PYTHONPATH=apart, PYTHONDONTWRITEBYTECODE="1"))
quiz = None
ended_early = None
try:
    time.sleep(6)
    # Slot 0 is a length: its units are the five above, whatever the draw.
    quiz = subprocess.Popen([kalvero, "--report-dir", scratch], cwd=scratch, stderr=subprocess.DEVNULL)
    window = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", "Kalvero - P R E T V O R B E"],
                            capture_output=True, text=True, check=True).stdout.split()[0]
    time.sleep(2)
    subprocess.run(["xdotool", "windowfocus", "--sync", window], check=True)
    time.sleep(2)
    subprocess.run(["xdotool", "key", "ctrl+a"], check=True)
    subprocess.run(["xdotool", "type", "--delay", "30", "Ana Novak"], check=True)
    time.sleep(1)
    subprocess.run(["xdotool", "key", "Return"], check=True)
    time.sleep(4)
    ended_early = orca.poll()
finally:
    if quiz is not None:
        quiz.kill()
    orca.terminate()
    try:
        orca.wait(timeout=15)
    except subprocess.TimeoutExpired:
        orca.kill()
        orca.wait()

everything = spoken()
start = [i for i, text in enumerate(everything) if text == "vnašalka "]
said = everything[start[-1]:] if start else everything
print("\n".join("spoken: " + text for text in said))
failures = []
if ended_early is not None:
    orca_output.seek(0)
    failures.append(f"Orca ended ({ended_early}) before the quiz was read: {orca_output.read().strip()}")
announced = [i for i, text in enumerate(said) if text.startswith("Prikazanih je dvanajst vprašanj.")]
if not announced:
    failures.append("no word that the questions are shown")
question = [(i, m) for i, text in enumerate(said) if (m := re.match(r"(\d[\d,]*) (mm|cm|dm|m|km) v (mm|cm|dm|m|km) ", text))]
if not question:
    failures.append("the first field's question was not spoken")
else:
    at, match = question[0]
    if announced and announced[0] > at:
        failures.append("the questions were announced after the first field")
    description = f"Enota odgovora: {WORDS[match.group(3)]}. Dana enota: {WORDS[match.group(2)]}."
    if not any(text.startswith(description) for text in said[at:]):
        failures.append(f"the unit was not spoken in words: {description}")
for failure in failures:
    print("FAIL " + failure)
print(f"{len(failures)} failed" if failures else "all passed")
sys.exit(1 if failures else 0)
