#!/usr/bin/env python3
"""Writes the play scene (assets/scenes/GameMainScene.json), the answer templates
(assets/prefabs/game/answer1.json, answer2.json) and the story scene (assets/scenes/StoryScene.json,
one story by itself on the play scene's story layer, for `lantern --story`). The scene repeats a few shapes many times (78
rooms, 13 items, their close-ups, the warp buttons), so it is made here rather than by hand; its
output is committed and loaded by the tests.

    tools/make_play_scene.py           writes them
    tools/make_play_scene.py --check   only says which differ (exit 1), as the tests do
"""

import json
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from art import story as story_art, style  # noqa: E402
from house_data import ROOM_COUNT, RULES  # noqa: E402
from house_rules import FLAGS  # noqa: E402
from make_house import STALE, object_node, write as write_text  # noqa: E402
import art as house_art  # noqa: E402

ROOT = pathlib.Path(__file__).resolve().parent.parent
SCENE = "GameMain"
CONTROLLER = f"{SCENE}:GameMainScene"
ROOM_Y = 120  # the room view's centre; it spans 540 x 540 under the top bar
ITEM_COUNT = 13
ANSWER_PAGES = {1: 16, 2: 11}
WARP_ROOMS = [1, 11, 30, 43, 21, 23]
WARP_THUMB, WARP_GAP = 136, 16  # the warp list's square thumbnails and the space between them


def node(name, position=None, size=None, components=None, children=None, active=True):
    out = {"name": name}
    if not active:
        out["active"] = False
    if position is not None:
        out["position"] = position
    if size is not None:
        out["size"] = size
    if components:
        out["components"] = components
    if children:
        out["children"] = children
    return out


def image(sprite=None, color=None, raycast=None):
    out = {"type": "UiImage"}
    if sprite:
        out["sprite"] = sprite
    if color:
        out["color"] = color
    if raycast is not None:
        out["raycastTarget"] = raycast
    return out


def text(size=24, color="#fdfefe", alignment="MiddleCenter", content=None, wrap=None, min_size=None):
    out = {"type": "UiText", "fontSize": size, "alignment": alignment, "color": color}
    if content is not None:
        out["text"] = content
    if wrap is not None:
        out["wrap"] = wrap
    if min_size is not None:
        out["minFontSize"] = min_size  # a long translation shrinks to fit, down to this
    return out


def call(handler, arg=None, target=CONTROLLER):
    out = {"target": target, "handler": handler}
    if arg is not None:
        out["arg"] = arg
    return out


def button(*calls, **fields):
    out = {"type": "UiButton", "onClick": list(calls)}
    out.update(fields)
    return out


def labelled_button(name, position, size, sprite, handler, label_size=24, arg=None, content=None, active=True,
                    min_size=None, **button_fields):
    return node(name, position, size, [image(sprite), button(call(handler, arg), **button_fields)],
                [node("Label", [0, 0], [size[0] - 12, size[1] - 8], [text(label_size, content=content, min_size=min_size)])],
                active)


def top_bar():
    # The counter fits between the warp and memo buttons: the card, the count and "/ 11", the count in
    # the lettering of "/ 11" and ending a space before it.
    card = node("Card", [65, 0], [180, 70], children=[
        node("Icon", [-48, 0], [36, 50], [image("art/game/card.svg", raycast=False)]),
        node("Count", [3, 0], [50, 40], [text(22, "#f5d76e", "MiddleRight")]),
        node("Of", [64, 0], [60, 40], [text(22, "#f5d76e", "MiddleLeft", "/ 11")]),
    ])
    return node("Top", [0, 440], [540, 80], [image("art/game/top.svg", raycast=False)], [
        labelled_button("MenuBtn", [-205, 0], [120, 56], "art/game/button.svg", "MenuButtonClick", 22, min_size=16),
        labelled_button("WarpBtn", [-80, 0], [110, 56], "art/game/button.svg", "OnWarpButton", 22, min_size=16),
        card,
        labelled_button("MemoBtn", [210, 0], [110, 56], "art/game/button.svg", "MemoButtonClick", 22, min_size=16,
                        keys=["M"]),
        labelled_button("HintBtn", [115, 0], [56, 56], "art/game/button.svg", "OnClickHintButton", 28, content="?",
                        active=False),
    ])


