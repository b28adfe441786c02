#!/usr/bin/env python3
"""One word for one thing: every text of the main table and of the stories uses each language's
glossary word for a thing the English text names, and no other name the glossary lists for it."""

import json
import pathlib
import re
import sys
import unittest

ROOT = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tools"))
import glossary  # noqa: E402

# Languages written without spaces between words: a name may stand inside a run of letters.
UNSPACED = {"JA", "ZH1", "ZH2", "TH"}


def tables():
    """Every shipped table of texts: the main table and the stories' (the demo is not the game's)."""
    paths = [ROOT / "assets/strings/main.json"] + sorted((ROOT / "assets/story").glob("adv*_text.json"))
    for path in paths:
        rows = json.loads(path.read_text(encoding="utf-8"))
        yield path.name, rows[0], rows[1:]


TAG = re.compile(r"</?[a-z]+(=[^>]*)?>")


def plain(text):
    """A text without its rich-text tags and rubies' readings (<ruby=めん>面</ruby> is 面)."""
    return TAG.sub("", text)


def contains_word(text, word, spaced):
    if not spaced:
        return word.lower() in text.lower()
    return re.search(r"(?<![^\W\d_])" + re.escape(word) + r"(?![^\W\d_])", text, re.IGNORECASE) is not None


def drifts(code, english, terms, avoid):
    """What is wrong with one language: (where, problem) for every text that names a thing the
    English names without the glossary's word, or gives it a name the glossary avoids."""
    spaced = code.strip() not in UNSPACED
    found = []
    for name, header, rows in tables():
        column, source = header.index(code), header.index("EN")
        for row in rows:
            if not row[column] or not row[source]:
                continue
            text, original = plain(row[column]), plain(row[source])
            where = f"{name} {row[0]}"
            for term, forms in english.items():
                said = any(contains_word(original, form, True) for form in forms)
                if said and not any(form.lower() in text.lower() for form in terms[term]):
                    found.append((where, f"names no {term} ({terms[term][0]}): {text}"))
            for term, others in avoid.items():
                for other in others:
                    if contains_word(text, other, spaced):
                        found.append((where, f"calls the {term} \"{other}\" instead of \"{terms[term][0]}\": {text}"))
    return found


class GlossaryTest(unittest.TestCase):
    def test_every_language_has_a_glossary_with_every_term_and_picture(self):
        english = glossary.load("EN")
        header = json.loads((ROOT / "assets/strings/main.json").read_text(encoding="utf-8"))[0]
        self.assertEqual(sorted(code.strip() for code in header[1:]), glossary.codes())
        for code in glossary.codes():
            words = glossary.load(code)
            self.assertEqual(sorted(words["terms"]), sorted(english["terms"]), code)
            self.assertTrue(all(words["terms"][term] for term in english["terms"]), code)
            for lock, names in english["pictures"].items():
                if lock != "72":
                    self.assertEqual(len(words["pictures"][lock]), len(names), f"{code} lock {lock}")
                    self.assertEqual(len(set(words["pictures"][lock])), len(names), f"{code} lock {lock}: one name a picture")
            self.assertEqual(sorted(words["answers"]), sorted(english["answers"]), code)
            for part in ("items", "chests", "drawers"):
                self.assertEqual(sorted(words["places"][part]), sorted(english["places"][part]), f"{code} {part}")

    def test_each_thing_has_one_name_in_every_text(self):
        english = glossary.load("EN")["terms"]
        problems = []
        for code in glossary.codes():
            if code == "EN":
                continue
            words = glossary.load(code)
            table_code = "NL " if code == "NL" else code
            problems += [f"{code} {where}: {problem}" for where, problem in
                         drifts(table_code, english, words["terms"], words.get("avoid", {}))]
        problems += [f"EN {where}: {problem}" for where, problem in
                     drifts("EN", english, english, glossary.load("EN").get("avoid", {}))]
        self.assertEqual(problems, [], "\n" + "\n".join(problems))


if __name__ == "__main__":
    unittest.main()
