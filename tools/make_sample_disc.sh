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
# The tools' debug lines (each 4-bit texture converted, a few thousand) go to OUT.log, not to
# the terminal.
mkdir -p "$(dirname "$OUT")"
export KORVO_LOG="$(cd "$(dirname "$OUT")" && pwd)/$(basename "$OUT").log"
: > "$KORVO_LOG"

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
# Our ball parks: data/stadiums/{d,n}/CODE/ for every stadium code, data/stadiums/common/
# and data/objects/bases.dff.
[ -x "$BINDIR/mkstadiums" ] && "$BINDIR/mkstadiums" "$STAGE"
# The front end's backdrop reads each park's textures as fetexdict.tex: ours are the park's
# own dictionary.
for dict in "$STAGE"/data/stadiums/[dn]/*/texdict.tex; do
  [ -f "$dict" ] && cp "$dict" "$(dirname "$dict")/fetexdict.tex"
done
# The umpire's texture dictionary with the mask textures the game looks up in it.
[ -x "$BINDIR/mktexdict" ] && mkdir -p "$STAGE/data/models/ump01.tex" &&
  "$BINDIR/mktexdict" --sample "$STAGE/data/models/ump01.tex/texdict.tex" UmpMask cmask2 strap cage
# The characters' data: every club's home and away uniform dictionary in data/uniforms, the
# base-facials head and its facial animations in data/heads/_basefacials.
[ -x "$BINDIR/mkplayers" ] && "$BINDIR/mkplayers" "$STAGE"
# The sample animation set: ZorCore.xbn, ZorPbs.xbn, ZorPp.xbn and path0-2.blp in data/models.
[ -x "$BINDIR/mkanim" ] && "$BINDIR/mkanim" "$STAGE"
# The speech projects: PXP (the commentary), JPXP (a second voice), YELLS and CHANTS (the
# crowd), PA (the stadium announcer), UMPIRE (the plate umpire's calls) and MUSIC (pieces
# mkspeech synthesises). espeak-ng speaks every sample once per build folder (kept in
# BINDIR/speech-cache); without it the samples are tones. The .SKX files go to SOUND/, the .CTL files into the
# game container's resident part.
SPEECH_RESIDENT=()
if [ -x "$BINDIR/mkspeech" ]; then
  CACHE="$BINDIR/speech-cache"
  mkdir -p "$CACHE" "$WORK/speech" "$DISC/SOUND"
  for project in PXP JPXP YELLS CHANTS PA UMPIRE MUSIC; do
    "$BINDIR/mkspeech" describe "$project" > "$WORK/speech/$project.txt"
    if command -v espeak-ng >/dev/null 2>&1; then
      "$BINDIR/mkspeech" lines "$WORK/speech/$project.txt" |
        while IFS='|' read -r stem voice words; do
          [ -s "$CACHE/$stem.wav" ] && continue
          espeak-ng ${voice:+-v "$voice"} -s 165 -w "$CACHE/$stem.$$.wav" -- "$words" &&
            mv -f "$CACHE/$stem.$$.wav" "$CACHE/$stem.wav"
        done
    fi
    "$BINDIR/mkspeech" build "$WORK/speech/$project.txt" "$CACHE" "$WORK/speech" >/dev/null
    mv "$WORK/speech/$project.SKX" "$DISC/SOUND/$project.SKX"
    SPEECH_RESIDENT+=("SOUND\\$project.CTL=$WORK/speech/$project.CTL")
  done
fi
# KORVO_SOUND_TUNING names a tuning file to use in the game container instead of ours (tests
# that mute all but the commentary).
if [ -n "${KORVO_SOUND_TUNING:-}" ]; then
  SPEECH_RESIDENT+=("SOUND\\ZORAUDIO.TUN=$KORVO_SOUND_TUNING")
fi
# The sample sound set on the disc itself (the sound driver reads its banks by sector):
# SOUND/ZORGAME.SWD and SOUND/ZORFE.SWD.
[ -x "$BINDIR/mksound" ] && "$BINDIR/mksound" "$DISC/SOUND" "${SPEECH_RESIDENT[@]}"

# The movies, encoded here from ffmpeg's test sources (our own stand-ins): a
# colour-bar test card with a 1 kHz tone, muxed by mkpss. The stadium intros are one
# 12-second 640 x 256 stream under every stadium's day and night name (hard links: the
# disc holds it once); the front end's movies are two-second 640 x 480 ones.
if command -v ffmpeg >/dev/null 2>&1 && [ -x "$BINDIR/mkpss" ]; then
  MOVIES="$WORK/movies"
  mkdir -p "$MOVIES" "$DISC/FRONTEND/MOVIES"
  make_movie() {  # OUT.PSS WIDTHxHEIGHT SECONDS
    ffmpeg -nostdin -hide_banner -loglevel error -y -f lavfi -i "smptebars=s=$2:r=30:d=$3" \
      -c:v mpeg2video -b:v 800k -bf 0 -g 15 -threads 2 -f mpeg2video "$MOVIES/movie.m2v"
    ffmpeg -nostdin -hide_banner -loglevel error -y -f lavfi -i "sine=frequency=1000:sample_rate=48000:duration=$3" \
      -ac 2 -f s16le -c:a pcm_s16le "$MOVIES/movie.pcm"
    "$BINDIR/mkpss" "$MOVIES/movie.m2v" "$MOVIES/movie.pcm" "$1"
  }
  make_movie "$MOVIES/intro.pss" 640x256 12
  for folder in DAY NIGHT SPDAY SPNIGHT; do mkdir -p "$DISC/FRONTEND/MOVIES/$folder"; done
  for n in 51 61 67 70 72 62 63 64 65 66 59 68 69 71 74 78 82 83 92 75 76 79 81 84 85 73 77 80 86 87; do
    ln "$MOVIES/intro.pss" "$DISC/FRONTEND/MOVIES/DAY/${n}_DAY.PSS"
    ln "$MOVIES/intro.pss" "$DISC/FRONTEND/MOVIES/NIGHT/${n}_NIGHT.PSS"
  done
  for n in 90 88 89 94 91; do
    ln "$MOVIES/intro.pss" "$DISC/FRONTEND/MOVIES/SPDAY/${n}_DAY.PSS"
    ln "$MOVIES/intro.pss" "$DISC/FRONTEND/MOVIES/SPNIGHT/${n}_NIGHT.PSS"
  done
  for name in 717INTRO INTRO CREDITS ALDIV NLDIV ALCS NLCS WS; do
    make_movie "$DISC/FRONTEND/MOVIES/$name.PSS" 640x480 2
  done
fi
# The overlay's art: loading pictures, fonts and widget textures under Frontend/Art, and the
# player pictures FRONTEND/ART/MUGS/MUGS.BIN on the disc itself.
[ -x "$BINDIR/mkoverlay" ] && "$BINDIR/mkoverlay" "$STAGE" "$DISC"
# The memory card's save icon: ours is a blank picture of the icon file's exact size, which
# the front end only copies into its save buffer.
mkdir -p "$STAGE/Frontend/Art/SaveIcon"
head -c 89712 /dev/zero >"$STAGE/Frontend/Art/SaveIcon/slime1.ico"
# The memory card's art: the start-up warnings NuNoMem, NuInvMem, NuPocket and NuLowMem in
# Frontend/Art/Loading, and our own icon file in place of the blank one.
[ -x "$BINDIR/mkcardart" ] && "$BINDIR/mkcardart" "$STAGE"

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
