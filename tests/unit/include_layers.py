#!/usr/bin/env python3
"""The source folders are layers: a file includes only its own layer's files and those below,
and no two units (a header with its source) include each other, however indirectly.

    include_layers.py SOURCE_DIR     (the folder holding app/ and toolkit/)
"""
import pathlib
import re
import sys

# From the bottom up; the program (app/) stands on all of them.
TOOLKIT_LAYERS = ['base', 'platform', 'gridcore', 'gridwidget', 'controls', 'forms', 'layout',
                  'accessibility', 'application']
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)


def main(source_dir):
    roots = {'toolkit': source_dir / 'toolkit', 'app': source_dir / 'app'}
    faults = []

    def layer(path):
        if path.is_relative_to(roots['app']):
            return len(TOOLKIT_LAYERS)
        folder = path.relative_to(roots['toolkit']).parts[0]
        if folder not in TOOLKIT_LAYERS:
            return -1
        return TOOLKIT_LAYERS.index(folder)

    def resolve(including, name):
        # The toolkit's files are found from its root only; the program's from its own too.
        bases = [roots['toolkit']] + ([roots['app']] if layer(including) == len(TOOLKIT_LAYERS) else [])
        for base in bases:
            if (base / name).is_file():
                return base / name
        return None

    files = sorted(p for root in roots.values() for p in root.rglob('*') if p.suffix in ('.h', '.cpp'))
    faults += [f'{p.relative_to(source_dir)}: its folder is in no layer' for p in files if layer(p) < 0]
    uses = {}
    for path in files:
        for name in INCLUDE.findall(path.read_text(encoding='utf-8')):
            target = resolve(path, name)
            if target is None:
                continue  # a system or Qt header, or a generated one
            if layer(target) > layer(path):
                faults.append(f'{path.relative_to(source_dir)} includes {name}, a layer above it')
            unit, used = path.with_suffix(''), target.with_suffix('')
            if unit != used:
                uses.setdefault(unit, set()).add(used)

    # A circle between units: depth-first search with the path so far.
    done, path = set(), []

    def visit(unit):
        path.append(unit)
        for used in sorted(uses.get(unit, ())):
            if used in path:
                circle = path[path.index(used):] + [used]
                faults.append('circle: ' + ' -> '.join(str(u.relative_to(source_dir)) for u in circle))
            elif used not in done:
                visit(used)
        path.pop()
        done.add(unit)

    for unit in sorted(uses):
        if unit not in done:
            visit(unit)

    for fault in faults:
        print(fault)
    print(f'{len(files)} files read, {len(faults)} faults')
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main(pathlib.Path(sys.argv[1]).resolve()))
