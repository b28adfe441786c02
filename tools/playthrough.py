#!/usr/bin/env python3
"""Writes the two whole-game replays that the tests play (tests/playthrough/): a player's path from
a first start through both nights to the last card's story, by taps on the nodes a player taps,
going to look at every clue in its room before opening its lock.

    whole-game.replay       with the stories shown, as a new player has them: every story tapped
                            through page by page and its choice taken
    stories-skipped.replay  the same path by a player who turns the stories off in the title's
                            menu before starting

Both come from the one path below, so they cannot drift apart; run this after changing it
(`--check` only says which file differs, exit 1, as the tests do). In the files, "# step N" and
"# night 2 step N" mark the end of a step of the answer pages' path and "# story N" the end of a
story; PlaythroughTest checks the flag of each there.

    tools/playthrough.py
    tools/playthrough.py --check
"""

import pathlib
import sys
import textwrap

from outputs import write_or_check

ROOT = pathlib.Path(__file__).resolve().parent.parent
OUT = ROOT / "tests" / "playthrough"
FILES = {"whole-game.replay": True, "stories-skipped.replay": False}

# Frames (1/60 s headless; a window at 30 fps takes each frame twice as long, so every wait holds).
GAP = 20          # between two taps
LOOK = 40         # looking at a clue before going on
ITEM_USE = 150    # an item's animation in its room and the half second after it
LOCK_OPENS = 170  # a lock's clear sound, its second, and the drawer sliding out
TAKEN = 60        # a taken item's close-up window opening
STORY_ITEM = 240  # sauce and salt at their stall, flour in the oven: their animation plays out
ENDING = 920      # the altar's light, the shrine and the ending story, skipped, to the title
ENDING_LIGHT = 300  # the altar's light and the shrine, before the ending story
TO_TITLE = 300    # from the end of a story back to the title
# Taps on the story window a story is given, a third of a second apart: a page may take two (the
# first completes its typing), taps while the story waits for a move, an animation or a fade do
# nothing, and taps after its end press nowhere, as the window is no longer shown.
STORY_TAPS = {1: 48, 2: 14, 3: 14, 4: 16, 5: 14, 6: 16, 7: 64, 8: 40, 9: 30}

WINDOW = "StoryLayer/Story/Tap"
CHOICE = "StoryLayer/Story/Choices/B{}"
DECLINE = "HostCanvas/PurposeWindow/Button2Node/Button2_1"
# The memo page's rows over the hidden picture of the mask stall, in canvas units.
MEMO_ROWS = range(600, 490, -15)