def item_bar():
    slots = [node(f"Slot{i}", [-165 + 110 * i, 0], [104, 104],
                  [image("art/game/slot.svg"), button(call("OnListClick", i, "../..:ItemList"), keys=[str(i + 1)])])
             for i in range(4)]
    items = []
    for no in range(1, ITEM_COUNT):
        name = f"Item{no:03d}"
        if no == 9:
            items.append(node(name, size=[90, 90], components=[{"type": "TSList", "m_tare": "./Tare", "m_solt": "./Solt"}],
                              children=[node("Tare", size=[90, 90], components=[image("art/items/009_tare.svg", raycast=False)]),
                                        node("Solt", size=[90, 90], components=[image("art/items/009_solt.svg", raycast=False)])]))
        elif no == 10:
            items.append(node(name, size=[90, 90], components=[image("art/items/010.svg", raycast=False),
                                                                {"type": "ColkList", "m_text": "./Count:UiText"}],
                              # The count sits in the slot's lower right corner, inside its frame.
                              children=[node("Count", [18, -29], [44, 26], [text(20, "#1b2631", "MiddleRight")])]))
        else:
            items.append(node(name, size=[90, 90], components=[image(f"art/items/{no:03d}.svg", raycast=False),
                                                                {"type": "ItemListObject"}]))
    bar = f"{SCENE}/ItemBar"
    return node("ItemBar", [0, -290], [540, 130],
                [image("art/game/bar.svg", raycast=False),
                 {"type": "ItemList", "m_selectImage": f"{bar}/Select", "m_leftButton": f"{bar}/PageLeft",
                  "m_rightButton": f"{bar}/PageRight", "m_listImage": f"{bar}/Slots"}],
                [node("PageLeft", [-250, 0], [40, 96], [image("art/game/page_left.svg"), button(call("OnLRButtonClick", 1, bar + ":ItemList"))]),
                 node("PageRight", [250, 0], [40, 96], [image("art/game/page_right.svg"), button(call("OnLRButtonClick", 0, bar + ":ItemList"))]),
                 node("Slots", children=slots),
                 node("Select", size=[104, 104], components=[image("art/game/select.svg", raycast=False)], active=False),
                 node("Item", children=items)])


def detail_window():
    objects = []
    for no in range(1, ITEM_COUNT + 1):
        name = f"Detail{no:03d}"
        if no == 9:
            objects.append(node(name, size=[320, 320], components=[{"type": "TSDetail", "m_tare": "./Tare", "m_solt": "./Solt"}],
                                children=[node("Tare", size=[320, 320], components=[image("art/items/009_tare.svg", raycast=False)]),
                                          node("Solt", size=[320, 320], components=[image("art/items/009_solt.svg", raycast=False)])]))
        else:
            objects.append(node(name, size=[320, 320], components=[image(f"art/items/{no:03d}.svg", raycast=False),
                                                                    {"type": "ItemDetailObject"}]))
    window = f"{SCENE}/DetailWindow"
    return node("DetailWindow", [0, ROOM_Y], [540, 540],
                [{"type": "DetailWindow", "m_itemParent": f"{window}/Panel/Items"},
                 {"type": "AnimController", "controller": "anim/detail_window.json"}],
                [node("Panel", children=[
                    node("Shade", size=[540, 540], components=[image(color="#00000099"),
                                                               button(call("CloseDetailWindow", 1), focusable=False)]),
                    node("Frame", size=[460, 460], components=[image("art/game/window.svg", raycast=False)]),
                    node("Items", children=objects),
                    node("Close", [195, 195], [60, 60], [image("art/game/close.svg"),
                                                        button(call("CloseDetailWindow", 1), keys=["Escape"])]),
                ])])


