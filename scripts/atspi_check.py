#!/usr/bin/env python3
"""Lists, through the desktop's accessibility bus (AT-SPI), the controls the
front end shows and the ones a screen reader would find without a name.
Run by scripts/atspi-check.sh; exit status 1 when any has none."""
import sys
import time

import pyatspi

CONTROLS = {'push button', 'check box', 'radio button', 'combo box', 'spin button', 'text', 'table', 'slider',
            'dial', 'progress bar', 'label', 'chart', 'page tab', 'toggle button'}


def find_app(part, tries=30):
    for _ in range(tries):
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and part in (app.name or ''):
                return app
        time.sleep(0.5)
    return None


def walk(node, found, depth=0):
    if node is None or depth > 60:
        return
    try:
        if not node.getState().contains(pyatspi.STATE_SHOWING):
            return
        role = node.getRoleName()
    except Exception:
        return
    name = (node.name or '').strip()
    # An empty plain label (a status panel with nothing in it yet) has nothing to read.
    if role == 'label' and not name and not node.description:
        role = None
    if role in CONTROLS:
        labelled = any(r.getRelationType() == pyatspi.RELATION_LABELLED_BY for r in node.getRelationSet())
        found.append((role, name, node.description or '', bool(name) or labelled))
    for i in range(node.childCount):
        walk(node.getChildAtIndex(i), found, depth + 1)


def main():
    app = find_app(sys.argv[1] if len(sys.argv) > 1 else 'vorquel')
    if app is None:
        print('the front end is not on the accessibility bus')
        return 2
    found = []
    walk(app, found)
    for role, name, description, ok in found:
        print(f"{'' if ok else 'NO NAME '}{role:13} {name}" + (f"  ({description})" if description else ''))
    missing = [f for f in found if not f[3]]
    print(f'{len(found)} controls shown, {len(missing)} without a name')
    return 1 if missing else 0


if __name__ == '__main__':
    sys.exit(main())
