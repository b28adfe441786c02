#!/usr/bin/env python3
"""The story compiler: readable story sources to the game's binary scripts and text tables, and back.

    tools/story.py compile SOURCE OUT_SCRIPT OUT_TEXTS   writes the binary script and its text table
    tools/story.py dump SCRIPT                           prints a binary script as source commands
    tools/story.py check SOURCE SCRIPT TEXTS             compiles, dumps, compiles again and compares
                                                         both with the files given; exit 1 on a change
    tools/story.py build                                 compiles every story of assets/story
    tools/story.py missing [--counts] [CODE ...]         lists, per language, the texts no story has
                                                         (exit 0; the test command prints the counts)
    tools/story.py template CODE                         prints every text with its English and Japanese

A story whose jumps can loop without a wait (a fade) or a text in between is rejected: the game
would run such a loop within one frame and end the story there. So are a fade or a movement longer
than a minute (DURATION_MS_MAX: the game plays a longer one for a minute) and a say with choices
but no text (nothing would wait for the choice, and the game ends such a story as broken).

A source has one command a line; '#' starts a comment. Texts and names are numbered definitions:

    name N  JA: テキスト | EN: text          the speaker name N (ST_NAME + four digits)
    text N  JA: テキスト | EN: text          the text N (ST_TEXT + four digits); JA may carry ruby
    load_bg ID / load_chara ID / load_wait
    bg ID                                   show background ID
    chara ID FACE X Y                       place and show a character (y counts down, as stored)
    say NAME TEXT [CHOICE_TEXT->LABEL ...]  a text (with choices)
    label ID / goto ID
    fade black_out|black_in|white_out|white_in MS
    move ID MS X Y / rotate ID MS DEGREES / scale ID MS X Y / wait_moves
    off ID / face ID FACE
    flag ID VALUE / if_flag ID LABEL
    call FUNCTION [ARGUMENTS ...]

Japanese and English are written in the source. Every other language has its own file next to the
stories, lang/CODE.json, holding the texts of all stories by story and definition, so a translator
works on one language at a time and the sources stay readable:

    {"adv1": {"name 1": "Mio", "text 1": "...", ...}, "adv2": {...}, ...}
"""
import functools
import json
import pathlib
import struct
import sys

LANGUAGES = ["JA", "AF", "AM", "IT", "ID_IN", "UK", "ET", "NL ", "CA", "EL", "HR", "SV", "ZU", "ES", "SK", "SL", "SW",
             "SR", "TH", "CS", "DA", "DE", "TR", "NO", "HU", "HI", "FIL", "FI", "FR", "BG", "PL", "PT", "MS", "LV",
             "LT", "RO", "RU", "EN", "KO", "ZH1", "ZH2", "AR"]
FADES = {"black_out": 0, "black_in": 1, "white_out": 2, "white_in": 3}
# Game functions whose first argument is a label they may jump to (the language and flag branches).
BRANCH_FUNCTIONS = (17, 18)
# Command, record kind and operand count of the commands of fixed length.
FIXED = {"bg": (1, 1), "chara": (2, 4), "label": (4, 1), "goto": (5, 1), "move": (7, 4), "off": (8, 1),
         "face": (9, 2), "flag": (10, 2), "if_flag": (11, 2), "load_bg": (12, 1), "load_chara": (13, 1),
         "load_wait": (14, 0), "wait_moves": (16, 0), "rotate": (17, 3), "scale": (18, 4)}
BY_KIND = {kind: (command, count) for command, (kind, count) in FIXED.items()}
# The longest fade or movement, in milliseconds, and the records whose second word is a time.
DURATION_MS_MAX = 60000
TIMED_KINDS = (6, 7, 17, 18)


STORIES = pathlib.Path(__file__).resolve().parent.parent / "assets/story"


class StoryError(Exception):
    pass


def file_code(code):
    return code.strip()  # the Dutch column is "NL " in the tables


@functools.lru_cache(maxsize=None)
def read_language_file(path):
    """A language file's data, read once however many stories ask; None when there is none."""
    if not path.exists():
        return None
    try:
        return json.loads(path.read_text(encoding="utf-8"))
    except ValueError as problem:
        raise StoryError("%s: %s" % (path.name, problem)) from None


def read_translations(lang_dir, story):
    """{code: {"name N" or "text N": text}} of one story from the language files in lang_dir."""
    found = {}
    for code in LANGUAGES:
        path = pathlib.Path(lang_dir) / ("%s.json" % file_code(code))
        data = read_language_file(path)
        if data is None:
            continue
        entries = data.get(story, {}) if isinstance(data, dict) else None
        if not isinstance(entries, dict) or not all(isinstance(v, str) for v in entries.values()):
            raise StoryError("%s: %s must map definitions to texts" % (path.name, story))
        found[code] = entries
    return found


def add_translations(names, texts, translations, story):
    for code, entries in translations.items():
        for key, text in entries.items():
            command, _, number = key.partition(" ")
            table = {"name": names, "text": texts}.get(command)
            if table is None or not number.isdigit() or int(number) not in table:
                raise StoryError("%s.json: %s has no %r" % (file_code(code), story, key))
            if code in table[int(number)]:
                raise StoryError("%s.json: %s %r is written in the source" % (file_code(code), story, key))
            table[int(number)][code] = text