class Path:
    """One replay being written: an event a line, each counted from the one before."""

    def __init__(self, stories_shown):
        self.stories_shown = stories_shown
        self.lines = []
        self.waiting = 0

    def say(self, text):
        self.lines.extend("# " + line for line in textwrap.wrap(text, 98))

    def mark(self, text):
        self.lines.append("# " + text)

    def pause(self, frames):
        """The next event comes `frames` later than it would."""
        self.waiting += frames

    def event(self, text):
        self.lines.append(f"+{GAP + self.waiting} {text}")
        self.waiting = 0

    def tap(self, target):
        self.event("tap " + target)

    def spot(self, room, no):
        self.tap(f"GameMain/Rooms/BG{room:03d}/Spot{no}")

    def back(self, times=1):
        for _ in range(times):
            self.tap("GameMain/Back")

    def turn(self, side, times=1):
        for _ in range(times):
            self.tap("GameMain/" + side)

    def use(self, slot, room, spot=0, wait=ITEM_USE):
        """Selects the item in inventory slot `slot` and taps it onto the room's spot."""
        self.tap(f"GameMain/ItemBar/Slots/Slot{slot}")
        self.spot(room, spot)
        self.pause(wait - GAP)

    def look(self, room, spot, times_back=1):
        """Goes into a closer view, reads what it shows, and comes back out."""
        self.spot(room, spot)
        self.pause(LOOK - GAP)
        self.back(times_back)

    def lock(self, lock, taps):
        """Taps a lock's wheels or buttons in order; the lock opens on the last."""
        for no in taps:
            self.spot(lock, no)
        self.pause(LOCK_OPENS - GAP)

    def take(self, chest, drawer):
        """The drawer has slid out: takes what it holds and closes the close-up."""
        self.spot(chest, drawer)
        self.pause(TAKEN - GAP)
        self.tap("GameMain/DetailWindow/Panel/Close")

    def chest(self, chest):
        """From the view of the storehouse (room 11) through its door to chest A (28) or B (29)."""
        self.spot(11, 2)
        self.spot(21, {28: 0, 29: 2}[chest])

    def drawer(self, chest, drawer, lock, taps):
        """Opens the drawer's lock and takes what the drawer holds."""
        self.spot(chest, drawer)
        self.lock(lock, taps)
        self.take(chest, drawer)

    def menu(self):
        """Opens the menu, reads it and closes it again."""
        self.tap("GameMain/Top/MenuBtn")
        self.pause(LOOK - GAP)
        self.tap("Menu/Bg/Panel/CloseBtn")

    def story(self, no, choice=None):
        """Taps through story `no` as it plays; nothing when the stories are skipped."""
        if not self.stories_shown:
            return
        extra = (f", choice {choice + 1} when it is offered" if choice is not None else "") + (
            ", the review prompt declined" if no == 9 else "")
        self.say(f"Story {no}: taps on the story window{extra}.")
        for i in range(STORY_TAPS[no]):
            self.tap(WINDOW)
            if choice is not None:
                self.tap(CHOICE.format(choice))
            if no == 9 and i % 2:
                self.tap(DECLINE)
        self.mark(f"story {no}")

    def step(self, no, what, night=1):
        self.mark(f"{'night 2 ' if night == 2 else ''}step {no}: {what}")

    def text(self):
        return "\n".join(self.lines) + "\n"


def start(p):
    p.lines.append("0 seed 1")
    p.say("A first start (a window shows the title after some 15 frames, more on a busy machine): "
          "close the maker's games" + ("" if p.stories_shown else ", turn the stories off in the menu")
          + ", start a new game" + (" and tap through the opening story" if p.stories_shown else "")
          + ", then read the four help pages.")
    p.pause(600 - GAP)
    p.tap("Title/OtherGames/Close")
    if not p.stories_shown:
        p.pause(GAP)
        p.tap("Title/MenuBtn")
        p.pause(GAP)
        p.tap("Title/Menu/Bg/Panel/StoryBtn")
        p.pause(10)
        p.tap("Title/Menu/Bg/Panel/CloseBtn")
    p.pause(GAP)
    p.tap("Title/NewGame")
    p.pause(240 - GAP)
    p.story(1, choice=0)
    for page in range(4):
        p.tap(f"Menu/Help{page}")
        p.pause(10)


