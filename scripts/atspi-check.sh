#!/bin/sh
# Checks the Actual page end to end through the accessibility bus, as a
# screen reader sees it: a private session bus, the AT-SPI bus, a virtual X
# display and the front end on it, then scripts/atspi_check.py lists every
# control shown with its name (and unit) and fails on one without a name.
# Installs what it needs when missing: at-spi2-core, dbus, xvfb, xauth,
# python3-pyatspi (Debian packages).
#   bash scripts/atspi-check.sh
set -e
cd "$(dirname "$0")/.."
bash scripts/setup.sh at-spi2-core dbus xvfb xauth python3-pyatspi
[ -x build/vorquel-frontend ] || cmake --build build --target vorquel-frontend
data=$(mktemp -d)
printf 'Site A\nSite A\nReason\nSub A\nMCC A\nFG A\n\n\n\n' > "$data/AuditDetails.dat"
exec dbus-run-session -- sh -c '
  /usr/libexec/at-spi-bus-launcher --launch-immediately &
  sleep 1
  xvfb-run -a -s "-screen 0 1366x768x24" sh -c "
    QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 build/vorquel-frontend --no-splash --data-dir $0 >/dev/null 2>&1 &
    pid=\$!
    sleep 5
    /usr/bin/python3 scripts/atspi_check.py Vorquel; status=\$?
    kill \$pid
    exit \$status"' "$data"
