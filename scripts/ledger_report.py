#!/usr/bin/env python3
"""The event ledger's report (scripts/ledger.sh): reads OUT/RUN/log of each run named and
prints, per event number 0-113 and per speech request, how many times each run posted and
handled it, with the flags; per animation tag (event 85) and player sound trigger (event 94)
how many times each run posted it; then the contest's turns and the game's plate appearances
(written to OUT/plate.txt as well).

    ledger_report.py OUT RUN...
"""
import collections
import os
import re
import sys

EVENT = re.compile(r"^Event (-?\d+) (\d+) \{([^}]*)\} handlers (\d+)( deferred)?$")
LISTEN = re.compile(r"^Listen (-?\d+) (\d+) priority (-?\d+)$")
PXP = re.compile(r"^PXP (top|bottom) (\d+): request (\d+) \{([^}]*)\} after (-?\d+) -> (-?\d+)$")
SPEECH = re.compile(r"^(PA|MUSIC|UMPIRE|CHANT|YELL) request (\d+) \{([^}]*)\}(?: for player (-?\d+))?$")
# The scorer's batting statistics that close a plate appearance: at-bat, strikeout, walk,
# hit by pitch, the two sacrifices.
CLOSING = {1, 36, 37, 38, 41, 42}


def word(text):
    try:
        return int(text)
    except ValueError:
        return float(text)


def words(text):
    return [word(w) for w in text.split(",") if w.strip()]


class Run:
    def __init__(self, name, path):
        self.name = name
        self.posted = collections.Counter()
        self.handled = collections.Counter()  # posts that at least one listener took
        self.unhandled = collections.Counter()
        self.calls = collections.Counter()  # listener calls
        self.listened = set()
        self.speech = collections.Counter()
        self.tags = collections.Counter()  # event 85's tag (payload word 2)
        self.triggers = collections.Counter()  # event 94's player sound trigger (payload word 6)
        self.lines = []
        if os.path.exists(path):
            with open(path, errors="replace") as f:
                self.lines = [l.rstrip("\n") for l in f]
        for line in self.lines:
            m = EVENT.match(line)
            if m:
                n, h = int(m.group(2)), int(m.group(4))
                self.posted[n] += 1
                self.calls[n] += h
                w = m.group(3).split(",")
                if n == 85 and len(w) > 2:
                    self.tags[word(w[2].strip())] += 1
                elif n == 94 and len(w) > 6:
                    self.triggers[word(w[6].strip())] += 1
                if h:
                    self.handled[n] += 1
                else:
                    self.unhandled[n] += 1
                continue
            m = LISTEN.match(line)
            if m:
                self.listened.add(int(m.group(2)))
                continue
            m = PXP.match(line)
            if m:
                self.speech[("PXP", int(m.group(3)))] += 1
                continue
            m = SPEECH.match(line)
            if m:
                self.speech[(m.group(1), int(m.group(2)))] += 1


def table(rows, head):
    widths = [max(len(str(r[i])) for r in [head] + rows) for i in range(len(head))]
    fmt = "  ".join("{:<%d}" % w if i in (0, len(head) - 1) else "{:>%d}" % w for i, w in enumerate(widths))
    out = [fmt.format(*head).rstrip()]
    out += [fmt.format(*[str(c) for c in r]).rstrip() for r in rows]
    return "\n".join(out)


def plate_appearances(run):
    """Each event 24 (batter up) with what followed it up to the next: the batting side and
    order place it named, the players the announcer's introduction (PA request 1) and the
    walk-up music (MUSIC request 1) were for, the commentary's introduction (request 8 or 9,
    the speech id being the player id on the sample disc; 113 is the line-up's opener), and
    the batter at the plate: the player the scorer booked the plate appearance to."""
    pas = []
    pa = music = pxp = None
    half = ""
    for line in run.lines:
        m = EVENT.match(line)
        if m:
            n, w = int(m.group(2)), words(m.group(3))
            if n == 14 and len(w) >= 2:
                half = ("top " if w[1] else "bottom ") + str(w[0])
            if n == 24:
                pas.append({"half": half, "side": w[0] if w else -1, "order": w[1] + 1 if len(w) > 1 else -1,
                            "pa": pa, "music": music, "pxp": pxp, "batter": None})
                pa = music = pxp = None
            if n == 103 and len(w) >= 2 and w[0] in CLOSING and pas and pas[-1]["batter"] is None:
                pas[-1]["batter"] = w[1]
            continue
        m = SPEECH.match(line)
        if m and int(m.group(2)) == 1 and m.group(4) is not None:
            if m.group(1) == "PA":
                pa = int(m.group(4))
            elif m.group(1) == "MUSIC":
                music = int(m.group(4))
            continue
        m = PXP.match(line)
        if m:
            e, w = int(m.group(3)), words(m.group(4))
            if e == 8 and len(w) >= 3:
                pxp = w[2]
            elif e == 9 and w:
                pxp = w[0]
            elif e == 113:
                pxp = "line-up"
    return pas


