#!/usr/bin/env bash
# make_sample_disc.sh BINDIR OUT.ISO
# Builds the sample disc: a staging folder with the programs, the I/O-processor modules
# and the data archive ZOR2002.WAD (packed from the staging folder's data/ tree), then
# the ISO 9660 image.
set -euo pipefail

if [ $# -ne 2 ]; then
  echo "usage: $0 BINDIR OUT.ISO" >&2
  exit 2
fi
BINDIR="$(cd "$1" && pwd)"
OUT="$2"
WORK="$(mktemp -d "${TMPDIR:-/tmp}/korvo-disc.XXXXXX")"
trap 'rm -rf "$WORK"' EXIT
STAGE="$WORK/stage"   # STAGE/data/... goes into the archive
DISC="$WORK/disc"     # the disc's own files
mkdir -p "$STAGE/data" "$DISC/MODULES"

# The programs, under the names the console starts them by.
[ -x "$BINDIR/MAINPLAY" ] && cp "$BINDIR/MAINPLAY" "$DISC/MAINPLAY.ELF"
[ -x "$BINDIR/KZQP_431" ] && cp "$BINDIR/KZQP_431" "$DISC/KZQP_431.56"
[ -x "$BINDIR/LONGHIT" ] && cp "$BINDIR/LONGHIT" "$DISC/LONGHIT.ELF"

# The I/O processor's replacement image and the modules start-up loads. The host's
# stand-ins need only the names to be on the disc.
: > "$DISC/MODULES/IOPRP253.IMG"
for module in SIO2MAN.IRX MTAPMAN.IRX PADMAN.IRX MCMAN.IRX MCSERV.IRX \
    LIBSD.IRX SDRDRV.IRX 717NOMID.IRX 717ERR.IRX 717DSTRM.IRX; do
  : > "$DISC/MODULES/$module"
done

# ---------------------------------------------------------------------------------
# Disc contents written by the format tools
# One line per tool, each guarded, writing below "$STAGE/data" (the archive's tree), e.g.
#   [ -x "$BINDIR/mkleague" ] && "$BINDIR/mkleague" "$STAGE/data/..."
# ---------------------------------------------------------------------------------
# The made-up league: Frontend/Stats/players.bin, rosters.bin, stats.bin and ratios.bin, and the
# season schedules Frontend/Schedule/162.bin, 29.bin and 14.bin.
[ -x "$BINDIR/mkleague" ] && "$BINDIR/mkleague" "$STAGE"
[ -x "$BINDIR/mkposinfo" ] && mkdir -p "$STAGE/data/stadiums" && "$BINDIR/mkposinfo" "$STAGE/data/stadiums/PosInfo.bin"
# Our own models: the ball, the bat, a jointed figure and the sample stadium's shell.
[ -x "$BINDIR/mkmodels" ] && "$BINDIR/mkmodels" "$STAGE"
# The umpire's texture dictionary with the mask textures the game looks up in it.
[ -x "$BINDIR/mktexdict" ] && mkdir -p "$STAGE/data/models/ump01.tex" &&
  "$BINDIR/mktexdict" --sample "$STAGE/data/models/ump01.tex/texdict.tex" UmpMask cmask2 strap cage
# The sample animation set: ZorCore.xbn, ZorPbs.xbn, ZorPp.xbn and path0-2.blp in data/models.
[ -x "$BINDIR/mkanim" ] && "$BINDIR/mkanim" "$STAGE"
# The sample sound set on the disc itself (the sound driver reads its banks by sector):
# SOUND/ZORGAME.SWD and SOUND/ZORFE.SWD.
[ -x "$BINDIR/mksound" ] && "$BINDIR/mksound" "$DISC/SOUND"

# The data archive: every file under data/ with its path relative to the staging folder
# ("data/models/x.bin"), as the program names them.
if [ -x "$BINDIR/mkwad" ]; then
  "$BINDIR/mkwad" "$DISC/ZOR2002.WAD" "$STAGE"
else
  echo "make_sample_disc: no mkwad in $BINDIR; the disc has no data archive" >&2
fi

mkdir -p "$(dirname "$OUT")"
"$BINDIR/mkiso" "$OUT" "$DISC" KORVO
echo "sample disc: $OUT"
