#!/usr/bin/env python3
"""Writes the folder that serves the game as a web page (the web build runs it):

    tools/web/make_site.py SOURCE PROGRAM FONTS ICU_DATA FILE_PACKAGER SITE

SOURCE is the clone, PROGRAM the folder with lantern.js and lantern.wasm, FONTS the output of
tools/web/subset_fonts.py, ICU_DATA the file of tools/web/filter_icu_data.py, FILE_PACKAGER
Emscripten's file packager. SITE receives the page (web/), the icons, the program and
lantern.data, the package of the game's files (assets/ with the subset fonts, and ICU's data),
which the page fetches and the program reads as files. Story sources and their translations are
left out: the game plays their compiled forms. The build's version, made of the files' contents,
is written into the page (with the files' sizes, for the loading bar) and into the service
worker, so that a new build replaces what browsers keep.
"""

import hashlib
import json
import pathlib
import shutil
import subprocess
import sys
import tempfile

PROGRAM_FILES = ['lantern.js', 'lantern.wasm']
PAGE_FILES = ['index.html', 'page.js', 'sw.js', 'manifest.webmanifest']


def stage_package(source, fonts, icu_data, stage):
    """The files of the package, in a folder as the program sees them."""
    assets = stage / 'assets'
    shutil.copytree(source / 'assets', assets, symlinks=False,
                    ignore=lambda folder, names: [name for name in names if name.endswith('.story') or
                                                  (name == 'lang' and pathlib.Path(folder).name == 'story')])
    shutil.copyfile(fonts / 'fonts.json', assets / 'fonts.json')
    shutil.copytree(fonts / 'fonts', assets / 'fonts')
    (stage / 'icu').mkdir()
    shutil.copyfile(icu_data, stage / 'icu' / icu_data.name)


def main():
    source, program, fonts, icu_data, packager, site = (pathlib.Path(arg) for arg in sys.argv[1:7])
    if site.exists():
        shutil.rmtree(site)
    site.mkdir(parents=True)
    with tempfile.TemporaryDirectory() as work:
        stage = pathlib.Path(work)
        stage_package(source, fonts, icu_data, stage)
        subprocess.run([sys.executable, str(packager), str(site / 'lantern.data'),
                        '--preload', f'{stage / "assets"}@/assets', f'{stage / "icu"}@/icu',
                        f'--js-output={site / "lantern.data.js"}', '--no-node'], check=True)
    for name in PROGRAM_FILES:
        shutil.copyfile(program / name, site / name)
    for size in (192, 512):
        subprocess.run(['rsvg-convert', '-w', str(size), '-h', str(size), str(source / 'assets' / 'art' / 'icon.svg'),
                        '-o', str(site / f'icon-{size}.png')], check=True)

    served = PROGRAM_FILES + ['lantern.data', 'lantern.data.js']
    version = hashlib.sha256()
    for name in served + [f'icon-{size}.png' for size in (192, 512)]:
        version.update((site / name).read_bytes())
    for name in PAGE_FILES:
        version.update((source / 'web' / name).read_bytes())
    version = version.hexdigest()[:16]
    build = json.dumps({'version': version, 'sizes': {name: (site / name).stat().st_size for name in served}})
    for name in PAGE_FILES:
        text = (source / 'web' / name).read_text(encoding='utf-8')
        text = text.replace('__LANTERN_BUILD__', build).replace('__VERSION__', version)
        (site / name).write_text(text, encoding='utf-8')
    print(f'make_site: {site} (version {version})')


if __name__ == '__main__':
    main()
