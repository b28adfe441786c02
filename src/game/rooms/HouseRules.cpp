/*
 * Turns the JSON rows of the room tables into row structs and answers the flag questions that
 * rooms ask about them. Each reader is one short-circuit chain: it confirms an object, reads its
 * keys through Key, then range-checks the numbers where the row has checks. The first failure
 * leaves its message in `error` and returns false, so `out` may then be half filled. Nested rows
 * go through the same ReadValue overloads. The flag helpers read GlobalData at each call and cache
 * nothing, so an answer changes as soon as a flag does.
 */
#include "HouseRules.h"

#include "game/ItemId.h"

#include "frame/GlobalData.h"
#include "house/FlagId.h"
#include "frame/SoundDefine.h"

#include "engine/SceneNode.h" // complete, so that clang can see a node is not a component

#include <nlohmann/json.hpp>

#include <algorithm>

using nlohmann::json;

namespace house {

// The night is not stored on its own: it is the second one exactly while FLAG_ID_CLEAR is set.
bool SecondNight() { return GlobalData::IsFlag(FLAG_ID_CLEAR); }

// With FLAG_ID_CLEAR set the comparison is against 2, so half 2 applies, half 1 does not and half
// 0 still does. Any other number never applies, and the row readers do not range-check it.
bool InHalf(int half) { return half == 0 || half == (SecondNight() ? 2 : 1); }

// An empty list gives false here, although all_of alone would give true. FlagCondition::Holds
// takes the opposite view, so the two cannot be swapped.
bool AllSet(const std::vector<int>& flags) {
    return !flags.empty() && std::all_of(flags.begin(), flags.end(), [](int f) { return GlobalData::IsFlag(f); });
}

bool Contains(const std::vector<int>& spots, int no) { return std::find(spots.begin(), spots.end(), no) != spots.end(); }

// For a single optional flag: FLAG_ID_NON passes as "no flag", while FLAG_MAX is already out of
// range.
bool CheckFlag(int flag, std::string& error) {
    if (flag < FLAG_ID_NON || flag >= FLAG_MAX) {
        error = "no flag " + std::to_string(flag);
        return false;
    }
    return true;
}

// List entries must be real flags, so the lower bound is 0 rather than FLAG_ID_NON; a list says
// "none" by being empty. The message names the first bad entry.
bool CheckFlags(const std::vector<int>& flags, std::string& error) {
    for (const int flag : flags) {
        if (flag < 0 || flag >= FLAG_MAX) {
            error = "no flag " + std::to_string(flag);
            return false;
        }
    }
    return true;
}

// Both ends are inclusive: ITEM_ID_NON stands for no item, and ITEM_ID_CARD is the highest number
// accepted.
bool CheckItem(int item, std::string& error) {
    if (item < ITEM_ID_NON || item > ITEM_ID_CARD) {
        error = "no item " + std::to_string(item);
        return false;
    }
    return true;
}

// Only negatives are refused, and 0 passes as "no room". The upper limit depends on how many rooms
// the house has, which is not known while a row is read; LockRoom::CheckHouse, for example,
// compares its return room with RoomCount later.
bool CheckRoom(int room, std::string& error) {
    if (room < 0) {
        error = "no room " + std::to_string(room);
        return false;
    }
    return true;
}

} // namespace house

namespace {

// Reads `key` of a row object into `out` when it is there; a missing key keeps the default.
template <class T> bool Key(const json& row, const char* key, T& out, const kel::BindContext& ctx, std::string& error) {
    // A JSON null counts as a missing key, so `out` keeps the default from the struct and the read
    // succeeds.
    const auto found = row.find(key);
    if (found == row.end() || found->is_null()) {
        return true;
    }
    if (!ReadValue(*found, out, ctx, error)) {
        // Each level puts its key in front, so a bad list inside a condition reads "when: set:
        // ...". Range checks run outside Key in the same reader, so their message, such as "no
        // flag 9999", carries only the keys of enclosing rows.
        error = std::string(key) + ": " + error;
        return false;
    }
    return true;
}

bool ExpectObject(const json& value, std::string& error) {
    if (!value.is_object()) {
        error = "expected a row object";
        return false;
    }
    return true;
}

// Returns false in every case, so that a check can end with `|| Fail(...)` and set its message
// within one expression.
bool Fail(std::string& error, const std::string& what) {
    error = what;
    return false;
}

// GLOBAL_SE_NON_NO is accepted as "no sound"; GLOBAL_SE_COUNT is one past the last valid number.
bool CheckSound(int sound, std::string& error) {
    return (sound >= GLOBAL_SE_NON_NO && sound < GLOBAL_SE_COUNT) || Fail(error, "no sound " + std::to_string(sound));
}

// all_of stops at the first bad room, so `error` describes that one. An empty list passes.
bool CheckRooms(const std::vector<int>& rooms, std::string& error) {
    return std::all_of(rooms.begin(), rooms.end(), [&](int r) { return house::CheckRoom(r, error); });
}

} // namespace

