# SPDX-License-Identifier: MIT
"""What the end-to-end lessons share: many quizzes at once, each a pupil's
window driven through AT-SPI as a pupil works it (the name, Začni, the
answers typed into the fields named for their questions, the finish button
and Shrani in the save dialog), each pupil with an account's folders of
its own; and the waiting and the small actions on the tree beneath it."""
import glob
import os
import re
import subprocess
import time

import pyatspi
from gi.repository import Atspi, GLib

from atspi_tree import check, pump, walk


def nodes_of(app, predicate):
    found = []
    for node in walk(app):
        try:
            if predicate(node):
                found.append(node)
        except Exception:  # a node gone while the tree changes
            pass
    return found


def wait_for(what, timeout, probe, step=0.3):
    """probe() until it gives something true; that, or None after timeout."""
    end = time.time() + timeout
    while True:
        try:
            value = probe()
        except Exception:  # a window closing under the walk
            value = None
        if value or time.time() >= end:
            if not value:
                print(f"     (waited {timeout} s for {what})", flush=True)
            return value
        pump(step)


def application(pid, timeout=60):
    def found():
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.get_process_id() == pid and app.childCount > 0:
                return app
        return None
    return wait_for(f"process {pid} on the accessibility bus", timeout, found)


def press(node):
    """The button's action. A button that opens a modal dialog answers only
    once the dialog closes: the call is not waited for."""
    Atspi.set_timeout(500, -1)
    try:
        node.queryAction().doAction(0)
    except GLib.GError:
        pass
    finally:
        Atspi.set_timeout(25000, -1)
    pump(0.2)


def set_text(node, text):
    node.queryEditableText().setTextContents(text)


def text_of(node):
    return node.queryText().getText(0, -1)


def questions_of_code(code_probe, code):
    """The test's fields and right answers as any quiz of the code makes them:
    the probe's "11: 61218 min = 42 dni 12 h 18 min" gives the fields
    "61218 min v dni" and so on. Returns ({field: right answer}, {slot: [field]})."""
    probe = subprocess.run([code_probe, code], capture_output=True, text=True, check=True).stdout
    right = {}
    fields_of_slot = {}
    for line in probe.splitlines():
        slot, question, answer = re.fullmatch(r"(\d+): (.*) = (.*)", line).groups()
        words = answer.split(" ")
        fields_of_slot[int(slot)] = []
        for value, unit in zip(words[0::2], words[1::2]):
            right[f"{question} v {unit}"] = value
            fields_of_slot[int(slot)].append(f"{question} v {unit}")
    return right, fields_of_slot


class Pupil:
    """One pupil's quiz: a home of its own under work/pupils, where the
    save dialog opens in work/pdf/NUMBER ([pdf] folder), the quiz's output in
    work/quiz-NUMBER.log. `field_names`: the answer fields, by accessible name."""

    def __init__(self, work, number, name, field_names):
        self.work = work
        self.number = number
        self.name = name
        self.field_names = set(field_names)
        self.home = os.path.join(work, "pupils", str(number))
        self.pdf = os.path.join(work, "pdf", str(number))
        os.makedirs(os.path.join(self.home, ".config", "Kalvero"))
        os.makedirs(self.pdf)
        os.chmod(self.home, 0o700)
        with open(os.path.join(self.home, ".config", "Kalvero", "Kalvero.conf"), "w", encoding="utf-8") as file:
            file.write(f"[pdf]\nfolder={self.pdf}\n")
        # Each pupil's own account's folders: a test's run is kept in the pupil's data folder.
        self.env = dict(os.environ, HOME=self.home, XDG_CONFIG_HOME=os.path.join(self.home, ".config"),
                        XDG_DATA_HOME=os.path.join(self.home, ".local", "share"))
        self.proc = None
        self.app = None
        self.started_at = None

    def launch(self, command):
        """The quiz's command line, with whatever runs it (a lab's namespace)."""
        log = open(os.path.join(self.work, f"quiz-{self.number}.log"), "ab")
        self.proc = subprocess.Popen(command, env=self.env, cwd=self.home, stdout=log, stderr=subprocess.STDOUT)
        log.close()

    def attach(self):
        self.app = application(self.proc.pid)
        return self.app is not None

    def node(self, predicate):
        found = nodes_of(self.app, predicate)
        return found[0] if found else None

    def button(self, name):
        return self.node(lambda n: n.getRoleName() == "push button" and n.name == name)

    def fields(self):
        return {n.name: n for n in nodes_of(self.app, lambda n: n.getRoleName() == "text"
                                            and n.name in self.field_names)}

    def test_label(self):
        label = self.node(lambda n: n.getRoleName() == "label" and n.name.startswith("Preizkus "))
        return label.name if label is not None else ""

    def start(self):
        set_text(self.node(lambda n: n.getRoleName() == "text" and n.name == "Ime, priimek in razred"), self.name)
        press(self.button("Začni"))
        self.started_at = time.time()

    def type_answers(self, answers):
        """{field name: text}, each typed into its field."""
        fields = self.fields()
        for name, text in answers.items():
            set_text(fields[name], text)

    def typed(self):
        return {name: text_of(field) for name, field in self.fields().items()}

    def finish(self):
        """The finish button, then Shrani in the save dialog; the quiz ends itself."""
        press(self.button("Zaključi in oceni"))
        dialog = wait_for(f"{self.name}'s save dialog", 20,
                          lambda: self.node(lambda n: n.getRoleName() == "dialog" and n.name == "Shrani kot"))
        if not check(dialog is not None, f"{self.name}: the finish opens the save dialog"):
            return False
        save = nodes_of(dialog, lambda n: n.getRoleName() == "push button" and n.name == "Shrani")
        press(save[0])
        return self.ends(f"{self.name}: the sheet saved, the quiz ends")

    def ends(self, what):
        try:
            status = self.proc.wait(timeout=20)
        except subprocess.TimeoutExpired:
            status = None
        return check(status == 0 and len(glob.glob(os.path.join(self.pdf, "*.pdf"))) == 1,
                     f"{what} (status {status}, sheets {os.listdir(self.pdf)})")
