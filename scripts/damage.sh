#!/usr/bin/env bash
# damage.sh [-b BIN] [-o OUT] [-j JOBS] [-t SECONDS] [-s SCENARIOS] [-m REGEX] [-n MAX] [-d DAMAGES]
#
# A damaged disc, one file at a time. First each scenario is played once on a copy of the
# sample disc with the debug log on, which names every file a program reads and at which of
# its frames ("Disc file" and "Archive file" lines):
#   exhibition  KZQP_431 cold, scripts/exhibition.pads: the menus, the launch, MAINPLAY's
#               game (its first -g frames: the whole game is the next scenario's), KZQP_431 warm
#   game        mkleague --park --innings 1, MAINPLAY's whole game, KZQP_431 warm (frame 0)
#   contest     mkleague --park --contest 2 --outs 2, LONGHIT swinging and quitting as the
#               contest test's script does, to the script's end
#   season      mkleague --park --season --innings 1, KZQP_431 warm launching the first
#               day's game, MAINPLAY playing it, KZQP_431 warm booking it
# Then every file a program reads is damaged in turn (missing, zeroed, cut short, random
# bytes) in the scenario where that program reads it first, the run played until a little
# after the frame of that read (the program it starts next stopping at its first frame), in
# a fresh state folder. A game's run (MAINPLAY, LONGHIT) plays at least until a little after
# the frame its first pitch is thrown at on the whole disc: it goes on only once that pitch
# comes (the debug log's "First pitch thrown" line). Each run ends:
#   stopped-named   status 1, a line of its output names the file
#   went-on-named   it played on to the run's end having named the file once (once in each
#                   program of its chain that reads it)
#   went-on-noisy   ... having named it more often
#   stopped-silent  status 1 without naming the file
#   silent          it played on and never named the file
#   frozen          a game that played on to the run's end without throwing its first pitch
#                   (named or not)
#   crashed         any other status (a signal)
#   hung            still running after -t seconds: killed
# A file is named by its last part, in any letter case, or by that part without its
# extension: on its own when it is 5 characters or more ("FELoad" for ...\Loading\FELoad.tga),
# else after the folder it lies in ("Day\0d" for ...\Loading\Day\0d.tga).
# OUT/runs.tsv holds one line a run, OUT/totals.txt the totals by outcome and program,
# OUT/logs/ the output of every run that is not stopped-named or went-on-named. The traces
# (OUT/trace-*.txt, the first pitch of each game's run in OUT/trace-*.pitch, the programs'
# output on the whole disc in OUT/trace-*.out) are reused unless -r is given.
#
#   -b BIN        bin folder of a build with disc.iso (default build/rel/bin; tools/make_sample_disc.sh
#                 BIN BIN/disc.iso makes it). A Release build is meant: a run plays a whole game.
#   -o OUT        work folder (default /tmp/korvo-damage)
#   -j JOBS       runs at once, each on its own copy of the disc (default 3)
#   -t SECONDS    a run still going after this long is killed and counted hung (default 900)
#   -s LIST       scenarios, comma-separated (default exhibition,game,contest,season)
#   -m REGEX      only files whose name matches (Python regex, case-insensitive)
#   -n MAX        at most MAX files per program, spread over the kinds of file (default all)
#   -d LIST       damages, comma-separated, of missing,zeroed,cut,random (default all four)
#   -g FRAMES     frames of the exhibition's game that the trace plays (default 3000)
#   -r            trace again (the traces of OUT are reused otherwise)
set -euo pipefail
cd "$(dirname "$0")/.."

bin=build/rel/bin out=/tmp/korvo-damage jobs=3 timeout=900 scenarios=exhibition,game,contest,season
match="" max=0 damages=missing,zeroed,cut,random game_frames=3000 retrace=0
usage() {
  sed -n '2,2p' "$0" | sed 's/^# /usage: /' >&2
  exit 2
}
while getopts "b:o:j:t:s:m:n:d:g:r" opt; do
  case $opt in
    b) bin=$OPTARG ;;
    o) out=$OPTARG ;;
    j) jobs=$OPTARG ;;
    t) timeout=$OPTARG ;;
    s) scenarios=$OPTARG ;;
    m) match=$OPTARG ;;
    n) max=$OPTARG ;;
    d) damages=$OPTARG ;;
    g) game_frames=$OPTARG ;;
    r) retrace=1 ;;
    *) usage ;;
  esac