// With set {3} and unset {5} this is true only while flag 3 is on and flag 5 is off.
bool FlagCondition::Holds() const {
    return std::all_of(set.begin(), set.end(), [](int f) { return GlobalData::IsFlag(f); }) &&
           std::none_of(unset.begin(), unset.end(), [](int f) { return GlobalData::IsFlag(f); });
}

// The flag lists are checked here, so a row that holds a condition needs no check of its own for
// them.
bool ReadValue(const json& value, FlagCondition& out, const kel::BindContext& ctx, std::string& error) {
    return ExpectObject(value, error) && Key(value, "set", out.set, ctx, error) &&
           Key(value, "unset", out.unset, ctx, error) && house::CheckFlags(out.set, error) &&
           house::CheckFlags(out.unset, error);
}

bool ReadValue(const json& value, NavRow& out, const kel::BindContext& ctx, std::string& error) {
    if (!ExpectObject(value, error) || !Key(value, "spots", out.spots, ctx, error) ||
        !Key(value, "to", out.to, ctx, error) || !Key(value, "blocked", out.blocked, ctx, error) ||
        !Key(value, "needs", out.needs, ctx, error)) {
        return false;
    }
    // Both lists must have exactly two entries, index 0 for the first night and 1 for the second.
    // The defaults are empty, so a row without "to" or "blocked" fails here. This test has to come
    // before the lines below, which index blocked[0] and blocked[1] directly.
    if (out.to.size() != 2 || out.blocked.size() != 2) {
        return Fail(error, "a way needs a target and a blocking list for each night");
    }
    return CheckRooms(out.to, error) && house::CheckFlags(out.blocked[0], error) &&
           house::CheckFlags(out.blocked[1], error) && house::CheckFlag(out.needs, error);
}

// All keys are read before any number is checked. Keys left out keep defaults that mean "nothing":
// reset 0 passes CheckRoom, and `closed`, `needs` and `resetAtTap` may be empty.
bool ReadValue(const json& value, UseRow& out, const kel::BindContext& ctx, std::string& error) {
    return ExpectObject(value, error) && Key(value, "spots", out.spots, ctx, error) &&
           Key(value, "item", out.item, ctx, error) && Key(value, "trigger", out.trigger, ctx, error) &&
           Key(value, "flag", out.flag, ctx, error) && Key(value, "reset", out.reset, ctx, error) &&
           Key(value, "sound", out.sound, ctx, error) && Key(value, "closed", out.closed, ctx, error) &&
           Key(value, "needs", out.needs, ctx, error) && Key(value, "half", out.half, ctx, error) &&
           Key(value, "resetAtTap", out.resetAtTap, ctx, error) && Key(value, "clearSound", out.clearSound, ctx, error) &&
           house::CheckItem(out.item, error) && house::CheckFlag(out.flag, error) &&
           house::CheckRoom(out.reset, error) && CheckSound(out.sound, error) && house::CheckFlags(out.closed, error) &&
           house::CheckFlags(out.needs, error) && CheckRooms(out.resetAtTap, error);
}

// Only the flags are range-checked; `info` is taken as it comes.
bool ReadValue(const json& value, RefuseRow& out, const kel::BindContext& ctx, std::string& error) {
    return ExpectObject(value, error) && Key(value, "spots", out.spots, ctx, error) &&
           Key(value, "info", out.info, ctx, error) && Key(value, "missing", out.missing, ctx, error) &&
           house::CheckFlags(out.missing, error);
}

// `node` has no usable default, so a row that leaves it out or resolves to null is refused. The
// other keys may be missing.
bool ReadValue(const json& value, CardRow& out, const kel::BindContext& ctx, std::string& error) {
    return ExpectObject(value, error) && Key(value, "spots", out.spots, ctx, error) &&
           Key(value, "flag", out.flag, ctx, error) && Key(value, "node", out.node, ctx, error) &&
           Key(value, "after", out.after, ctx, error) && Key(value, "half", out.half, ctx, error) &&
           house::CheckFlag(out.flag, error) && house::CheckFlags(out.after, error) &&
           (out.node || Fail(error, "a card needs its object"));
}

