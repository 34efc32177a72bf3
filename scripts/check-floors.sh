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

floor_of() {
    local path=$1 best=-1 i
    [[ $path != gui/presets/* ]] || path=gui/sections/$path
    for i in "${!floors[@]}"; do
        [[ $path == "${floors[$i]}/"* ]] && best=$i
    done
    echo "$best"
}

status=0
while IFS= read -r file; do
    own=$(floor_of "$file")
    [ "$own" -ge 0 ] || continue
    while IFS= read -r included; do
        target=$(floor_of "$included")
        [ "$target" -ge 0 ] || continue
        if [ "$target" -gt "$own" ]; then
            echo "$file includes $included, a floor above it"
            status=1
        fi
    done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
done < <(git ls-files -co --exclude-standard -- '*.h' '*.cpp' | grep -v '^\(tests\|bench\|testing\)/')

# The editor reaches the audio side only through the processor's editor link: no file under gui/
# includes a voice's header.
while IFS= read -r file; do
    while IFS= read -r included; do
        if [[ $included == dsp/voices/* ]]; then
            echo "$file includes $included, a voice header: the editor goes through instrument/editor_link.h"
            status=1
        fi
    done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
done < <(git ls-files -co --exclude-standard -- 'gui/*.h' 'gui/*.cpp')

exit $status