done
shift $((OPTIND - 1))
[ $# -eq 0 ] || usage
for n in "$jobs" "$timeout" "$max" "$game_frames"; do
  case $n in '' | *[!0-9]*) echo "damage.sh: '$n' is not a number" >&2; usage ;; esac
done
bin=$(cd "$bin" && pwd)
[ -f "$bin/disc.iso" ] || { echo "damage.sh: no $bin/disc.iso (tools/make_sample_disc.sh $bin $bin/disc.iso)" >&2; exit 1; }
for p in KZQP_431 MAINPLAY LONGHIT mkleague; do
  [ -x "$bin/$p" ] || { echo "damage.sh: no $bin/$p" >&2; exit 1; }
done
command -v python3 >/dev/null || { echo "damage.sh: python3 is needed" >&2; exit 1; }
mkdir -p "$out"

exec python3 - "$bin" "$out" "$jobs" "$timeout" "$scenarios" "$match" "$max" "$damages" "$game_frames" \
  "$retrace" "$PWD/scripts" <<'PY'
import concurrent.futures, os, random, re, shutil, struct, subprocess, sys, threading, time, zlib

BIN, OUT, JOBS, TIMEOUT, SCENARIOS, MATCH, MAX, DAMAGES, GAME_FRAMES, RETRACE, SCRIPTS = sys.argv[1:]
JOBS, TIMEOUT, MAX, GAME_FRAMES = int(JOBS), int(TIMEOUT), int(MAX), int(GAME_FRAMES)
SCENARIOS = [s for s in SCENARIOS.split(",") if s]
DAMAGES = [d for d in DAMAGES.split(",") if d]
for s in SCENARIOS:
    if s not in ("exhibition", "game", "contest", "season"):
        sys.exit(f"damage.sh: unknown scenario {s}")
for d in DAMAGES:
    if d not in ("missing", "zeroed", "cut", "random"):
        sys.exit(f"damage.sh: unknown damage {d}")
SECTOR = 2048
PRISTINE = os.path.join(BIN, "disc.iso")
# The programs of each scenario's chain, run by run.
CHAINS = {"exhibition": ["KZQP_431", "MAINPLAY", "KZQP_431"], "game": ["MAINPLAY", "KZQP_431"],
          "contest": ["LONGHIT", "KZQP_431"], "season": ["KZQP_431", "MAINPLAY", "KZQP_431"]}
# Frames a damaged run plays past the read of its file: enough for the program to use it.
AFTER = 600
# The programs that play a game: their run goes on only once the first pitch is thrown.
GAMES = ("MAINPLAY", "LONGHIT")
# A game's first pitch in the debug log.
PITCH = re.compile(r"^First pitch thrown \(run (\d+), frame (-?\d+)\)$")


def le32(b, at):
    return struct.unpack_from("<I", b, at)[0]


# ---- where a file lies in the image ------------------------------------------------------
class Image:
    def __init__(self, path):
        self.path = path

    def read(self, at, n):
        with open(self.path, "rb") as f:
            f.seek(at)
            return f.read(n)

    def write(self, at, data):
        with open(self.path, "r+b") as f:
            f.seek(at)
            f.write(data)

    # A file of the disc's own file system: (record, record length, data, size).
    def on_disc(self, path):
        parts = [p for p in re.split(r"[\\/]", path) if p]
        pvd = self.read(16 * SECTOR, SECTOR)
        sector, size = le32(pvd, 156 + 2), le32(pvd, 156 + 10)
        for i, part in enumerate(parts):
            part = part.upper()
            if part.endswith(";1"):
                part = part[:-2]
            d = self.read(sector * SECTOR, size)
            found = None
            for base in range(0, len(d), SECTOR):
                at = base
                while at + 33 < min(len(d), base + SECTOR) and d[at] != 0:
                    name = d[at + 33:at + 33 + d[at + 32]].decode("latin-1").split(";")[0]
                    if name == part:
                        found = at
                        break
                    at += d[at]
                if found is not None:
                    break
            if found is None:
                return None
            if i + 1 == len(parts):
                return (sector * SECTOR + found, d[found], le32(d, found + 2) * SECTOR, le32(d, found + 10))
            sector, size = le32(d, found + 2), le32(d, found + 10)
        return None

    # A file of the data archive, by the name the programs ask for it by.
    def in_archive(self, name):
        wad = self.on_disc("ZOR2002.WAD")
        if wad is None:
            return None
        n = le32(self.read(wad[2], 4), 0)
        d = self.read(wad[2], 4 + 16 * n)
        h = archive_hash(name)
        sector = 1 if 16 * n + 4 <= SECTOR else n // 128 + 1
        for i in range(n):
            e = 4 + 16 * i
            if le32(d, e) == h:
                return (wad[2] + e, 16, wad[2] + sector * SECTOR, le32(d, e + 4))
            sector += le32(d, e + 12)
        return None