// One null node fails the whole row, because a node's index is its position: dropping an entry
// would shift the ones after it. An empty list passes.
bool ReadValue(const json& value, BirdRow& out, const kel::BindContext& ctx, std::string& error) {
    return ExpectObject(value, error) && Key(value, "nodes", out.nodes, ctx, error) &&
           Key(value, "offset", out.offset, ctx, error) &&
           (std::all_of(out.nodes.begin(), out.nodes.end(), [](const kel::SceneNode* n) { return n != nullptr; }) ||
            Fail(error, "a bird row needs every object"));
}

bool ReadValue(const json& value, ShowRow& out, const kel::BindContext& ctx, std::string& error) {
    // A row without "mode" becomes SHOWN through this default, which goes through the same table
    // as a written mode.
    std::string mode = "shown";
    if (!ExpectObject(value, error) || !Key(value, "node", out.node, ctx, error) ||
        !Key(value, "mode", mode, ctx, error) || !Key(value, "when", out.when, ctx, error) ||
        !Key(value, "half", out.half, ctx, error)) {
        return false;
    }
    static const std::pair<const char*, ShowRow::Mode> kModes[] = {
        {"shown", ShowRow::SHOWN}, {"drawn", ShowRow::DRAWN}, {"hidden", ShowRow::HIDDEN}, {"alpha0", ShowRow::ALPHA0}};
    // The name must match exactly, including case. The node is tested only after a match, so a row
    // with both faults reports the unknown mode.
    for (const auto& [name, kind] : kModes) {
        if (mode == name) {
            out.mode = kind;
            return out.node || Fail(error, "a display rule needs its object");
        }
    }
    return Fail(error, "no display mode \"" + mode + "\"");
}

// The trigger text is accepted as it is, with or without the "bool:" prefix; only the flags inside
// `when` are checked, by the FlagCondition reader.
bool ReadValue(const json& value, EnterRow& out, const kel::BindContext& ctx, std::string& error) {
    return ExpectObject(value, error) && Key(value, "trigger", out.trigger, ctx, error) &&
           Key(value, "when", out.when, ctx, error);
}

// Items, rooms and flags are checked, but `story`, `info` and `half` are stored as read.
bool ReadValue(const json& value, StoryRow& out, const kel::BindContext& ctx, std::string& error) {
    return ExpectObject(value, error) && Key(value, "spots", out.spots, ctx, error) &&
           Key(value, "needs", out.needs, ctx, error) && Key(value, "item", out.item, ctx, error) &&
           Key(value, "reset", out.reset, ctx, error) && Key(value, "story", out.story, ctx, error) &&
           Key(value, "done", out.done, ctx, error) && Key(value, "info", out.info, ctx, error) &&
           Key(value, "half", out.half, ctx, error) && house::CheckFlags(out.needs, error) &&
           house::CheckItem(out.item, error) && house::CheckRoom(out.reset, error) && house::CheckFlag(out.done, error);
}

// `open`, `item` and `armed` are flags, while the item number is in `content`; the checks follow
// that split.
bool ReadValue(const json& value, DrawerRow& out, const kel::BindContext& ctx, std::string& error) {
    return ExpectObject(value, error) && Key(value, "lock", out.lock, ctx, error) &&
           Key(value, "open", out.open, ctx, error) && Key(value, "item", out.item, ctx, error) &&
           Key(value, "content", out.content, ctx, error) && Key(value, "armed", out.armed, ctx, error) &&
           house::CheckRoom(out.lock, error) && house::CheckFlag(out.open, error) && house::CheckFlag(out.item, error) &&
           house::CheckItem(out.content, error) && house::CheckFlag(out.armed, error);
}

bool ReadValue(const json& value, DrawerRows& out, const kel::BindContext& ctx, std::string& error) {
    if (!ExpectObject(value, error)) {
        return false;
    }
    // Pairs each key with the optional it fills, so both nights share one path. A missing or null
    // key leaves its optional untouched, which is empty in a fresh DrawerRows.
    for (const auto& [key, row] : {std::pair{"first", &out.first}, std::pair{"second", &out.second}}) {
        const auto found = value.find(key);
        if (found == value.end() || found->is_null()) {
            continue;
        }
        // The optional must hold a default row before `**row` may be dereferenced, and those
        // defaults serve the keys the object leaves out. An empty object therefore still gives a
        // present row.
        row->emplace();
        if (!ReadValue(*found, **row, ctx, error)) {
            error = std::string(key) + ": " + error;
            return false;
        }
    }
    return true;
}
