#!/usr/bin/env bash
# Includes run one way, from a higher floor to a lower one. Prints every include that reaches a
# floor above its own file and fails if any does.
set -euo pipefail
cd "$(dirname "$0")/.."

# Lowest first; a file may include its own folder and any folder listed before it.
floors=(platform dsp/kit framework dsp/params dsp/timing dsp/effects dsp/voices dsp/mix core presets instrument resources gui app)

# The editor's own floors, lowest first, between gui and app: the look (palette, fonts, images),
# the shared controls, the context the sections share, the waveform views, the sections, and the
# editor root on top. Every section is one folder under gui/sections, all on one floor, so a section
# may include another section but nothing above them; the preset browser keeps its own folder,
# gui/presets, and stands on the sections' floor. They follow gui in the list, so a file lies on the
# floor of the innermost listed folder that holds it.
gui_floors=(gui/look gui/controls gui/context gui/waveform_views gui/sections gui/editor)
with_gui_floors=()
for floor in "${floors[@]}"; do
    with_gui_floors+=("$floor")
    [ "$floor" != gui ] || with_gui_floors+=("${gui_floors[@]}")
done
floors=("${with_gui_floors[@]}")

# One awk pass over every file: the floor of a path is the innermost listed folder that holds it.
includes_of() {
    awk '
        FNR == 1 { file = FILENAME }
        /^[[:space:]]*#[[:space:]]*include[[:space:]]*"/ {
            line = $0
            sub(/^[^"]*"/, "", line)
            sub(/".*/, "", line)
            print file "\t" line
        }' "$@"
}

status=0
mapfile -t sources < <(git ls-files -co --exclude-standard -- '*.h' '*.cpp' | grep -v '^\(tests\|bench\|testing\)/')
includes_of "${sources[@]}" | awk -F '\t' -v floor_list="${floors[*]}" '
    BEGIN { count = split(floor_list, floors, " ") }
    function floor_of(path,    best, i) {
        if (path ~ /^gui\/presets\//)
            path = "gui/sections/" path
        best = -1
        for (i = 1; i <= count; i++)
            if (index(path, floors[i] "/") == 1)
                best = i
        return best
    }
    {
        own = floor_of($1)
        target = floor_of($2)
        if (own >= 0 && target >= 0 && target > own) {
            print $1 " includes " $2 ", a floor above it"
            failed = 1
        }
    }
    END { exit failed }' || status=1

# The editor reaches the audio side only through the processor's editor link: no file under gui/
# includes a voice's header.
mapfile -t editor_sources < <(git ls-files -co --exclude-standard -- 'gui/*.h' 'gui/*.cpp')
includes_of "${editor_sources[@]}" | awk -F '\t' '
    $2 ~ /^dsp\/voices\// {
        print $1 " includes " $2 ", a voice header: the editor goes through instrument/editor_link.h"
        failed = 1
    }
    END { exit failed }' || status=1

exit $status