def first_night(p):
    p.say("The egg: the passage's lanterns, lit and unlit, are lock 57 on the chest on the left of "
          "the storehouse.")
    p.turn("Right")
    p.spot(11, 2)
    p.look(21, 1)
    p.spot(21, 0)
    p.drawer(28, 4, 57, [1, 3])
    p.step(0, "the egg")

    p.say("The egg on the griddle; its toppings open lock 56.")
    p.back(2)
    p.turn("Left")
    p.spot(1, 2)
    p.spot(9, 0)
    p.use(0, 10)
    p.back(2)
    p.turn("Right")
    p.chest(28)
    p.drawer(28, 3, 56, [2, 4, 5])
    p.step(1, "the first mask")

    p.say("The drum crests, two on each drum of the stage, open lock 55.")
    p.back(2)
    p.turn("Left")
    p.spot(1, 1)
    p.look(6, 0)
    p.look(6, 1)
    p.back()
    p.turn("Right")
    p.chest(28)
    p.drawer(28, 2, 55, [1, 1, 1, 2, 2, 3])
    p.step(2, "the second mask")

    p.say("Both masks on the rack; its faces open lock 53; the ball goes to the altar.")
    p.back(2)
    p.turn("Left")
    p.spot(1, 0)
    p.spot(2, 0)
    p.use(0, 4)
    p.use(0, 4)
    p.back(2)
    p.turn("Right")
    p.chest(28)
    p.drawer(28, 0, 53, [1, 2])
    p.back()
    p.spot(21, 1)
    p.spot(22, 0)
    p.use(0, 23, 4)
    p.step(3, "ball 1 on the altar")

    p.say("The lantern alley is lit: the game booths (and their story), then the lottery board, "
          "whose winning order opens lock 62.")
    p.back(3)
    p.spot(11, 0)
    p.story(2)
    p.look(12, 2)
    p.back()
    p.chest(29)
    p.drawer(29, 4, 62, [1, 2, 2, 2, 3, 3])
    p.step(4, "the pick")

    p.say("The pick on the takoyaki griddle; its riddle's word opens lock 52 at the counter.")
    p.back(2)
    p.spot(11, 1)
    p.spot(17, 2)
    p.use(0, 20)
    p.back()
    p.spot(17, 1)
    p.spot(19, 0)
    p.lock(52, [0, 1, 1, 2, 2, 2, 3, 3, 3, 3, 3, 4, 4, 4, 4, 4, 4])
    p.step(5, "the letter lock")

    p.say("Back at the counter its bowls show lock 54's order; the ball goes to the altar.")
    p.pause(LOOK)
    p.back(2)
    p.chest(28)
    p.drawer(28, 1, 54, [1, 3, 2, 1, 3, 0])
    p.back()
    p.spot(21, 1)
    p.spot(22, 0)
    p.use(0, 23, 5)
    p.step(6, "ball 2 on the altar")

    p.say("The goldfish of the scooping stall open lock 60.")
    p.back(3)
    p.spot(11, 0)
    p.look(12, 1)
    p.back()
    p.chest(29)
    p.drawer(29, 2, 60, [0, 0, 1, 1, 2, 2, 4])
    p.step(7, "the gun")

    p.say("The four panels of the altar open lock 66 on the chest in the back room (and its story).")
    p.back()
    p.spot(21, 1)
    p.spot(22, 0)
    for panel in range(4):
        p.look(23, panel)
    p.back(3)
    p.turn("Right")
    p.spot(30, 0)
    p.story(3)
    p.spot(31, 0)
    p.drawer(32, 2, 66, [0, 0, 0, 2, 2, 3])
    p.step(8, "the salt")

    p.say("The digits of the apple display, the ring toss and the signboard open lock 61.")
    p.back(2)
    p.spot(30, 1)
    p.look(38, 0)
    p.back()
    p.turn("Left")
    p.spot(11, 0)
    p.look(12, 0)
    p.back()
    p.turn("Left")
    p.spot(1, 0)
    p.look(2, 1)
    p.back()
    p.turn("Right")
    p.chest(29)
    p.drawer(29, 3, 61, [0] * 6 + [1] * 3 + [2] * 4)
    p.step(9, "the sauce")

    p.say("Sauce and salt at the sauce stall (and its story); the marked barrels open lock 58; the "
          "ball goes to the altar.")
    p.back(2)
    p.turn("Right")
    p.spot(30, 0)
    p.spot(31, 1)
    p.use(1, 33, 0, STORY_ITEM)
    p.story(4)
    p.look(33, 0)
    p.look(33, 1)
    p.back(2)
    p.turn("Left")
    p.chest(29)
    p.drawer(29, 0, 58, [0, 0, 0, 1, 3, 3])
    p.back()
    p.spot(21, 1)
    p.spot(22, 0)
    p.use(1, 23, 6)
    p.step(10, "ball 3 on the altar")

    p.say("The tower top, with the menu opened there for its two hidden lanterns, opens lock 59.")
    p.back(3)
    p.turn("Left", 2)
    p.spot(43, 0)
    p.spot(44, 0)
    p.menu()
    p.back(2)
    p.turn("Right", 2)
    p.chest(29)
    p.drawer(29, 1, 59, [0, 0, 1, 1, 1, 3])
    p.step(11, "the flour")

    p.say("The bakery tent (and its story); the flour into the oven (and its story); the candles "
          "on its three trays open lock 65.")
    p.back(2)
    p.turn("Left", 2)
    p.spot(43, 1)
    p.story(5)
    p.spot(47, 0)
    p.use(1, 49, 0, STORY_ITEM)
    p.story(6)
    for tray in range(3):
        p.look(49, tray)
    p.back(2)
    p.turn("Left")
    p.spot(30, 0)
    p.spot(31, 0)
    p.drawer(32, 1, 65, [0] * 5 + [1] * 6 + [2] * 4)
    p.step(12, "the cork of lock 65")

    p.say("The back room's four wall pictures open lock 64.")
    p.back()
    p.pause(LOOK - GAP)
    p.spot(31, 0)
    p.drawer(32, 0, 64, [1, 1, 3])
    p.step(13, "the cork of lock 64")

    p.say("The jars on the shelf and on the cake table's picture open lock 67.")
    p.back()
    p.spot(31, 1)
    p.look(33, 2)
    p.back(2)
    p.turn("Right")
    p.spot(43, 1)
    p.look(47, 1)
    p.back()
    p.turn("Left")
    p.spot(30, 0)
    p.spot(31, 0)
    p.drawer(32, 3, 67, [1, 2, 2, 3, 3, 4])
    p.step(14, "the cork of lock 67")

    p.say("Gun and corks at the gallery; its targets fall in the order of lock 63 at the altar, and "
          "the night ends" + (" with its story" if p.stories_shown else "") + ".")
    p.back(2)
    p.spot(30, 2)
    p.use(0, 41)
    p.use(0, 41)
    p.look(41, 0)
    p.back()
    p.turn("Left")
    p.spot(11, 2)
    p.spot(21, 1)
    p.spot(22, 0)
    p.spot(23, 7)
    for no in [1, 2, 0]:
        p.spot(63, no)
    p.step(15, "the way out")
    if p.stories_shown:
        p.pause(ENDING_LIGHT)
        p.story(7)
        p.pause(TO_TITLE)
    else:
        p.pause(ENDING)


