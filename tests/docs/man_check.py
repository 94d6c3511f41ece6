#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Formats the overview's man page with groff's warnings on and checks that it
names each button, filter and mark of the window, as a teacher reads them.
Usage: man_check.py kalvero-razred.1"""
import os
import re
import subprocess
import sys

# What the window shows, written out as the teacher sees it.
NAMED = [
    "“Nov preizkus …”",
    "“Rešitve preizkusa …”",
    "“Preizkus na papirju …”",
    "“Zaključi preizkus …”",
    "“Odpri šolsko leto …”",
    "“Zgodovina učenca …”",
    "“Izvozi PDF …”",
    "“Sprejmi označeni rezultat”",
    "“Potek preizkusa”",
    "“Mapa”",
    "“Preizkus”",
    "“Od”, “Do”",
    "“Učenec”",
    "“ne ujema se: ”",
    "“starejša oblika zapisa, ki je ni mogoče preveriti”",
    "“takega vprašanja kviz ne sestavi”",
    "“besedilo vprašanja se ne ujema z njegovimi števili”",
    "“pravilni odgovor se ne ujema z vprašanjem”",
    "“ocena odgovora se ne ujema z vpisanim odgovorom”",
    "“točke naloge se ne ujemajo z vpisanim odgovorom”",
    "“števili pravilnih in napačnih odgovorov se ne ujemata z nalogami”",
    "“vsota točk se ne ujema z nalogami”",
    "“odstotek se ne ujema s točkami”",
    "“ocena se ne ujema z odstotkom”",
    "“čas reševanja se ne ujema s časom začetka in konca”",
    "“čas na uri se ne ujema s časom reševanja”",
    "“koda preizkusa ni veljavna”",
    "vprašanje ni tisto, ki ga da koda preizkusa”",
    "“preizkusa s to kodo ni v mapi”",
    "“čas nastanka se ne ujema s preizkusom”",
    "“čas preizkusa se ne ujema s preizkusom”",
    "“dodatni čas brez članstva v skupini group”",
    "“dodatni čas, ki ga preizkus ne daje”",
    "“učenčev čas se ne ujema s preizkusom”",
    "“meje ocen se ne ujemajo s preizkusom”",
    "“začetek pred nastankom preizkusa”",
    "“konec v prihodnosti”",
    "“oddano po časovni omejitvi”",
    "“prepozno oddano (ni v štetju)”",
    "“ni zapisa o začetku (ni v štetju)”",
    "“drugo reševanje”",
    "“zaključeno 2-krat”",
    "“drug račun kot pri prejšnjih rezultatih tega imena”",
    "“drug račun kot ob začetku preizkusa s tem imenom”",
    "“ista oznaka reševanja tudi pod drugim imenom ali računom”",
    "“isti račun tudi pod drugim imenom”",
    "“(sprejeto)”",
    "“ime vsebuje nevidne znake”",
    "“piše”",
    "“zamuja”",
    "“oddal”",
    "“oddano ob izteku časa”",
]


def main():
    page = sys.argv[1]
    env = dict(os.environ, LC_ALL="C.UTF-8")
    # One very long line per paragraph and no hyphenation, so that every text
    # reads whole.
    formatted = subprocess.run(["groff", "-man", "-Tutf8", "-ww", "-rLL=3000n", "-rHY=0", "-P-cbou", page],
                               capture_output=True, env=env, check=False)
    problems = []
    if formatted.returncode != 0 or formatted.stderr:
        problems.append("groff: status %d\n%s" % (formatted.returncode, formatted.stderr.decode("utf-8", "replace")))
    text = re.sub(r"\s+", " ", formatted.stdout.decode("utf-8"))
    for named in NAMED:
        if named not in text:
            problems.append("the page does not name %s" % named)
    if problems:
        print("\n".join(problems))
        return 1
    print("%s: %d texts of the window named" % (page, len(NAMED)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
