"""The words of the game in each language: tools/translations/glossary/CODE.json, one file a language
(English and Japanese too). Every text is written with them, so that one thing has one name:

    "terms":    {"chest": ["chest", "chests"], ...}   the word for each thing, then every form of it
                that counts as that word (inflections, stems); the first is the word itself
    "avoid":    {"chest": ["dresser"], ...}           other names a text must not give the thing
    "pictures": {"57": ["lit", "unlit"], ...}         the name of each picture of each lock's wheels
                (or buttons), by value; lock 72 names the icons of the tower top, each kind of wheel's
                pictures and the words on and off, and how its answer's lines are written
    "join":     ", "                                  how names are listed
    "answers":  {"ST_ANSWER1_003": "Set the lock to {57}.", ...}
                the answer tabs that give a lock's solution: {NN} is the solution of lock NN, listed
                from the lock's row in tools/house_data.py and the names of its pictures, so that a page
                cannot disagree with its lock
    "places":   where the next thing is, in the hint tabs that name a drawer: "where" is written with
                the "item" a lock's drawer holds, that drawer ("drawers", by its place in its chest, as
                the chest rows of tools/house_data.py give it) and its "chest"
    "words":    ["ลิ้นชัก", ...]                       (languages written without spaces, optional)
                the words of the game that no line may break inside, where the names are phrases

tools/strings.py build writes the answers into every column of the main table.
"""

import json
import pathlib
import re
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from house_data import ANSWER_STEPS, HOUSE, SETTINGS  # noqa: E402

ROOT = pathlib.Path(__file__).resolve().parent.parent
FOLDER = ROOT / "tools/translations/glossary"
PLACEHOLDER = re.compile(r"\{(\d+)\}")
# Lock 72: the menu's own words for what each kind of wheel stands for and for its states, by value.
SETTING_NAMES = {"story": "ST_MENU021", "effects": "ST_MENU009", "music": "ST_MENU008", "fps": "ST_MENU020"}
SETTING_STATES = {"story": ["ST_MENU026", "ST_MENU027"], "fps": ["ST_MENU015", "ST_MENU016", "ST_MENU017", "ST_MENU018"]}
SWITCHES = ("effects", "music")  # off and on, in the glossary's words
# The hint tabs that say where the next thing lies: the first tab of each answer step whose thing a
# lock's drawer holds, by the lock.
PLACE_HINTS = {f"ST_ANSWER{night}_{3 * page + 1:03d}": lock for night, steps in ANSWER_STEPS.items()
               for page, (_, lock) in enumerate(steps) if lock}


def codes():
    return sorted(path.stem for path in FOLDER.glob("*.json"))


def load(code):
    path = FOLDER / f"{code.strip()}.json"
    data = json.loads(path.read_text(encoding="utf-8"))
    for key in ("terms", "pictures", "join", "answers", "places"):
        if key not in data:
            sys.exit(f"{path.relative_to(ROOT)}: needs \"{key}\"")
    return data


def solution_names(glossary, lock):
    """Lock `lock`'s solution in the words of its pictures, in order."""
    rule = HOUSE[lock].lock
    solution, kind = rule["solution"], rule["kind"]
    if kind == "digits":
        return [str(value) for value in solution]
    if kind == "letters":
        return [rule["letters"][value] for value in solution]
    names = glossary["pictures"][str(lock)]
    return [names[value] for value in solution]


def settings_lines(glossary, texts):
    """Lock 72, whose solution is the menu's settings of the moment: for each kind of wheel, the
    wheels (numbered as on the lock), the icon of the tower top and the setting it stands for, and
    which picture shows which state of it."""
    words = glossary["pictures"]["72"]
    lines = []
    for kind in dict.fromkeys(SETTINGS):
        wheels = glossary["join"].join(str(i + 1) for i, each in enumerate(SETTINGS) if each == kind)
        pictures = words[kind]
        states = [words["off"], words["on"]] if kind in SWITCHES else [texts[id] for id in SETTING_STATES[kind]]
        pairs = words["pair_join"].join(words["pair"].format(picture=p, state=s) for p, s in zip(pictures, states))
        lines.append(words["line"].format(wheels=wheels, icon=words["icons"][kind], setting=texts[SETTING_NAMES[kind]],
                                          pairs=pairs))
    return "\n".join(lines)


def answer(glossary, template, texts):
    """An answer tab's text: the template with each {NN} replaced by lock NN's solution. `texts` are
    the language's texts of the main table (lock 72 uses the menu's)."""
    def solution(match):
        lock = int(match.group(1))
        if lock == 72:
            return settings_lines(glossary, texts)
        return glossary["join"].join(solution_names(glossary, lock))
    return PLACEHOLDER.sub(solution, template)


def drawer_of(lock):
    """The chest and the place in it ("LEFT_UP", "DOWN", ...) of the drawer that lock `lock` opens."""
    for chest, rows in ((r.no, r.drawers) for r in HOUSE.values() if r.drawers):
        for row in rows:
            for night in row:
                if night and night["lock"] == lock:
                    return chest, night["open"].split("_OPEN_")[1].removesuffix("2")
    sys.exit(f"no drawer opens with lock {lock}")


def place_hint(glossary, lock):
    chest, drawer = drawer_of(lock)
    places = glossary["places"]
    return places["where"].format(item=places["items"][str(lock)], drawer=places["drawers"][drawer],
                                  chest=places["chests"][str(chest)])


def answers(code, texts):
    """The answer and hint tabs of language `code` that come from the house's data, filled in:
    {text id: text}."""
    glossary = load(code)
    english = load("EN")["answers"]
    for id, template in glossary["answers"].items():
        if id not in english or sorted(PLACEHOLDER.findall(template)) != sorted(PLACEHOLDER.findall(english[id])):
            sys.exit(f"tools/translations/glossary/{code.strip()}.json: answer {id} must give the locks that English gives")
    out = {id: answer(glossary, template, texts) for id, template in glossary["answers"].items()}
    out.update({id: place_hint(glossary, lock) for id, lock in PLACE_HINTS.items()})
    return out


def generated_ids():
    """The ids of the main table that every language's glossary writes."""
    return set(load("EN")["answers"]) | set(PLACE_HINTS)
