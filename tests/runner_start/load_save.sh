#!/bin/sh
# load_save.sh RUNNER WORK [SAVE-TOOL]: one run of the game writes a quick save at home; later runs start
# from it with --load, as a quick save, a slot file and a carry-over file, and the title's own
# continue is played on the same file to show where it leads.
set -eu
runner=$1 work=$2 savetool=${3:-}
rm -rf "$work"
mkdir -p "$work/saves" "$work/bad"
failed=0
run() {  # run NAME SCENARIO-TEXT OPTIONS...: a headless run in a fresh writable folder NAME
    name=$1 text=$2
    shift 2
    printf '%s\n' "$text" > "$work/$name.scn"
    "$runner" --headless --seed 1 --writable "$work/$name" --scenario "$work/$name.scn" "$@"
}
check() {  # check WHAT COMMAND...: the command must succeed
    what=$1
    shift
    if "$@" > "$work/out.txt" 2>&1; then echo "ok    $what"; else echo "FAIL  $what"; cat "$work/out.txt"; failed=1; fi
}
refused() {  # refused WHAT REASON FILE: --load FILE exits 2 naming the reason
    code=0
    "$runner" --headless --writable "$work/refused" --load "$3" > "$work/out.txt" 2>&1 || code=$?
    if [ "$code" = 2 ] && grep -q -- "$2" "$work/out.txt"; then echo "ok    $1"; else
        echo "FAIL  $1 (exit $code)"; cat "$work/out.txt"; failed=1; fi
}

# Home on the first evening, with 500 gold from an offer wall; going to the background there
# writes the quick save.
check "a quick save is written at home" run write "frames 1
host SetSaveWall 301 500
tap 240 200 0.2
tap 240 200
until-scene HomeScene 5
wait 2
background
foreground
expect record.chapter -2
expect-file LumenQuick.dat" --chapter 20 --line 6
cp "$work/write/LumenQuick.dat" "$work/saves/LumenQuick.dat"
cp "$work/write/LumenQuick.dat" "$work/saves/GameLumen3.dat"
cp "$work/write/LumenQuick.dat" "$work/saves/LumenTurn.dat"

home='expect scene HomeScene
expect record.chapter -2
expect record.gold 500
expect record.year 15
expect record.month 4
expect record.day 9
expect record.weekday 1
expect home.date "4月9日 星期一(月)  夜"'

# The title's continue (yes to its question) and --load of the same file end in the same place.
mkdir -p "$work/continue"
cp "$work/saves/LumenQuick.dat" "$work/continue/"
check "the title's continue of the quick save opens home" run continue "until-scene MenuScene 10
tap-picture Message_YES.png
until-scene HomeScene 5
$home
expect events[163].repeatable 0"
check "--load of the quick save opens the same home at once" run quick "frames 1
$home
expect events[163].repeatable 0
expect-no-file LumenQuick.dat" --load "$work/saves/LumenQuick.dat"
# A slot is loaded as the save screen loads one: its cycle events are made repeatable again.
check "--load of a slot file loads it as the save screen does" run slot "frames 1
$home
expect events[163].repeatable 1
expect game.slot 3" --load "$work/saves/GameLumen3.dat"
# A carry-over file starts the new playthrough: a new record that keeps the gold.
check "--load of a carry-over file starts the new playthrough" run turn "frames 1
expect scene MainScene
expect record.chapter 199
expect record.gold 500
expect record.month 4
expect record.day 9
expect story.line 1" --load "$work/saves/LumenTurn.dat"
# A quick save in the story reopens its chapter at the saved line, with its stage and music.
check "a quick save is written in the story" run storywrite "frames 1
background
foreground
expect record.textLine 11" --chapter 199 --line 11
mkdir -p "$work/story"
cp "$work/storywrite/LumenQuick.dat" "$work/story/LumenQuick.dat"
check "--load of it reopens the chapter at that line" run storyload "frames 1
expect scene MainScene
expect record.chapter 199
expect story.line 11
expect story.speaker 我
expect story.backgrounds[0] Station
expect audio.music Music1.ogg
expect game.restoring 0" --load "$work/story/LumenQuick.dat"
cmp -s "$work/saves/LumenQuick.dat" "$work/write/LumenQuick.dat" || { echo "FAIL  --load wrote to its file"; failed=1; }

# A tester's state: a copy changed by the save tool plays from what it was changed to.
if [ -n "$savetool" ]; then
    mkdir -p "$work/changed"
    check "the save tool writes a changed copy" "$savetool" set "$work/saves/LumenQuick.dat" record.gold 4321 \
        -o "$work/changed/LumenQuick.dat"
    check "and changes one more field of it" "$savetool" set "$work/changed/LumenQuick.dat" "property[1][0]" 33
    check "--load of the changed copy plays from that state" run changed "frames 1
expect scene HomeScene
expect record.gold 4321
expect record.property[1][0] 33
expect home.gold 4321
expect record.day 9" --load "$work/changed/LumenQuick.dat"
fi

head -c 2200 /dev/zero > "$work/bad/GameLumenFile.dat"
head -c 100 "$work/saves/LumenQuick.dat" > "$work/bad/LumenQuick.dat"
cp "$work/saves/LumenQuick.dat" "$work/bad/mine.dat"
refused "the settings file is refused" "is the settings file, not a save" "$work/bad/GameLumenFile.dat"
refused "a short file is refused" "is 100 bytes, not a save record of 7068" "$work/bad/LumenQuick.dat"
refused "a file of no known kind is refused" "is not named as a save file" "$work/bad/mine.dat"
refused "a missing file is refused" "is not a file that can be read" "$work/bad/GameLumen2.dat"
exit $failed
