#!/usr/bin/env python3
"""The main string table's languages. assets/strings/main.json is what the game loads: a header row of
language codes, then one row per text id. Japanese and English are written in it directly; every
other language is kept in tools/translations/CODE.json ({"ST_ID": "text", ...}) and folded into the
table by this tool, so translators work on one language at a time. The answer tabs that give a lock's
solution are written into every column from the language's glossary (tools/glossary.py).

    tools/strings.py build             folds the translations into assets/strings/main.json
    tools/strings.py build --check     only says whether main.json is out of date (exit 1), as the tests do
    tools/strings.py missing [CODE..]  lists, per language, the ids that have no text (exit 0)
    tools/strings.py missing --counts  only how many each language lacks (the test command prints it)
    tools/strings.py template CODE     prints the ids with their English and Japanese texts, to translate
"""

import json
import pathlib
import sys

import glossary

ROOT = pathlib.Path(__file__).resolve().parent.parent
TABLE = ROOT / "assets/strings/main.json"
TRANSLATIONS = ROOT / "tools/translations"
WRITTEN_IN_TABLE = ("JA", "EN")


def read_table():
    return json.loads(TABLE.read_text(encoding="utf-8"))


def table_text(rows):
    """One row a line, as the table has always been written."""
    lines = [json.dumps(row, ensure_ascii=False) for row in rows]
    return "[\n  " + ",\n  ".join(lines) + "\n]\n"


def file_code(code):
    return code.strip()  # the Dutch column is "NL " in the table


def read_translations(code):
    path = TRANSLATIONS / f"{file_code(code)}.json"
    if not path.exists():
        return {}
    data = json.loads(path.read_text(encoding="utf-8"))
    if not isinstance(data, dict) or not all(isinstance(k, str) and isinstance(v, str) for k, v in data.items()):
        sys.exit(f"{path.relative_to(ROOT)}: must be an object of text ids to strings")
    return data


def build(rows):
    header = rows[0]
    ids = {row[0] for row in rows[1:]}
    out = [header]
    translations = {code: read_translations(code) for code in header[1:] if code not in WRITTEN_IN_TABLE}
    for code, texts in translations.items():
        unknown = sorted(set(texts) - ids)
        if unknown:
            sys.exit(f"tools/translations/{file_code(code)}.json: ids not in the table: {', '.join(unknown)}")
    with_glossary = set(glossary.codes())
    for code, texts in translations.items():
        answered = sorted(set(texts) & glossary.generated_ids()) if file_code(code) in with_glossary else []
        if answered:
            sys.exit(f"tools/translations/{file_code(code)}.json: these come from its glossary: {', '.join(answered)}")
    for row in rows[1:]:
        row = list(row) + [None] * (len(header) - len(row))
        for column, code in enumerate(header[1:], start=1):
            if code in translations:
                row[column] = translations[code].get(row[0])
        out.append(row)
    for column, code in enumerate(header[1:], start=1):
        if file_code(code) not in with_glossary:
            continue
        texts = {row[0]: row[column] for row in out[1:] if row[column]}
        answers = glossary.answers(code, texts)
        for row in out[1:]:
            if row[0] in answers:
                row[column] = answers[row[0]]
    return out


def missing(rows, codes):
    header = rows[0]
    report = []
    for column, code in enumerate(header[1:], start=1):
        if codes and file_code(code) not in codes:
            continue
        lacking = [row[0] for row in rows[1:] if column >= len(row) or not row[column]]
        if lacking:
            report.append((file_code(code), lacking))
    return report


def main():
    args = sys.argv[1:]
    if not args:
        sys.exit(__doc__)
    rows = read_table()
    if args[0] == "build":
        text = table_text(build(rows))
        if "--check" in args[1:]:
            if TABLE.read_text(encoding="utf-8") != text:
                print("out of date: assets/strings/main.json (run tools/strings.py build)")
                sys.exit(1)
            return
        TABLE.write_text(text, encoding="utf-8")
    elif args[0] == "missing":
        counts = "--counts" in args[1:]
        report = missing(rows, set(args[1:]) - {"--counts"})
        for code, lacking in report:
            listed = "" if counts else ": " + " ".join(lacking)
            print(f"{code}: {len(lacking)} of {len(rows) - 1} ids have no text{listed}")
        if not report:
            print("every id has a text in every language")
    elif args[0] == "template" and len(args) == 2:
        header = rows[0]
        ja, en = header.index("JA"), header.index("EN")
        done = read_translations(args[1])
        print(json.dumps({row[0]: {"en": row[en], "ja": row[ja], "done": done.get(row[0])} for row in rows[1:]},
                         ensure_ascii=False, indent=1))
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
