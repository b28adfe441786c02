#!/usr/bin/python3
"""Subsets the game's fonts to the characters its texts can show, for the web page.

    tools/web/subset_fonts.py ASSETS OUT

Reads ASSETS/fonts.json and every text the game shows: the string tables (the main table and each
story's), read per language with English where a language has no text, and the texts written into
the scenes and templates. For each language and each character it may show, the font that the game
would draw it with (the first file of that language's chain that has it) keeps that character, so
the page picks the same font for every character as the desktop does. Writes the subset files into
OUT/fonts and OUT/fonts.json, which names them (a face of a collection becomes a file of its own).
Layout tables are kept whole (shaping, Arabic joining, Indic conjuncts) and so are the hints.
Needs Debian's fonttools (run by Debian's python3, which has it).
"""

import json
import pathlib
import re
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

# Shown by code rather than by a table: numbers, counters, the box of a missing character.
ALWAYS = {chr(c) for c in range(0x20, 0x7F)}


def probe_characters(source):
    """The characters the font loader tries each file with (FONT_PROBE in src/engine/Fonts.cpp): a
    file must keep those of them it has, or the game takes it for broken."""
    text = (source / 'src' / 'engine' / 'Fonts.cpp').read_text(encoding='utf-8')
    found = re.search(r'FONT_PROBE\[\] = \{(.*?)\};', text, re.S)
    if not found:
        sys.exit('subset_fonts: no FONT_PROBE in src/engine/Fonts.cpp')
    return set(re.findall(r"U'(.)'", found.group(1)))


def split_file(entry):
    """"NotoSansCJK-Regular.ttc#2" -> ("NotoSansCJK-Regular.ttc", 2)."""
    name, _, index = entry.partition('#')
    return name, int(index) if index else 0


def string_values(node, out):
    if isinstance(node, str):
        out.add(node)
    elif isinstance(node, list):
        for item in node:
            string_values(item, out)
    elif isinstance(node, dict):
        for value in node.values():
            string_values(value, out)


def scene_texts(assets, languages):
    """The characters of texts written into scenes and templates: those of an element that names
    its language go to that language, everything else to every language."""
    common, own = set(), {code: set() for code in languages}

    def walk(node):
        if isinstance(node, dict):
            language = node.get('language')
            if isinstance(language, str) and language in own and isinstance(node.get('text'), str):
                own[language].update(node['text'])
                rest = {key: value for key, value in node.items() if key != 'text'}
                strings = set()
                string_values(rest, strings)
                common.update(''.join(strings))
                return
            for value in node.values():
                walk(value)
        elif isinstance(node, list):
            for item in node:
                walk(item)
        elif isinstance(node, str):
            common.update(node)

    for folder in ('scenes', 'prefabs'):
        for path in sorted((assets / folder).rglob('*.json')):
            walk(json.loads(path.read_text(encoding='utf-8')))
    return common, own


def table_texts(assets, languages):
    """Per language, the characters of its column of every string table, English where it is empty."""
    shown = {code: set() for code in languages}
    tables = [assets / 'strings' / 'main.json'] + sorted((assets / 'story').glob('*_text.json'))
    for path in tables:
        rows = json.loads(path.read_text(encoding='utf-8'))
        header = rows[0]
        english = header.index('EN')
        for code in languages:
            if code not in header:
                continue
            column = header.index(code)
            for row in rows[1:]:
                cell = row[column] if column < len(row) and row[column] else row[english]
                shown[code].update(cell)
    return shown


def main():
    assets, out = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    config = json.loads((assets / 'fonts.json').read_text(encoding='utf-8'))
    languages = config['languages']
    folders = [pathlib.Path(folder) for folder in config['folders']]

    def locate(name):
        for folder in folders:
            if (folder / name).is_file():
                return folder / name
        sys.exit(f'subset_fonts: {name} is in none of the font folders of fonts.json')

    cmaps = {}

    def cmap(entry):
        if entry not in cmaps:
            name, index = split_file(entry)
            cmaps[entry] = set(TTFont(locate(name), fontNumber=index, lazy=True).getBestCmap())
        return cmaps[entry]

    common, own = scene_texts(assets, languages)
    common |= probe_characters(assets.parent)
    shown = table_texts(assets, languages)
    keep = {}
    for code, language in languages.items():
        characters = shown[code] | own[code] | common | ALWAYS
        for face_files in config['faces'].values():
            chain = list(language.get('files', []))
            chain += [entry for entry in face_files if entry not in chain]
            for character in characters:
                for entry in chain:
                    if ord(character) in cmap(entry):
                        keep.setdefault(entry, set()).add(ord(character))
                        break

    (out / 'fonts').mkdir(parents=True, exist_ok=True)
    renamed = {}
    options = subset.Options()
    options.layout_features = ['*']
    options.name_IDs = ['*']
    options.name_languages = ['*']
    options.notdef_outline = True
    options.recalc_bounds = True
    for entry in sorted({entry for face in config['faces'].values() for entry in face} |
                        {entry for language in languages.values() for entry in language.get('files', [])}):
        name, index = split_file(entry)
        target = name if '#' not in entry else f'{pathlib.Path(name).stem}-{index}.otf'
        renamed[entry] = target
        font = TTFont(locate(name), fontNumber=index)
        subsetter = subset.Subsetter(options)
        subsetter.populate(unicodes=sorted(keep.get(entry, {0x20})))
        subsetter.subset(font)
        font.save(out / 'fonts' / target)
        print(f'subset_fonts: {target}: {len(keep.get(entry, ()))} characters, '
              f'{(out / "fonts" / target).stat().st_size} bytes')

    config['folders'] = ['/assets/fonts']
    config['faces'] = {face: [renamed[entry] for entry in files] for face, files in config['faces'].items()}
    for language in languages.values():
        if 'files' in language:
            language['files'] = [renamed[entry] for entry in language['files']]
    (out / 'fonts.json').write_text(json.dumps(config, ensure_ascii=False, indent=2) + '\n', encoding='utf-8')


if __name__ == '__main__':
    main()
