#!/bin/sh
# Screenshots of every page at 100 %, 150 % and 200 %, on a window of
# 1366 x 768 logical pixels and on a 3840 x 2160 screen, without a display, in the theme
# given (THEME=dark by default). Each run also checks that no text is cut
# and says so; the exit status is 1 when any is.
#   bash scripts/screenshots.sh [OUT]      # default: build/screenshots
set -e
cd "$(dirname "$0")/.."
out=${1:-build/screenshots}
theme=${THEME:-dark}
tool=build/vorquel-screenshots
[ -x "$tool" ] || cmake --build build --target vorquel-screenshots
status=0
for run in "1 1366x768" "1.5 1366x768" "2 1366x768" "1 3840x2160" "1.5 2560x1440" "2 1920x1080"; do
  scale=${run% *}
  size=${run#* }
  dir="$out/$theme/${scale}x-$size"
  QT_QPA_PLATFORM=offscreen QT_SCALE_FACTOR=$scale "$tool" --out "$dir" --theme "$theme" --size "$size" || status=1
done
exit $status
