#!/usr/bin/env bash
# Renders the editor's raster skins from their SVG sources at twice the drawn size, so they stay
# sharp when the window is scaled up:
#   resources/art/*.svg          -> resources/gui/skins/*.png
#   resources/art/presets/*.svg  -> resources/presets_gui/*.png
#   resources/art/generic/*.svg  -> resources/factory/generic/*.png
# The PNGs are committed, so the build needs no renderer; run this after changing a source and
# commit both. Needs rsvg-convert (librsvg2-bin), pngquant, and the Inter typeface (fonts-inter)
# for the button labels: scripts/deps.sh installs them.
set -euo pipefail
cd "$(dirname "$0")/.."

command -v rsvg-convert >/dev/null || { echo "rsvg-convert is missing: run scripts/deps.sh" >&2; exit 1; }
command -v pngquant >/dev/null || { echo "pngquant is missing: run scripts/deps.sh" >&2; exit 1; }
[ -n "$(fc-list Inter)" ] || { echo "the Inter typeface is missing: run scripts/deps.sh" >&2; exit 1; }

render() {
    local source=$1 target=$2
    rsvg-convert --zoom 2 --format png "$source" --output "$target"
    echo "$target"
}

mkdir -p resources/gui/skins resources/presets_gui
for source in resources/art/*.svg; do
    render "$source" "resources/gui/skins/$(basename "${source%.svg}").png"
done
# The two backgrounds are decoded while the editor opens, so their pixel count is its cost: stored
# with a palette they inflate a third (or a quarter) of the bytes. The palette is kept only when it
# loses nothing (quality 100); otherwise the true-colour file stays.
for background in resources/gui/skins/Vamba_BG_D.png resources/gui/skins/Vamba_Mix_BG.png; do
    pngquant --speed 1 --nofs --quality 100-100 --force --output "$background" 256 "$background" \
        || echo "$background keeps its true colours: more than 256 of them"
done
for source in resources/art/presets/*.svg; do
    render "$source" "resources/presets_gui/$(basename "${source%.svg}").png"
done
# The stock images new packs take in turn, written to the settings folder's "generic" at start.
mkdir -p resources/factory/generic
for source in resources/art/generic/*.svg; do
    render "$source" "resources/factory/generic/$(basename "${source%.svg}").png"
done