def archive_hash(name):
    s = name
    if s.startswith("."):
        s = s[1:]
    if s[:1] in ("\\", "/"):
        s = s[1:]
    if s.endswith(";1"):
        s = s[:-2]
    out = ""
    for c in s.upper().replace("/", "\\"):
        if c == "\\" and out.endswith("\\"):
            continue
        out += c
    h = 0
    for c in out.encode("latin-1"):
        h = (h * 131 + (c - 256 if c > 127 else c)) & 0xFFFFFFFF
    return h


# ---- the scenarios -----------------------------------------------------------------------
def contest_pads():
    swings = [1481, 2142, 2576, 3089, 3523]
    menu = [(560, "start"), (620, "down"), (630, "down"), (640, "down"), (650, "down"), (670, "cross"),
            (730, "cross"), (3531, "start"), (3581, "start"), (3728, "up"), (3733, "cross"), (3788, "cross")]
    p = "0 plug 0 digital\n"
    for s in swings:
        p += f"{s} buttons 0 cross\n{s + 3} buttons 0 none\n"
    for frame, button in menu:
        p += f"{frame} buttons 0 {button}\n{frame + 1} buttons 0 none\n"
    # The run ends with the script: the contest's batters swing only when a button is pressed.
    return p + f"{menu[-1][0] + 2} stop\nrun 2\n0 stop\n"


def season_pads():
    text = open(os.path.join(SCRIPTS, "season.pads")).read()
    first = text[:text.index("\nrun 3\n") + 1]
    # The warm front end after the game: the game booked, the box asking to simulate.
    return first + "run 3\n0 plug 4 digital\n440 stop\n"


# (mkleague arguments or None, the program started, its controllers' script, seed)
def scenario(name):
    if name == "exhibition":
        pads = open(os.path.join(SCRIPTS, "exhibition.pads")).read()
        return None, "KZQP_431", pads + f"\nrun 2\n{GAME_FRAMES} stop\n", "3"
    if name == "game":
        return ["--park", "--innings", "1"], "MAINPLAY", "run 2\n0 stop\n", "3"
    if name == "contest":
        return ["--park", "--contest", "2", "--outs", "2"], "LONGHIT", contest_pads(), "40"
    return ["--park", "--season", "--innings", "1"], "KZQP_431", season_pads(), "3"


# Plays a scenario on `image` in a fresh `state`; with `stop` = (run, frame) the run stops
# there. (status, output, seconds); status 137 after the timeout.
def play(name, image, state, stop=None, log=None, limit=TIMEOUT):
    shutil.rmtree(state, ignore_errors=True)
    os.makedirs(state)
    park, program, pads, seed = scenario(name)
    if stop is not None:
        # The run that reads the file plays a little past the read (a game's at least a little
        # past its first pitch); the program it starts next stops at its first frame.
        pads += f"\nrun {stop[0]}\n{max(stop[1], 0) + AFTER} stop\nrun {stop[0] + 1}\n0 stop\n"
    with open(os.path.join(state, "pads.txt"), "w") as f:
        f.write(pads)
    env = {k: v for k, v in os.environ.items() if not k.startswith("KORVO_")}
    env.update(KORVO_DISC=image, KORVO_STATE=state, KORVO_REALTIME="0", KORVO_FRAMES="0", KORVO_SEED=seed,
               KORVO_PADS=os.path.join(state, "pads.txt"), KORVO_LOG=log or os.path.join(state, "debug.log"))
    if park is not None:
        r = subprocess.run(["./mkleague"] + park, cwd=BIN, env=env, stdout=subprocess.PIPE,
                           stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)
        if r.returncode != 0:
            sys.exit(f"damage.sh: mkleague {' '.join(park)}: {r.stdout.decode(errors='replace')}")
    args = ["./" + program] + (["warmboot"] if name == "season" else [])
    start = time.time()
    try:
        r = subprocess.run(args, cwd=BIN, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                           stdin=subprocess.DEVNULL, timeout=limit, start_new_session=True)
        status, text = r.returncode, r.stdout
    except subprocess.TimeoutExpired as e:
        # Killed: a program change is an exec, so the chain is that one process.
        status, text = 137, e.stdout or b""
    return status, text.decode(errors="replace"), time.time() - start


