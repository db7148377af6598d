#!/usr/bin/env bash
# standalone-editor.sh APP ARTEFACTS: the Standalone shows the editor on a 1440 x 875 screen and on the
# same screen scaled 2x (2880 x 1750 pixels). Screenshots of both go to ARTEFACTS. On each, the menu bar
# (the one area of its colour) must be 1084 x 55 logical pixels, and the 2x panel must hold detail that
# the 1x panel enlarged does not: its images are drawn from their full resolution.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/display.sh"

app="$1"
artefacts="$2"
mkdir -p "$artefacts"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# Debian's ImageMagick, by its full path.
convert=/usr/bin/convert

# screenshot SCALE FILE
screenshot() (
    start_display "$((1440 * $1))x$((875 * $1))" "$1"
    HOME="$work/home-$1" XDG_CONFIG_HOME="$work/home-$1/.config" "$app" >"$work/standalone-$1.log" 2>&1 &
    pid=$!
    display_pids+=("$pid")

    wait_for_kestrel_window "$pid" "$work/standalone-$1.log"

    # Let the first paints land.
    sleep 1.5
    import -window root "$2"
)

# The bounding box of the menu bar's colour: WIDTH HEIGHT X Y.
menu_bar_box() {
    "$convert" "$1" -fill white +opaque "#0A0B0C" -fill black -opaque "#0A0B0C" -negate -trim \
        -format "%w %h %X %Y\n" info:- | tr -d '+'
}

# Mean strength of the edges of an image: how much fine detail it holds.
detail() {
    "$convert" "$1" -colorspace Gray -morphology Convolve Laplacian:0 -format "%[fx:mean]" info:-
}

status=0
for scale in 1 2; do
    shot="$artefacts/standalone-editor-${scale}x.png"
    screenshot "$scale" "$shot"
    read -r w h x y < <(menu_bar_box "$shot")
    echo "Scale ${scale}x: menu bar ${w} x ${h} at ${x}, ${y}"
    if [ "$w" -ne $((1084 * scale)) ] || [ "$h" -ne $((55 * scale)) ]; then
        echo "Expected a menu bar of $((1084 * scale)) x $((55 * scale)) pixels"
        status=1
    fi
    # The panel below the bar.
    "$convert" "$shot" -crop "${w}x$((251 * scale))+${x}+$((y + h))" +repage "$work/panel-${scale}x.png"
done

"$convert" "$work/panel-1x.png" -resize 200% "$work/panel-1x-enlarged.png"
native=$(detail "$work/panel-2x.png")
enlarged=$(detail "$work/panel-1x-enlarged.png")
echo "Panel detail at 2x: $native; the 1x panel enlarged: $enlarged"
awk -v n="$native" -v e="$enlarged" 'BEGIN { exit !(n > 1.25 * e) }' || {
    echo "The 2x panel holds no more detail than the 1x panel enlarged"
    status=1
}
exit "$status"