def main():
    out, names = sys.argv[1], sys.argv[2:]
    runs = [Run(n, os.path.join(out, n, "log")) for n in names]
    seed_file = os.path.join(out, "game", "seed")
    if "game" in names and os.path.exists(seed_file):
        print(open(seed_file).read().strip())
    print("Events: posted/handled per run (handled: posts that at least one listener took)")
    rows = []
    for n in range(114):
        posted = [r.posted[n] for r in runs]
        flags = []
        for r in runs:
            if r.unhandled[n]:
                flags.append("%s: %d posted with no handler" % (r.name, r.unhandled[n]))
        if not any(posted) and any(n in r.listened for r in runs):
            flags.append("waited for (%s), posted in no run" % ", ".join(r.name for r in runs if n in r.listened))
        rows.append([n] + ["%d/%d" % (r.posted[n], r.handled[n]) if r.posted[n] else "-" for r in runs] +
                    ["; ".join(flags)])
    print(table(rows, ["event"] + names + ["flags"]))
    print()
    print("Speech requests: requests made per run")
    keys = sorted(set(k for r in runs for k in r.speech))
    rows = [["%s %d" % k] + [r.speech[k] or "-" for r in runs] + [""] for k in keys]
    print(table(rows, ["request"] + names + [""]))
    print()
    print("Animation tags (event 85) and player sound triggers (event 94): posts per run")
    rows = [["tag %d" % k] + [r.tags[k] or "-" for r in runs] + [""] for k in sorted(set(k for r in runs for k in r.tags))]
    rows += [["trigger %d" % k] + [r.triggers[k] or "-" for r in runs] + [""]
             for k in sorted(set(k for r in runs for k in r.triggers))]
    print(table(rows, ["what"] + names + [""]))
    for r in runs:
        if r.name != "contest":
            continue
        print()
        turns = collections.Counter()
        ups = collections.Counter()
        for line in r.lines:
            m = EVENT.match(line)
            if not m:
                continue
            n, w = int(m.group(2)), words(m.group(3))
            if n == 102 and len(w) >= 2 and w[0] == 2:
                turns[w[1]] += 1
            if n == 24 and len(w) >= 2:
                ups[w[1]] += 1
        winner = [l for l in r.lines if l.startswith("Home-run contest over")]
        print("Contest: %d turns played (an entrant's second out ends his turn); %s" %
              (sum(turns.values()), winner[0] if winner else "no winner in the log"))
        print(table([[e, turns[e], ups[e], ""] for e in sorted(set(turns) | set(ups))],
                    ["entrant", "turns", "event 24", ""]))
    for r in runs:
        if r.name != "game":
            continue
        pas = plate_appearances(r)
        rows = []
        for i, p in enumerate(pas):
            said = [p["pa"], p["music"], p["pxp"]]
            ok = p["batter"] is not None and all(x == p["batter"] for x in said if isinstance(x, int))
            rows.append([i + 1, p["half"], p["order"], "-" if p["batter"] is None else p["batter"],
                         "-" if p["pa"] is None else p["pa"], "-" if p["music"] is None else p["music"],
                         "-" if p["pxp"] is None else p["pxp"],
                         "yes" if ok else ("(no plate appearance closed)" if p["batter"] is None else "NO")])
        text = table(rows, ["#", "half", "order", "at the plate", "announcer", "music", "commentary", "same"])
        bad = sum(1 for row in rows if row[-1] == "NO")
        summary = "Game: %d batters up, %d introduced as another player than the one at the plate" % (len(rows), bad)
        with open(os.path.join(out, "plate.txt"), "w") as f:
            f.write(summary + "\n" + text + "\n")
        print()
        print(summary + " (the table: %s)" % os.path.join(out, "plate.txt"))


if __name__ == "__main__":
    main()