# The frame of each run's first pitch in a debug log: {run: frame}.
def first_pitches(log):
    found = {}
    if os.path.exists(log):
        for line in open(log, errors="replace"):
            m = PITCH.match(line.strip())
            if m:
                found.setdefault(int(m.group(1)), int(m.group(2)))
    return found


# ---- tracing -----------------------------------------------------------------------------
def trace(name):
    path = os.path.join(OUT, f"trace-{name}.txt")
    pitch = os.path.join(OUT, f"trace-{name}.pitch")
    if os.path.exists(path) and os.path.exists(pitch) and RETRACE != "1":
        return path
    log = os.path.join(OUT, f"trace-{name}.log")
    if os.path.exists(log):
        os.remove(log)
    status, text, seconds = play(name, PRISTINE, os.path.join(OUT, f"state-trace-{name}"), log=log, limit=4 * TIMEOUT)
    if status != 0:
        sys.exit(f"damage.sh: the {name} scenario ends with status {status} on the whole disc:\n{text[-3000:]}")
    # What the programs say on the whole disc: whatever names a file there is no damage's doing.
    with open(os.path.join(OUT, f"trace-{name}.out"), "w") as f:
        f.write(text)
    chain = CHAINS[name]
    rows = []
    runs = 0
    for line in open(log, errors="replace"):
        m = re.match(r"(Disc|Archive) file (.+) \(run (\d+), frame (-?\d+)\)$", line.strip())
        if m:
            run = int(m.group(3))
            runs = max(runs, run)
            program = chain[run - 1] if run <= len(chain) else "?"
            rows.append(f"{run}\t{program}\t{m.group(1).lower()}\t{m.group(2)}\t{m.group(4)}")
    # Each game's run throws its first pitch on the whole disc, or the scenario shows no game.
    pitches = []
    thrown = first_pitches(log)
    for run in range(1, min(runs, len(chain)) + 1):
        if chain[run - 1] in GAMES:
            if run not in thrown:
                sys.exit(f"damage.sh: {chain[run - 1]} (run {run} of the {name} scenario) throws no pitch on the whole disc")
            pitches.append(f"{run}\t{thrown[run]}")
    with open(pitch, "w") as f:
        f.write("\n".join(pitches) + "\n")
    with open(path, "w") as f:
        f.write("\n".join(rows) + "\n")
    print(f"trace {name}: {len(rows)} files read in {runs} runs, {seconds:.0f} s", flush=True)
    return path


# The file as the damage finds it: the disc's own files by their path on the disc (the
# archive is "ZOR2002.WAD"), the archive's by their name.
def key(kind, name):
    if kind == "disc":
        s = re.sub(r"^(cdrom0:)?[\\/]*", "", name).replace("/", "\\")
        return "disc", re.sub(r";1$", "", s).upper()
    return "archive", name


def kind_of(name):
    n = name.lower()
    ext = os.path.splitext(n)[1]
    return ext or os.path.basename(n)


