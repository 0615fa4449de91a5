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
# and data/objects/bases.dff. Each park folder holds the game's texdict.tex and the front
# end's fetexdict.tex (the same pictures with a quieter crowd behind the menus' text).
[ -x "$BINDIR/mkstadiums" ] && "$BINDIR/mkstadiums" "$STAGE"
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
# game container's resident part (PXP and MUSIC into the front end's too).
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

# The movies, made here with ffmpeg and muxed by mkpss: the studio's logo movie (717INTRO),
# and INTRO, the game's title over our ball park, whose pictures MAINPLAY draws itself: its
# opening shot of a game parked by mkleague, played from a first image of this disc (the
# archive, no movies) and dumped as frames. Without MAINPLAY the title stands over a park
# drawn by ffmpeg. Both last two seconds, as the cold start's pad scripts count on. The
# front end's other movies (CREDITS and the playoff series') are two-second title cards. The
# stadium intros are two 12-second 640 x 256 streams, the day one under every stadium's day
# name and the night one under every night name (hard links: the disc holds each once):
# MAINPLAY's opening shot of a day game and of a night game, slowed to twelve seconds, with
# the crowd's murmur and an organ call. Without ffmpeg the disc has no movies at all.
FONT_BOLD=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
FONT_BOOK=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
if command -v ffmpeg >/dev/null 2>&1 && [ -x "$BINDIR/mkpss" ]; then
  MOVIES="$WORK/movies"
  mkdir -p "$MOVIES" "$DISC/FRONTEND/MOVIES"
  encode() {  # OUT.PSS: muxes $MOVIES/movie.m2v and $MOVIES/movie.pcm
    "$BINDIR/mkpss" "$MOVIES/movie.m2v" "$MOVIES/movie.pcm" "$1"
  }
  video() {  # ffmpeg input and filter arguments..., then the stream $MOVIES/movie.m2v
    ffmpeg -nostdin -hide_banner -loglevel error -y "$@" \
      -c:v mpeg2video -b:v 800k -bf 0 -g 15 -threads 2 -pix_fmt yuv420p -f mpeg2video "$MOVIES/movie.m2v"
  }
  sound() {  # SECONDS FILTERGRAPH: 48 kHz stereo from a graph of sources
    ffmpeg -nostdin -hide_banner -loglevel error -y -filter_complex "$2" -t "$1" -ac 2 -ar 48000 \
      -f s16le -c:a pcm_s16le "$MOVIES/movie.pcm"
  }
  make_movie() {  # OUT.PSS WIDTHxHEIGHT SECONDS: the colour-bar card and its tone
    video -f lavfi -i "smptebars=s=$2:r=30:d=$3"
    sound "$3" "sine=frequency=1000:sample_rate=48000:duration=$3"
    encode "$1"
  }
  # The studio's logo: a gold ring with the studio's initials, its name under it, fading in
  # and out on a dark ground, with a two-note chime.
  if [ -f "$FONT_BOLD" ] && [ -f "$FONT_BOOK" ]; then
    video -f lavfi -i "color=c=0x0c1424:s=640x480:r=30:d=2" -vf "\
drawbox=x=250:y=120:w=140:h=140:color=0xe0b040:t=10,\
drawtext=fontfile=$FONT_BOLD:text='SB':fontsize=72:fontcolor=0xf4f0e6:x=(w-tw)/2:y=190-th/2,\
drawtext=fontfile=$FONT_BOLD:text='SALTBOX STUDIO':fontsize=40:fontcolor=0xf4f0e6:x=(w-tw)/2:y=300,\
drawtext=fontfile=$FONT_BOOK:text='presents':fontsize=22:fontcolor=0xc8c8d0:x=(w-tw)/2:y=360,\
fade=t=in:st=0:d=0.4,fade=t=out:st=1.6:d=0.4"
    sound 2 "sine=frequency=659:duration=2,volume=0.25,afade=t=out:st=0.1:d=1.8[a];\
sine=frequency=988:duration=2,volume=0.2,adelay=350,afade=t=out:st=0.5:d=1.5[b];[a][b]amix=inputs=2"
    encode "$DISC/FRONTEND/MOVIES/717INTRO.PSS"
  else
    make_movie "$DISC/FRONTEND/MOVIES/717INTRO.PSS" 640x480 2
  fi
  # The park's pictures from MAINPLAY on a first image of the disc: the opening shot of a
  # day game (PARK) and of a night game (PARK_NIGHT), every second picture of its first ten
  # seconds. Seed 7's opening shot keeps the grass along the foot of the picture all through.
  PARK="$MOVIES/park" PARK_NIGHT="$MOVIES/park_night"
  if [ -x "$BINDIR/MAINPLAY" ] && [ -x "$BINDIR/mkleague" ] && [ -x "$BINDIR/mkiso" ] && [ -f "$DISC/ZOR2002.WAD" ]; then
    mkdir -p "$PARK" "$PARK_NIGHT" "$MOVIES/state"
    shoot() {  # FOLDER MKLEAGUE-OPTIONS...: the opening shot's pictures
      local folder=$1
      shift
      (cd "$BINDIR" && export KORVO_STATE="$MOVIES/state" KORVO_LOG="$MOVIES/mainplay.log" &&
        ./mkleague --park "$@" >/dev/null &&
        env -u KORVO_PADS -u KORVO_WINDOW -u KORVO_REALTIME -u KORVO_AUDIO KORVO_DISC="$MOVIES/first.iso" \
          KORVO_SEED=7 KORVO_FRAMES=300 KORVO_FRAMEDUMP="$folder" KORVO_FRAMEDUMP_EVERY=2 ./MAINPLAY >/dev/null 2>&1) ||
        echo "make_sample_disc: MAINPLAY drew no park ($*); ffmpeg draws one" >&2
    }
    if "$BINDIR/mkiso" "$MOVIES/first.iso" "$DISC" KORVO >/dev/null; then
      shoot "$PARK"
      shoot "$PARK_NIGHT" --night
    fi
    rm -f "$MOVIES/first.iso"
    # INTRO: the day shot's last 60 pictures of every fourth (the shot's turn played four
    # times as fast).
    n=0
    for f in $(ls "$PARK"/frame_*.png 2>/dev/null | awk -F'[_.]' '$(NF - 1) % 4 == 0' | tail -n 60); do
      cp "$f" "$PARK/intro_$(printf %03d $n).png"
      n=$((n + 1))
    done
    [ "$n" -eq 60 ] || rm -f "$PARK"/intro_*.png
  fi
  if [ -f "$FONT_BOLD" ]; then
    TITLE="drawbox=x=0:y=170:w=640:h=150:color=0x0c1424@0.6:t=fill,\
drawtext=fontfile=$FONT_BOLD:text='KORVO BASEBALL':fontsize=54:fontcolor=0xf4f0e6:borderw=3:bordercolor=0x0c1424:x=(w-tw)/2:y=190,\
drawtext=fontfile=$FONT_BOOK:text='a Saltbox Studio game':fontsize=24:fontcolor=0xe0b040:x=(w-tw)/2:y=275,\
fade=t=in:st=0:d=0.3"
  else
    TITLE="fade=t=in:st=0:d=0.3"
  fi
  if [ -f "$PARK/intro_000.png" ]; then
    video -framerate 30 -i "$PARK/intro_%03d.png" -vf "crop=380:285:140:0,scale=640:480,$TITLE"
  else
    # A park of our own drawing: sky, stands, grass and the infield's dirt.
    video -f lavfi -i "color=c=0x6fa8dc:s=640x480:r=30:d=2" -vf "\
drawbox=x=0:y=150:w=640:h=70:color=0x34405a:t=fill,drawbox=x=0:y=220:w=640:h=260:color=0x3c8c3c:t=fill,\
drawbox=x=120:y=330:w=400:h=150:color=0xa87848:t=fill,$TITLE"
  fi
  # A crowd's murmur under a rising three-note organ call.
  sound 2 "anoisesrc=color=pink:amplitude=0.12:duration=2,lowpass=f=900[c];\
sine=frequency=523:duration=2,volume=0.2,afade=t=out:st=0.4:d=0.3[n1];\
sine=frequency=659:duration=2,volume=0.2,adelay=600,afade=t=out:st=1.0:d=0.3[n2];\
sine=frequency=784:duration=2,volume=0.2,adelay=1200,afade=t=out:st=1.5:d=0.5[n3];\
[c][n1][n2][n3]amix=inputs=4:normalize=0"
  encode "$DISC/FRONTEND/MOVIES/INTRO.PSS"
  # The stadium intros: a shot's 150 pictures over twelve seconds, the stands and the sky
  # above the match-up panel's logos cut to the movie's 640 x 256; the crowd's murmur and a
  # slower organ call under them.
  stadium_movie() {  # OUT.PSS FOLDER SKY STANDS: the shot in FOLDER, else a park drawn by ffmpeg
    local k=0
    rm -f "$2"/shot_*.png
    for f in $(ls "$2"/frame_*.png 2>/dev/null); do
      ln -f "$f" "$2/shot_$(printf %03d $k).png"
      k=$((k + 1))
    done
    if [ "$k" -ge 100 ]; then
      video -framerate "$k/12" -i "$2/shot_%03d.png" -vf "crop=560:224:40:0,scale=640:256,fps=30,fade=t=in:st=0:d=0.5,fade=t=out:st=11.5:d=0.5" -t 12
    else
      video -f lavfi -i "color=c=$3:s=640x256:r=30:d=12" -vf "\
drawbox=x=0:y=60:w=640:h=50:color=$4:t=fill,drawbox=x=0:y=110:w=640:h=146:color=0x3c8c3c:t=fill,\
drawbox=x=160:y=170:w=320:h=86:color=0xa87848:t=fill,fade=t=in:st=0:d=0.5,fade=t=out:st=11.5:d=0.5"
    fi
    sound 12 "anoisesrc=color=pink:amplitude=0.12:duration=12,lowpass=f=900,afade=t=in:d=1,afade=t=out:st=11:d=1[c];\
sine=frequency=392:duration=12,volume=0.18,adelay=1000,afade=t=out:st=1.6:d=0.4[n1];\
sine=frequency=523:duration=12,volume=0.18,adelay=2000,afade=t=out:st=2.6:d=0.4[n2];\
sine=frequency=659:duration=12,volume=0.18,adelay=3000,afade=t=out:st=3.6:d=0.4[n3];\
sine=frequency=784:duration=12,volume=0.18,adelay=4000,afade=t=out:st=5.0:d=1.0[n4];\
[c][n1][n2][n3][n4]amix=inputs=5:normalize=0"
    encode "$1"
  }
  stadium_movie "$MOVIES/day.pss" "$PARK" 0x6fa8dc 0x34405a
  stadium_movie "$MOVIES/night.pss" "$PARK_NIGHT" 0x0c1424 0x26304a
  for folder in DAY NIGHT SPDAY SPNIGHT; do mkdir -p "$DISC/FRONTEND/MOVIES/$folder"; done
  for n in 51 61 67 70 72 62 63 64 65 66 59 68 69 71 74 78 82 83 92 75 76 79 81 84 85 73 77 80 86 87; do
    ln "$MOVIES/day.pss" "$DISC/FRONTEND/MOVIES/DAY/${n}_DAY.PSS"
    ln "$MOVIES/night.pss" "$DISC/FRONTEND/MOVIES/NIGHT/${n}_NIGHT.PSS"
  done
  for n in 90 88 89 94 91; do
    ln "$MOVIES/day.pss" "$DISC/FRONTEND/MOVIES/SPDAY/${n}_DAY.PSS"
    ln "$MOVIES/night.pss" "$DISC/FRONTEND/MOVIES/SPNIGHT/${n}_NIGHT.PSS"
  done
  # The front end's other movies: a card naming what follows, two seconds with a chime.
  card_movie() {  # OUT.PSS TITLE SUBTITLE
    if [ -f "$FONT_BOLD" ] && [ -f "$FONT_BOOK" ]; then
      video -f lavfi -i "color=c=0x0c1424:s=640x480:r=30:d=2" -vf "\
drawbox=x=120:y=228:w=400:h=4:color=0xe0b040:t=fill,\
drawtext=fontfile=$FONT_BOLD:text='$2':fontsize=34:fontcolor=0xf4f0e6:x=(w-tw)/2:y=170,\
drawtext=fontfile=$FONT_BOOK:text='$3':fontsize=24:fontcolor=0xe0b040:x=(w-tw)/2:y=260,\
fade=t=in:st=0:d=0.3,fade=t=out:st=1.7:d=0.3"
      sound 2 "sine=frequency=784:duration=2,volume=0.2,afade=t=out:st=0.1:d=1.6"
      encode "$1"
    else
      make_movie "$1" 640x480 2
    fi
  }
  card_movie "$DISC/FRONTEND/MOVIES/CREDITS.PSS" "KORVO BASEBALL" "made by Saltbox Studio"
  card_movie "$DISC/FRONTEND/MOVIES/ALDIV.PSS" "DIVISION SERIES" "First League"
  card_movie "$DISC/FRONTEND/MOVIES/NLDIV.PSS" "DIVISION SERIES" "Second League"
  card_movie "$DISC/FRONTEND/MOVIES/ALCS.PSS" "CHAMPIONSHIP SERIES" "First League"
  card_movie "$DISC/FRONTEND/MOVIES/NLCS.PSS" "CHAMPIONSHIP SERIES" "Second League"
  card_movie "$DISC/FRONTEND/MOVIES/WS.PSS" "THE FINAL SERIES" "First League against Second League"
fi

mkdir -p "$(dirname "$OUT")"
"$BINDIR/mkiso" "$OUT" "$DISC" KORVO
echo "sample disc: $OUT"