def second_night(p):
    p.say("The second night: continue from the title" + (", its story" if p.stories_shown else "")
          + ", at the shrine, where the fox looks at the winning cup.")
    p.tap("Title/Continue")
    p.pause(240 - GAP)
    p.story(8, choice=1)

    p.say("The memo pad over the mask stall uncovers four symbols: lock 70 on chest A.")
    p.back()
    p.turn("Right")
    p.spot(1, 0)
    p.spot(2, 0)
    p.tap("GameMain/Top/MemoBtn")
    p.tap("MemoPad/Panel/Tool0")
    p.tap("MemoPad/Panel/PenSelect/Pen2")
    for y in MEMO_ROWS:
        p.event(f"drag 110 {y} 430 {y} 20")
        p.pause(20)
    p.pause(LOOK)
    p.tap("MemoPad/Panel/Tool4")
    p.back(2)
    p.turn("Right")
    p.chest(28)
    p.drawer(28, 4, 70, [1, 2, 2, 3, 3, 3])
    p.step(0, "the card of lock 70", 2)

    p.say("The drummer on the stage beats the big and small drums of lock 68.")
    p.back(2)
    p.turn("Left")
    p.spot(1, 1)
    p.pause(300)
    p.back()
    p.turn("Right")
    p.chest(28)
    p.drawer(28, 2, 68, [1, 0, 0, 1, 1])
    p.step(1, "the card of lock 68", 2)

    p.say("The syrup bottles of the shaved-ice stand open lock 74 on chest B.")
    p.back(2)
    p.spot(11, 0)
    p.look(12, 1)
    p.back()
    p.chest(29)
    p.drawer(29, 4, 74, [0, 0, 2, 2, 2, 3, 3, 3, 3, 4])
    p.step(2, "the card of lock 74", 2)

    p.say("The takoyaki plates open lock 69.")
    p.back(2)
    p.spot(11, 1)
    p.look(17, 0)
    p.back()
    p.chest(28)
    p.drawer(28, 3, 69, [1, 3, 3, 4, 4, 5])
    p.step(3, "the card of lock 69", 2)

    p.say("The fox at the shrine looks at a cup; behind the altar that cup shows the card, and a "
          "second tap takes it.")
    p.back(2)
    p.turn("Left", 2)
    p.look(43, 2)
    p.turn("Right", 2)
    p.spot(11, 2)
    p.spot(21, 1)
    p.spot(22, 0)
    p.spot(23, 4)
    p.spot(51, 1)
    p.spot(51, 1)
    p.pause(TAKEN - GAP)
    p.tap("GameMain/DetailWindow/Panel/Close")
    p.step(4, "the card of the cup game", 2)

    p.say("The bird of the sauce stall moves from perch to perch; the back room shows its letter and "
          "the perch its place: F E S T open lock 71.")
    p.back(4)
    p.turn("Right")
    p.spot(30, 0)
    for _ in range(3):
        p.spot(31, 1)
        p.spot(33, 0)
        p.back()
        p.pause(LOOK - GAP)
        p.look(31, 2)
    p.back()
    p.turn("Left")
    p.chest(29)
    p.drawer(29, 0, 71, [0, 2, 2, 3, 3, 3])
    p.step(5, "the card of lock 71", 2)

    p.say("The red and green apples of the second night's stall open lock 73.")
    p.back(2)
    p.turn("Right")
    p.spot(30, 1)
    p.look(38, 1)
    p.back()
    p.turn("Left")
    p.chest(29)
    p.drawer(29, 3, 73, [0, 3, 4, 7])
    p.step(6, "the card of lock 73", 2)

    shown = "shown" if p.stories_shown else "skipped"
    p.say(f"The icons at the tower top name the menu's settings, which the menu shows (stories {shown}, "
          "effects and music on, the usual frame rate): lock 72.")
    p.back(2)
    p.turn("Left", 2)
    p.spot(43, 0)
    p.spot(44, 0)
    p.menu()
    p.back(2)
    p.turn("Right", 2)
    p.chest(29)
    p.drawer(29, 1, 72, ([] if p.stories_shown else [0]) + [1, 2, 3, 4, 5, 6, 7])
    p.step(7, "the card of lock 72", 2)

    p.say("Each cake of the cake table, tapped, shows its candles: lock 75 on chest C.")
    p.back(2)
    p.turn("Left", 2)
    p.spot(43, 1)
    p.spot(47, 1)
    for cake in range(3):
        p.spot(48, cake)
        p.pause(ITEM_USE - GAP)
    p.back(2)
    p.turn("Left")
    p.spot(30, 0)
    p.spot(31, 0)
    p.drawer(32, 1, 75, [0, 0, 1, 2, 2, 2, 2, 2, 2])
    p.step(8, "the card of lock 75", 2)

    p.say("The cannon from chest B's open drawer knocks the card off the gallery's targets.")
    p.back(2)
    p.turn("Left")
    p.chest(29)
    p.spot(29, 2)
    p.pause(GAP)
    p.take(29, 2)
    p.back(2)
    p.turn("Right")
    p.spot(30, 2)
    p.spot(41, 0)
    p.use(0, 42, 0, STORY_ITEM)
    p.take(42, 0)
    p.step(9, "the card of the gallery", 2)

    p.say("The last card lies at the okonomiyaki stall" + (", and its story plays" if p.stories_shown else "")
          + ".")
    p.back(2)
    p.turn("Left", 2)
    p.spot(1, 2)
    p.spot(9, 1)
    p.pause(TAKEN - GAP)
    p.tap("GameMain/DetailWindow/Panel/Close")
    p.step(10, "the last card", 2)
    p.pause(100)
    p.story(9)
    p.pause(200)
    p.event("end")


def replay(stories_shown):
    p = Path(stories_shown)
    p.say("Written by tools/playthrough.py; change the path there. To watch it in a window:")
    p.say("  scripts/play --replay tests/playthrough/" + next(n for n, s in FILES.items() if s == stories_shown)
          + ' --data-dir "$(mktemp -d)"')
    p.say("Frames written +N come N frames after the line before. The seed fixes the cup game's draw:")
    p.say("the fox at the shrine looks at the middle cup.")
    start(p)
    first_night(p)
    second_night(p)
    return p.text()


def main():
    return write_or_check("playthrough.py",
                          {OUT.relative_to(ROOT) / name: replay(shown) for name, shown in FILES.items()})


if __name__ == "__main__":
    sys.exit(main())