# ---- one damaged run ---------------------------------------------------------------------
def damage(image, place, kind, name, how, seed):
    record, rlen, data, size = place
    if how == "missing":
        r = bytearray(image.read(record, rlen))
        if kind == "archive":
            r[0] ^= 0x5A
            r[3] ^= 0xA5
        else:
            semi = 33
            while semi < 33 + r[32] and r[semi] != ord(";"):
                semi += 1
            r[semi - 1] = ord("X") if r[semi - 1] == ord("Q") else ord("Q")
        image.write(record, bytes(r))
    elif how == "zeroed":
        for at in range(0, size, 1 << 20):
            image.write(data + at, bytes(min(1 << 20, size - at)))
    elif how == "random":
        rng = random.Random(seed)
        for at in range(0, size, 1 << 20):
            image.write(data + at, rng.randbytes(min(1 << 20, size - at)))
    else:
        half = size // 2 + 3
        if kind == "archive":
            image.write(record + 4, struct.pack("<I", half))
        elif name == "ZOR2002.WAD":
            # The image broken off inside its data archive, as a copy cut there is.
            os.truncate(image.path, data + size // 2)
        else:
            image.write(record + 10, struct.pack("<I", half) + struct.pack(">I", half))


# Whether a line names the file: its last part, or that part without its extension (after
# the folder it lies in when shorter than 5 characters; either separator).
def namer(name):
    parts = [p for p in re.split(r"[\\/]", re.sub(r";1$", "", name).lower()) if p]
    base = parts[-1]
    stem = os.path.splitext(base)[0]
    short = None
    if stem != base and len(stem) >= 5:
        short = re.compile(r"(?<![a-z0-9_])" + re.escape(stem) + r"(?![a-z0-9_])")
    elif stem != base and len(parts) > 1:
        short = re.compile(re.escape(parts[-2]) + r"[\\/]+" + re.escape(stem) + r"(?![a-z0-9_])")
    return lambda line: base in line or (short is not None and short.search(line) is not None)


def outcome(status, text, name, programs, pitched=True):
    names = namer(name)
    lines = [line for line in text.lower().splitlines() if names(line)]
    if status == 137:
        return "hung"
    if status == 1:
        return "stopped-named" if lines else "stopped-silent"
    if status != 0:
        return "crashed"
    if not pitched:
        return "frozen"
    if not lines:
        return "silent"
    # Once by each program of the chain that reads it: no line more often than there are
    # programs, and no more than two lines.
    most = max(lines.count(l) for l in set(lines))
    return "went-on-named" if most <= programs and len(set(lines)) <= 2 else "went-on-noisy"


def main():
    traces = {s: trace(s) for s in SCENARIOS}
    # The frame at which each game's run throws its first pitch on the whole disc.
    pitch_frame = {}
    for s in SCENARIOS:
        for line in open(os.path.join(OUT, f"trace-{s}.pitch")):
            if line.strip():
                run, v = line.split("\t")
                pitch_frame[(s, int(run))] = int(v)
    # Each (program, file): the scenario where that program is the first of its chain to
    # read it, earliest (fewest runs before it, then the frame).
    best = {}
    for s in SCENARIOS:
        first = {}
        for line in open(traces[s]):
            if not line.strip():
                continue
            run, program, kind, name, frame = line.rstrip("\n").split("\t")
            k = key(kind, name)
            if k in first:
                continue
            first[k] = (int(run), program, name, int(frame))
        for k, (run, program, name, frame) in first.items():
            cost = (run, frame)
            if (program, k) not in best or cost < best[(program, k)][0]:
                best[(program, k)] = (cost, s, run, frame, name)
    pristine = Image(PRISTINE)
    todo = []
    for (program, (kind, path)), (cost, s, run, frame, name) in sorted(best.items()):
        if MATCH and not re.search(MATCH, path, re.I):
            continue
        todo.append((program, kind, path, s, run, frame))
    if MAX:
        # A spread: round robin over the kinds of file, per program.
        picked = []
        for program in sorted({t[0] for t in todo}):
            mine = [t for t in todo if t[0] == program]
            kinds = {}
            for t in mine:
                kinds.setdefault(kind_of(t[2]), []).append(t)
            lists = [kinds[k] for k in sorted(kinds)]
            chosen = []
            while len(chosen) < MAX and any(lists):
                for l in lists:
                    if l and len(chosen) < MAX:
                        chosen.append(l.pop(0))
            picked += chosen
        todo = picked
    runs = []
    for t in todo:
        program, kind, path, s, run, frame = t
        place = pristine.on_disc(path) if kind == "disc" else pristine.in_archive(path)
        if place is None:
            print(f"damage.sh: {path} ({kind}) is not on the disc", flush=True)
            continue
        for how in DAMAGES:
            if how != "missing" and place[3] == 0:
                continue  # an empty file: zeroed or cut it is what it was
            runs.append((program, kind, path, s, run, frame, place, how))
    # In a mixed order, so that the totals of a run cut short still speak for every program.
    random.Random(1).shuffle(runs)
    print(f"{len(runs)} damaged runs of {len(todo)} files, {JOBS} at a time", flush=True)
    os.makedirs(os.path.join(OUT, "logs"), exist_ok=True)
    slots = list(range(JOBS))
    lock = threading.Lock()
    results = []

    def one(r):
        program, kind, path, s, run, frame, place, how = r
        with lock:
            slot = slots.pop()
        try:
            image = os.path.join(OUT, f"disc-{slot}.iso")
            if not os.path.exists(image) or os.path.getsize(image) != os.path.getsize(PRISTINE):
                shutil.copyfile(PRISTINE, image)
            img = Image(image)
            record, rlen, data, size = place
            saved_record, saved_data = img.read(record, rlen), img.read(data, size)
            damage(img, place, kind, path, how, zlib.crc32(f"{path} {how}".encode()))
            state = os.path.join(OUT, f"state-{slot}")
            game = (s, run) in pitch_frame
            stop = max(frame, pitch_frame[(s, run)]) if game else frame
            status, text, seconds = play(s, image, state, stop=(run, stop))
            pitched = not game or run in first_pitches(os.path.join(state, "debug.log"))
            if os.path.getsize(image) != os.path.getsize(PRISTINE):
                shutil.copyfile(PRISTINE, image)
            else:
                img.write(record, saved_record)
                img.write(data, saved_data)
            what = outcome(status, text, path, len(CHAINS[s]), pitched)
            if what not in ("stopped-named", "went-on-named"):
                safe = re.sub(r"[^A-Za-z0-9.]+", "_", f"{program}-{path}-{how}")
                with open(os.path.join(OUT, "logs", safe + ".txt"), "w") as f:
                    f.write(f"{program} {path} {how} ({s}, run {run}, frame {frame}): status {status}\n{text}")
            line = f"{what}\t{program}\t{path}\t{how}\t{s}\t{run}\t{frame}\t{status}\t{seconds:.0f}"
            with lock:
                results.append(line)
                print(f"[{len(results)}/{len(runs)}] {line}", flush=True)
            return line
        finally:
            with lock:
                slots.append(slot)

    with concurrent.futures.ThreadPoolExecutor(JOBS) as pool:
        list(pool.map(one, runs))
    with open(os.path.join(OUT, "runs.tsv"), "w") as f:
        f.write("outcome\tprogram\tfile\tdamage\tscenario\trun\tframe\tstatus\tseconds\n")
        f.write("\n".join(sorted(results)) + "\n")
    outcomes = ["stopped-named", "went-on-named", "went-on-noisy", "stopped-silent", "silent", "frozen", "crashed", "hung"]
    programs = sorted({l.split("\t")[1] for l in results})
    table = f"{'outcome':16}" + "".join(f"{p:>10}" for p in programs) + f"{'all':>8}\n"
    for o in outcomes:
        counts = [sum(1 for l in results if l.split("\t")[0] == o and l.split("\t")[1] == p) for p in programs]
        table += f"{o:16}" + "".join(f"{c:>10}" for c in counts) + f"{sum(counts):>8}\n"
    table += f"{'all':16}" + "".join(f"{sum(1 for l in results if l.split(chr(9))[1] == p):>10}" for p in programs)
    table += f"{len(results):>8}\n"
    with open(os.path.join(OUT, "totals.txt"), "w") as f:
        f.write(table)
    print()
    print(table, end="")
    bad = [l for l in results if l.split("\t")[0] not in ("stopped-named", "went-on-named")]
    if bad:
        print("\nNot named, named again and again, frozen, crashed or hung (their output in " + os.path.join(OUT, "logs") + "):")
        for l in sorted(bad):
            print("  " + l)
    return 1 if bad else 0


sys.exit(main())
PY