def parse_texts(rest, where):
    texts = {}
    for part in rest.split(" | "):
        code, _, text = part.partition(":")
        code = code.strip()
        if code not in LANGUAGES or not _:
            raise StoryError("%s: expected 'CODE: text | CODE: text'" % where)
        texts[code] = text.strip().replace("\\n", "\n")
    return texts


def check_loops(steps):
    """Raises StoryError when the records can run round a loop without waiting.

    `steps` lists the records in order as (line, kind, operands). A text or a fade waits for the
    player or the clock; everything else runs on within the same frame.
    """
    labels = {}
    for index, (_, kind, operands) in enumerate(steps):
        if kind == 4:
            labels.setdefault(operands[0], index)

    def successors(index):
        _, kind, operands = steps[index]
        if kind == 6 or (kind == 3 and operands[1] >= 1):
            return []  # waits: no loop runs through it in one frame
        jumps = []
        if kind == 5:
            jumps = [operands[0]]
        elif kind == 11:
            jumps = [operands[1]]
        elif kind == 15 and operands[0] in BRANCH_FUNCTIONS and operands[1] >= 1:
            jumps = [operands[2]]
        targets = [labels[label] for label in jumps if label in labels]
        if kind != 5 or not targets:  # a goto to a missing label goes on with the next record
            targets.append(index + 1)
        return [t for t in targets if t < len(steps)]

    state = [0] * len(steps)  # 0 unseen, 1 on the current path, 2 done
    for start in range(len(steps)):
        if state[start]:
            continue
        path = [(start, iter(successors(start)))]
        state[start] = 1
        while path:
            index, following = path[-1]
            target = next(following, None)
            if target is None:
                state[index] = 2
                path.pop()
            elif state[target] == 1:
                loop = [i for i, _ in path[[i for i, _ in path].index(target):]]
                label = next(i for i in loop if steps[i][1] == 4)  # a loop goes back through a label
                raise StoryError("line %d: label %d can be reached again without a wait or a text in between"
                                 % (steps[label][0], steps[label][2][0]))
            elif state[target] == 0:
                state[target] = 1
                path.append((target, iter(successors(target))))


def check_record(where, kind, operands):
    """Raises StoryError for a record the game could not play as written."""
    if kind in TIMED_KINDS and operands[1] > DURATION_MS_MAX:
        raise StoryError("%s: %d ms is longer than a minute (%d ms)" % (where, operands[1], DURATION_MS_MAX))
    if kind == 3 and operands[3] > 0 and operands[1] <= 0:
        raise StoryError("%s: a say with choices needs a text to ask them with" % where)


def compile_source(source):
    """Returns (words, names, texts); names and texts map numbers to {code: text}."""
    words, names, texts, steps = [], {}, {}, []
    for number, raw in enumerate(source.splitlines(), 1):
        line = raw.split("#", 1)[0].strip() if not raw.lstrip().startswith(("name ", "text ")) else raw.strip()
        if not line:
            continue
        where = "line %d" % number
        command, _, rest = line.partition(" ")
        first = len(words)
        try:
            if command in ("name", "text"):
                key, _, definition = rest.partition(" ")
                (names if command == "name" else texts)[int(key)] = parse_texts(definition.strip(), where)
            elif command == "say":
                parts = rest.split()
                choices = [tuple(int(v) for v in p.split("->")) for p in parts[2:]]
                words += [3, int(parts[0]), int(parts[1]), 0, len(choices)]
                for text, label in choices:
                    words += [text, label]
            elif command == "fade":
                kind, ms = rest.split()
                words += [6, FADES[kind], int(ms)]
            elif command == "call":
                values = [int(v) for v in rest.split()]
                words += [15, values[0], len(values) - 1] + values[1:]
            elif command in FIXED:
                kind, count = FIXED[command]
                values = [int(v) for v in rest.split()]
                if len(values) != count:
                    raise StoryError("%s: %s takes %d numbers" % (where, command, count))
                words += [kind] + values
            else:
                raise StoryError("%s: unknown command %r" % (where, command))
        except (ValueError, IndexError, KeyError) as problem:
            raise StoryError("%s: %s" % (where, problem)) from None
        if len(words) > first and words[first] not in (12, 13, 14):  # the loads are not records
            steps.append((number, words[first], words[first + 1:]))
            check_record(where, words[first], words[first + 1:])
    check_loops(steps)
    return words, names, texts


def script_bytes(words):
    return b"".join(struct.pack("<i", w) for w in words)


def text_table(names, texts):
    rows = [[""] + LANGUAGES]
    for prefix, entries in (("ST_NAME", names), ("ST_TEXT", texts)):
        for number in sorted(entries):
            rows.append(["%s%04d" % (prefix, number)] + [entries[number].get(code) for code in LANGUAGES])
    return "[\n" + ",\n".join("  " + json.dumps(row, ensure_ascii=False) for row in rows) + "\n]\n"