def warp_shade(room):
    """A dark view's thumbnail: the view's own shadow over it, shown until the flag that lights the
    view is set (the view's display rule for its shadow), so the list promises no light the view
    does not have."""
    rows = [row for row in RULES.get(room, {}).get("show", []) if row["node"] == "kage"]
    if not rows:
        return [], []
    (lit,) = rows[0]["when"]["unset"]
    return ([{"type": "WarpShade", "m_shade": "./Shade", "m_litBy": FLAGS[lit]}],
            [node("Shade", size=[WARP_THUMB, WARP_THUMB], components=[image(f"art/rooms/bg{room:03d}/kage.svg", raycast=False)])])


def warp_panel():
    """The warp list: its title, square thumbnails of the rooms in three columns, and a close
    button like the menu's."""
    buttons = []
    for index, room in enumerate(WARP_ROOMS):
        x, y = (index % 3 - 1) * (WARP_THUMB + WARP_GAP), ((WARP_THUMB + WARP_GAP) / 2) * (1 - 2 * (index // 3))
        shade, dark = warp_shade(room)
        buttons.append(node(f"Warp{room:03d}", [x, y], [WARP_THUMB, WARP_THUMB],
                            [image(f"art/rooms/bg{room:03d}.svg"), {"type": "WarpButton", "onClick": [call("OnWarp", room)]},
                             {"type": "WarpButtonEvent"}] + shade, dark))
    scroll = f"Warp/Panel/Scroll"
    close = node("Close", [0, -236], [280, 72], [image("art/title/button_wide.svg"), button(call("OnWarpOffButton"), keys=["Escape"])],
                 [node("Label", [0, 0], [264, 62], [text(26), {"type": "StringLabel", "m_textId": "ST_MAIN009"}])])
    return node("Warp", size=[540, 960], components=[{"type": "Canvas", "sortOrder": 12}], active=False, children=[
        node("Shade", size=[2000, 4000], components=[image(color="#000000b0")]),
        node("Panel", [0, 60], [480, 640], [image("art/game/panel.svg")], [
            node("Title", [0, 262], [420, 56], [text(34, "#f5d76e", min_size=22), {"type": "StringLabel", "m_textId": "ST_MENU024"}]),
            node("Scroll", [0, 16], [440, 340], [{"type": "RectMask"}, image(color="#00000001"),
                                                {"type": "ScrollView", "content": f"{scroll}/Content"}, {"type": "WarpScroll"}], [
                node("Content", [0, 0], [440, 340], children=[node("Group0", children=buttons)])]),
            close,
        ])])


# The story backgrounds: id 100 + k is the k-th place, drawn as its room over the night sky.
STORY_PLACES = [("Shrine", 50), ("Entrance", 1), ("Booths", 12), ("BackRoom", 31), ("SauceStall", 33),
                ("Bakery", 47), ("Oven", 49)]
# The rooms whose own animation a story plays on its backdrop ("call 24 3" and "call 24 4").
ANIMATED_PLACES = [33, 49]
STORY_ART = "art/story"
STORY_ART_FOLDER = "assets/" + STORY_ART
CAST = "StoryLayer/Cast"


def faces(paper=False):
    suffix = "_paper" if paper else ""
    return node("face", [0, 38], children=[
        node(f"face{k + 1}", size=list(story_art.FACE_SIZE), components=[image(f"{STORY_ART}/face_{kind}{suffix}.svg", raycast=False)])
        for k, kind in enumerate(story_art.FACES)])


def chara(name, component, picture, paper=False):
    """A character: its first child (Body) is what shows and hides; a hop moves the body, not the
    node the story places."""
    return node(name, size=list(story_art.CHARA_SIZE),
                components=[component, {"type": "AnimController", "controller": "anim/story_chara.json"}],
                children=[node("Body", children=[
                    node("Picture", size=list(story_art.CHARA_SIZE), components=[image(f"{STORY_ART}/{picture}", raycast=False)]),
                    faces(paper)])])


def lantern_x(k):
    return -225 + 90 * k  # the string of lanterns across the sky over the entrance


def stage_room(room):
    """A room as a story's backdrop: its picture with its objects as they first stand (the back
    room's padlocks, the shrine's fox), and for a room that a story sets going (the sauce stall's
    barrels, the oven) its animation too, so the story shows what it says."""
    components = [image(f"art/rooms/bg{room:03d}.svg", raycast=False)]
    if room in ANIMATED_PLACES:
        components.append({"type": "AnimController", "controller": f"anim/rooms/bg{room:03d}.json"})
    children = [object_node(room, obj, {}) for obj in house_art.room(room).objects]
    return node("Room", [0, ROOM_Y], [540, 540], components, children)


def place(k, name, room):
    children = [node("Sky", size=[540, 960], components=[image(f"{STORY_ART}/night_sky.svg", raycast=False)]),
                stage_room(room)]
    components = []
    if k == 1:  # the entrance: the lanterns the opening puts out and the second night lights again
        box = list(story_art.LANTERN_BOX)
        children.append(node("Dark", [0, ROOM_Y], [540, 540], [image(f"{STORY_ART}/dark.svg", color="#ffffff00", raycast=False)]))
        children += [node(f"Lantern{i}", [lantern_x(i), 430], box, [image(f"{STORY_ART}/lantern_unlit.svg", raycast=False)],
                          [node("Lit", size=box, components=[image(f"{STORY_ART}/lantern_lit.svg", raycast=False)])])
                     for i in range(story_art.LANTERNS)]
        components.append({"type": "AnimController", "controller": "anim/story_entrance.json"})
    return node(f"Bg{100 + k}", size=[540, 960], components=components, children=children)


def fireworks():
    bursts = [node(f"Burst{i}", [x, y], [300, 300], [image(f"{STORY_ART}/burst_{colour}.svg", raycast=False)], active=False)
              for i, (x, y, colour) in enumerate([(-120, 330, "gold"), (130, 280, "red"), (0, 380, "gold")])]
    return node("Fireworks", components=[{"type": "AnimController", "controller": "anim/story_fireworks.json"}], children=bursts)


def story_cast():
    """The play scene's story objects; registration moves them into the story window."""
    return node("Cast", active=False, children=[
        chara("Mio", {"type": "KelScriptChara"}, "mio.svg"),
        chara("Akari", {"type": "CeapChara", "m_image": [f"{CAST}/Akari/Body/Picture:UiImage"] +
                        [f"{CAST}/Akari/Body/face/face{k + 1}:UiImage" for k in range(len(story_art.FACES))]},
              "lantern_spirit.svg", paper=True),
        *[place(k, name, room) for k, (name, room) in enumerate(STORY_PLACES)],
    ])


def story_effects(rooms):
    """The sounds and room animations a story sets going at its moment ("call 24 0 N" fires StartN);
    the play scene's also sets its rooms going."""
    effect = {"type": "EffectSe", "m_scene": CONTROLLER if rooms else "StoryScene:StoryScene"}
    if rooms:
        effect.update({"m_bg033": f"{SCENE}/Rooms/BG033:BG033", "m_bg049": f"{SCENE}/Rooms/BG049:StoryItemRoom"})
    return node("Effects", components=[{"type": "AnimController", "controller": "anim/story_effects.json"}, effect])


def story_layer(play=True):
    children = [
        story_cast(),
        {"prefab": "prefabs/story/window.json", "name": "Story"},
        story_effects(play),
        fireworks(),
    ]
    if play:
        children.append(node("Skip", [200, 440], [130, 56], [
            image("art/game/button.svg"),
            button(call("OnScriptSkip"), onDown=[call("OnScriptSkipDown")], onUp=[call("OnScriptSkipUp")])],
            [node("Label", [0, 0], [120, 48], [text(22)])], active=False))
    return node("StoryLayer", size=[540, 960], components=[{"type": "Canvas", "sortOrder": 15}], children=children)


# The story layer's parts as the scene controllers name them: the mask is part of the story window,
# whose animation plays it.
STORY_FIELDS = {
    "m_script": "StoryLayer/Story", "m_scriptMaskBG": "StoryLayer/Story/MaskBG", "m_scriptMask": "StoryLayer/Story/Mask:UiImage",
    "m_chara": [f"{CAST}/Mio:KelScriptChara", f"{CAST}/Akari:CeapChara"],
    "m_scriptBg": [f"{CAST}/Bg{100 + k}" for k in range(len(STORY_PLACES))],
    # 0: the story effects, 1: the fireworks, 2: the entrance's lanterns (started by function 26),
    # 3 and 4: the sauce stall's and the oven's own animations on their backdrops.
    "m_scriptAnim": ["StoryLayer/Effects:AnimController", "StoryLayer/Fireworks:AnimController",
                     f"{CAST}/Bg101:AnimController"] +
                    [f"{CAST}/Bg{100 + [r for _, r in STORY_PLACES].index(room)}/Room:AnimController" for room in ANIMATED_PLACES],
}


def story_scene():
    controller = dict({"type": "StoryScene"}, **STORY_FIELDS)
    return {"nodes": [node("StoryScene", components=[controller]), story_layer(play=False)]}


def story_animations():
    """The animations of the story objects (assets/anim format)."""
    track = style.track
    hop = [track("Body", "positionY", (0, 0), (0.18, 34), (0.4, 0))]
    shiver = [track("Body", "rotation", (0, 0), (0.1, 6), (0.2, -6), (0.3, 4), (0.4, 0))]
    lit = lambda k: f"Lantern{k}/Lit"
    out_ = [track(lit(k), "alpha", (0, 1), (0.4 + 0.35 * k, 1), (0.7 + 0.35 * k, 0)) for k in range(story_art.LANTERNS)]
    in_ = [track(lit(k), "alpha", (0, 0), (0.3 + 0.3 * k, 0), (0.6 + 0.3 * k, 1)) for k in range(story_art.LANTERNS)]
    out_.append(track("Dark", "alpha", (0, 0), (0.4, 0), (2.6, 1)))
    in_.append(track("Dark", "alpha", (0, 1), (0.3, 1), (2.3, 0)))
    bursts = []
    starts = (0.0, 0.6, 1.2)
    for i, start in enumerate(starts):
        name = f"Burst{i}"
        bursts += [track(name, "active", (0, False), (start, True), (start + 1.0, False)),
                   track(name, "scale", (start, 0.2), (start + 0.5, 1.0), (start + 1.0, 1.15)),
                   track(name, "alpha", (start, 1), (start + 0.6, 1), (start + 1.0, 0))]
    return {
        "anim/story_chara.json": style.controller({"Start1": (0.4, hop), "Start2": (0.4, shiver)}),
        "anim/story_entrance.json": style.controller({"Start1": (2.6, out_), "Start2": (2.3, in_)}),
        "anim/story_fireworks.json": with_events(style.controller({"Start": (2.4, bursts)}), "Start",
                                                 [{"time": t, "node": "../Effects", "handler": "BombSe"} for t in starts]),
    }


def with_events(controller, state, events):
    """The controller with `events` (each burst's bang) in its state `state`."""
    for s in controller["layers"][0]["states"]:
        if s["name"] == state:
            s["events"] = events
    return controller


PALETTE = ["#000000", "#ffffff", "#c0392b", "#2471a3", "#1e8449", "#f1c40f", "#e67e22", "#7d3c98"]
TOOLS = ["pen", "colour", "clear", "save", "close", "capture", "pages", "undo", "redo"]


def memo_pad():
    pad = "MemoPad:Memo"
    panel = "MemoPad/Panel"
    # Escape closes the pad as its close button (tool 4) does.
    tools = [node(f"Tool{i}", [-232 + 58 * i, 420], [56, 56], [image(f"art/memo/{name}.svg"),
                                                               button(call("OnButtonPush", i, pad), **({"keys": ["Escape"]} if i == 4 else {}))])
             for i, name in enumerate(TOOLS)]
    pens = [node(f"Pen{i}", [-120 + 120 * i, 0], [100, 100], [image("art/game/slot.svg"), button(call("OnSelectPen", i, pad))],
                 [node("Dot", size=[side, side], components=[image(color="#1b2631", raycast=False)])])
            for i, side in enumerate([10, 30, 50])]
    swatches = [node(f"Swatch{i}", [-165 + 110 * (i % 4), 55 - 110 * (i // 4)], [90, 90],
                     [image(color=colour), button(call("OnSetColor", i, pad))]) for i, colour in enumerate(PALETTE)]
    pages = [node(f"Page{i}", [-192 + 96 * (i % 5), 50 - 100 * (i // 5)], [84, 84],
                  [image("art/game/slot.svg"), button(call("OnSaveFileNo", i, pad))],
                  [node("Label", size=[80, 60], components=[text(30, "#1b2631", content=str(i + 1))])]) for i in range(10)]
    popup = lambda name, size, children: node(name, [0, 60], size, [image("art/game/panel.svg")], children, active=False)
    memo = {
        "type": "Memo", "m_image": f"{panel}/Page", "m_colorImage": f"{panel}/Colour", "m_hintImage": f"{panel}/Hint",
        "m_event": f"{panel}/Page", "m_penImage": f"{panel}/PenPreview/Dot", "m_penSelect": f"{panel}/PenSelect",
        "m_colorSelect": f"{panel}/ColourSelect", "m_fileSelect": f"{panel}/PageSelect", "m_selectBG": f"{panel}/SelectShade",
        "m_colorSelectImage": [f"{panel}/ColourSelect/Swatch{i}" for i in range(len(PALETTE))],
        "m_scene": CONTROLLER, "m_renderCamera": "MemoPad/CaptureCamera", "m_renderSize": [360, 360],
        "m_undoButton": f"{panel}/Tool7", "m_redoButton": f"{panel}/Tool8", "m_alphaText": f"{panel}/Alpha/Label",
        "m_fileButton": [f"{panel}/PageSelect/Page{i}" for i in range(10)], "m_pageText": f"{panel}/PageNumber",
    }
    return node("MemoPad", size=[540, 960], components=[{"type": "Canvas", "sortOrder": 18}, memo,
                                                         {"type": "AnimController", "controller": "anim/memo.json"}], children=[
        node("CaptureCamera", [0, ROOM_Y], components=[{"type": "Camera", "orthographicSize": 270, "renderRoot": f"{SCENE}/Rooms"}],
             active=False),
        node("Panel", active=False, children=[
            node("Shade", size=[2000, 4000], components=[image(color="#120c1cb0")]),
            *tools,
            # The page starts see-through, as the pad's translucency label first says.
            node("Page", [0, 60], [360, 480], [image("art/memo/page.png", color=f"#ffffff{169:02x}"), {"type": "MemoEvent"}]),
            node("PageNumber", [0, 325], [200, 40], [text(24, content="1 / 10")]),
            node("Hint", [0, 60], [360, 480], [image("art/memo/hint.png", raycast=False)], active=False),
            node("Colour", [-200, -260], [64, 64], [image(color="#000000ff", raycast=False)]),
            node("PenPreview", [-110, -260], [64, 64], [image("art/game/slot.svg", raycast=False)],
                 [node("Dot", size=[10, 10], components=[image(color="#1b2631", raycast=False)])]),
            node("Alpha", [110, -260], [220, 64], [image("art/game/button.svg"), button(call("OnAlphaChange", None, pad))],
                 [node("Label", size=[208, 56], components=[text(22)])]),
            node("SelectShade", size=[2000, 4000], components=[image(color="#00000080"), button(call("SelectOff", None, pad), keys=["Escape"], focusable=False)],
                 active=False),
            popup("PenSelect", [420, 180], pens),
            popup("ColourSelect", [460, 260], swatches),
            popup("PageSelect", [500, 240], pages),
        ]),
    ])


def play_scene():
    rooms = [{"prefab": f"prefabs/rooms/bg{no:03d}.json", "active": False} for no in range(1, ROOM_COUNT + 1)]
    controller = {
        "type": "GameMainScene",
        "m_detailWindow": f"{SCENE}/DetailWindow",
        "m_itemList": f"{SCENE}/ItemBar",
        "m_menu": "Menu",
        "m_leftButton": f"{SCENE}/Left", "m_rightButton": f"{SCENE}/Right", "m_backButton": f"{SCENE}/Back",
        "m_changeText": ["StoryLayer/Skip/Label", f"{SCENE}/Top/MenuBtn/Label", f"{SCENE}/Top/MemoBtn/Label",
                         f"{SCENE}/Top/WarpBtn/Label"],
        "m_skipButton": "StoryLayer/Skip",
        "m_memo": "MemoPad:Memo",
        "m_quiz": f"{SCENE}/Rooms",
        "m_clickNgObject": f"{SCENE}/ClickNG",
        "m_infoText": f"{SCENE}/Info/Text",
        "m_card": f"{SCENE}/Top/Card",
        "m_cardNumText": f"{SCENE}/Top/Card/Count",
        "m_answer": "Menu/AnswerBG/Content",
        "m_hintButton": f"{SCENE}/Top/HintBtn",
        "m_warpBG": "Warp",
        "m_warpButtonGroup": ["Warp/Panel/Scroll/Content/Group0"],
        "m_warpContent": "Warp/Panel/Scroll/Content",
        "m_warpScroll": "Warp/Panel/Scroll",
        "m_skipImg": ["StoryLayer/Skip"],
        **STORY_FIELDS,
    }
    game = node(SCENE, size=[540, 960], components=[{"type": "Canvas", "sortOrder": 0}, controller], children=[
        node("Rooms", [0, ROOM_Y], [540, 540], [{"type": "RectMask"}, {"type": "QuizData"}], rooms),
        top_bar(),
        node("Info", [0, -185], [520, 56], [image("art/game/info.svg", raycast=False)],
             [node("Text", [0, 0], [500, 50], [text(22, min_size=18)])]),
        item_bar(),
        node("Left", [-200, -425], [100, 70], [image("art/game/arrow_left.svg"), button(call("OnLRButtonClick", 1), keys=["Left"])]),
        node("Back", [0, -425], [100, 70], [image("art/game/arrow_back.svg"), button(call("OnBackButtonClick"), keys=["Escape"])]),
        node("Right", [200, -425], [100, 70], [image("art/game/arrow_right.svg"), button(call("OnLRButtonClick", 0), keys=["Right"])]),
        detail_window(),
        node("ClickNG", size=[2000, 4000], components=[image(color="#00000000")]),
    ])
    return {"nodes": [game, warp_panel(), memo_pad(), story_layer(), {"prefab": "prefabs/menu.json", "name": "Menu"}]}


def answer_template(number):
    pages = ANSWER_PAGES[number]
    root = f"Answer{number}"
    labels = []
    children = []
    for page in range(pages):
        tabs = []
        for tab in range(3):
            tabs.append(node(f"Tab{tab}", [0, 0], [440, 520], [text(24, "#fdfefe", "UpperLeft", wrap=True)]))
            labels.append(f"Page{page}/Tab{tab}")
        children.append(node(f"Page{page}", children=tabs, active=False))
    return node(root, [0, -60], [440, 520], [{"type": "AnswerSub", "m_textNo": number, "m_drawText": labels}], children)


def write(path, data):
    write_text(path, json.dumps(data, indent=1, ensure_ascii=False) + "\n")


def main():
    write(ROOT / "assets/scenes/GameMainScene.json", play_scene())
    write(ROOT / "assets/scenes/StoryScene.json", story_scene())
    for name, svg in story_art.pictures().items():
        write_text(ROOT / STORY_ART_FOLDER / name, svg + "\n")
    for name, anim in story_animations().items():
        write(ROOT / "assets" / name, anim)
    for number in ANSWER_PAGES:
        write(ROOT / f"assets/prefabs/game/answer{number}.json", answer_template(number))
    if STALE:
        print("out of date: " + ", ".join(STALE))
        sys.exit(1)


if __name__ == "__main__":
    main()