def dump(data):
    """The commands of a binary script (without the text definitions)."""
    words = [w for (w,) in struct.iter_unpack("<i", data[: len(data) // 4 * 4])]
    lines, at = [], 0
    fades = {v: k for k, v in FADES.items()}
    while at < len(words):
        kind = words[at]
        if kind == 3:
            name, text, _voice, count = words[at + 1: at + 5]
            pairs = words[at + 5: at + 5 + 2 * max(count, 0)]
            choices = ["%d->%d" % (pairs[i], pairs[i + 1]) for i in range(0, len(pairs), 2)]
            lines.append(" ".join(["say", str(name), str(text)] + choices))
            at += 5 + 2 * max(count, 0)
        elif kind == 6:
            lines.append("fade %s %d" % (fades.get(words[at + 1], "black_in"), words[at + 2]))
            at += 3
        elif kind == 15:
            count = words[at + 2]
            lines.append(" ".join(["call", str(words[at + 1])] + [str(v) for v in words[at + 3: at + 3 + count]]))
            at += 3 + count
        elif kind in BY_KIND:
            command, count = BY_KIND[kind]
            lines.append(" ".join([command] + [str(v) for v in words[at + 1: at + 1 + count]]))
            at += 1 + count
        else:
            lines.append("# unknown word %d" % kind)
            at += 1
    return "\n".join(lines) + "\n"


def compile_file(path):
    """compile_source of a story file, with the languages of the lang folder beside it."""
    path = pathlib.Path(path)
    words, names, texts = compile_source(path.read_text(encoding="utf-8"))
    add_translations(names, texts, read_translations(path.parent / "lang", path.stem), path.stem)
    return words, names, texts


def outputs(source):
    """The script and text table the game loads for a shipped story source."""
    return source.with_suffix(".bin"), source.with_name(source.stem + "_text.json")


def missing(codes):
    """The count of texts in all stories, and [(code, ["adv1 text 3", ...])] for each language that
    lacks some of them."""
    lacking = {code: [] for code in LANGUAGES if not codes or file_code(code) in codes}
    total = 0
    for source in sorted(STORIES.glob("*.story")):
        _, names, texts = compile_file(source)
        total += len(names) + len(texts)
        for command, table in (("name", names), ("text", texts)):
            for number in sorted(table):
                for code in lacking:
                    if not table[number].get(code):
                        lacking[code].append("%s %s %d" % (source.stem, command, number))
    return total, [(file_code(code), ids) for code, ids in lacking.items() if ids]


def main(argv):
    if len(argv) == 5 and argv[1] == "compile":
        words, names, texts = compile_file(argv[2])
        open(argv[3], "wb").write(script_bytes(words))
        open(argv[4], "w", encoding="utf-8").write(text_table(names, texts))
        return 0
    if len(argv) == 2 and argv[1] == "build":
        for source in sorted(STORIES.glob("*.story")):
            script, table = outputs(source)
            return_code = main([argv[0], "compile", str(source), str(script), str(table)])
            if return_code:
                return return_code
        return 0
    if len(argv) >= 2 and argv[1] == "missing":
        counts = "--counts" in argv[2:]
        total, report = missing(set(argv[2:]) - {"--counts"})
        for code, ids in report:
            listed = "" if counts else ": " + ", ".join(ids)
            print("%s: %d of %d story texts missing%s" % (code, len(ids), total, listed))
        if not report:
            print("every story text is written in every language")
        return 0
    if len(argv) == 3 and argv[1] == "template":
        code = next((c for c in LANGUAGES if file_code(c) == argv[2]), None)
        if code is None:
            raise StoryError("unknown language %r" % argv[2])
        template = {}
        for source in sorted(STORIES.glob("*.story")):
            _, names, texts = compile_file(source)
            template[source.stem] = {
                "%s %d" % (command, number): {"en": table[number].get("EN"), "ja": table[number].get("JA"),
                                               "done": table[number].get(code)}
                for command, table in (("name", names), ("text", texts)) for number in sorted(table)}
        print(json.dumps(template, ensure_ascii=False, indent=1))
        return 0
    if len(argv) == 3 and argv[1] == "dump":
        sys.stdout.write(dump(open(argv[2], "rb").read()))
        return 0
    if len(argv) == 5 and argv[1] == "check":
        words, names, texts = compile_file(argv[2])
        again, _, _ = compile_source(dump(script_bytes(words)))
        problems = []
        if again != words:
            problems.append("dumping and compiling again changes the script")
        if open(argv[3], "rb").read() != script_bytes(words):
            problems.append("%s is not what %s compiles to" % (argv[3], argv[2]))
        if open(argv[4], encoding="utf-8").read() != text_table(names, texts):
            problems.append("%s is not what %s compiles to" % (argv[4], argv[2]))
        for problem in problems:
            print(problem, file=sys.stderr)
        return 1 if problems else 0
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    try:
        sys.exit(main(sys.argv))
    except StoryError as error:
        print("story: %s" % error, file=sys.stderr)
        sys.exit(1)
