#pragma once

#include "engine/Reflection.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The rows of the room tables as the templates carry them (written by tools/house_rules.py). Each
// reader checks its numbers: a flag, item, sound or room that the game does not have fails the
// template's load with the room's node path in the message.

// Every `set` flag set and no `unset` flag set; empty lists always hold.
struct FlagCondition {
    std::vector<int> set;
    std::vector<int> unset;
    bool Holds() const;
};

// A hotspot (or several) leading to a room, per night: 0 does nothing; blocked while every flag of
// the night's list is set (an empty list never blocks); `needs` is the placed ball the way needs,
// `info` the text it shows while the ball is missing.
struct NavRow {
    std::vector<int> spots;
    std::vector<int> to;
    std::vector<std::vector<int>> blocked;
    int needs = -1;
    int info = 0;
};

// An item placed on a hotspot, with its use-item sequence.
struct UseRow {
    std::vector<int> spots;
    int item = 0;
    std::string trigger;
    int flag = -1;
    int reset = 0;
    int sound = -1;
    std::vector<int> closed;
    std::vector<int> needs;
    int half = 0;
    std::vector<int> resetAtTap;
    bool clearSound = false;
};

// The info text for a tap without the right item, while one of `missing` is not set (always when
// the list is empty).
struct RefuseRow {
    std::vector<int> spots;
    int info = 0;
    std::vector<int> missing;
};

// A lucky card lying in a room: taken by a tap once every `after` flag is set, while `flag` is not.
struct CardRow {
    std::vector<int> spots;
    int flag = -1;
    kel::SceneNode* node = nullptr;
    std::vector<int> after;
    int half = 0;
};

// Objects that follow the sauce stall's bird on the second night: node i shows only while the bird
// sits at position i + offset.
struct BirdRow {
    std::vector<kel::SceneNode*> nodes;
    int offset = 0;
};

// A display rule of StartDraw.
struct ShowRow {
    enum Mode { SHOWN, DRAWN, HIDDEN, ALPHA0 };
    kel::SceneNode* node = nullptr;
    Mode mode = SHOWN;
    FlagCondition when;
    int half = 0;
};

// An animation trigger fired right after the room became visible; "bool:NAME" sets the bool
// parameter NAME instead, which the room's draw clears again.
struct EnterRow {
    std::string trigger;
    FlagCondition when;
    bool IsBool() const { return trigger.rfind("bool:", 0) == 0; }
    std::string_view BoolName() const { return std::string_view(trigger).substr(5); }
};

// An item that starts a story on a hotspot, until the story's flag is set.
struct StoryRow {
    std::vector<int> spots;
    std::vector<int> needs;
    int item = 0;
    int reset = 0;
    int story = 0;
    int done = -1;
    int info = 0;
    int half = 0;
};

// One night's row of a drawer: its lock room (0: none), the flags of its opening and of its content
// taken, the content (an item, or 0 for a card) and the lock flag that opens it by itself.
struct DrawerRow {
    int lock = 0;
    int open = -1;
    int item = -1;
    int content = 0;
    int armed = -1;
};

struct DrawerRows {
    std::optional<DrawerRow> first;
    std::optional<DrawerRow> second;
};

namespace house {

bool SecondNight();
// Whether a row limited to a night (1 first, 2 second, 0 both) applies now.
bool InHalf(int half);
// Every flag of a non-empty list set.
bool AllSet(const std::vector<int>& flags);
bool Contains(const std::vector<int>& spots, int no);

} // namespace house

bool ReadValue(const nlohmann::json& value, FlagCondition& out, const kel::BindContext& ctx, std::string& error);
bool ReadValue(const nlohmann::json& value, NavRow& out, const kel::BindContext& ctx, std::string& error);
bool ReadValue(const nlohmann::json& value, UseRow& out, const kel::BindContext& ctx, std::string& error);
bool ReadValue(const nlohmann::json& value, RefuseRow& out, const kel::BindContext& ctx, std::string& error);
bool ReadValue(const nlohmann::json& value, CardRow& out, const kel::BindContext& ctx, std::string& error);
bool ReadValue(const nlohmann::json& value, BirdRow& out, const kel::BindContext& ctx, std::string& error);
bool ReadValue(const nlohmann::json& value, ShowRow& out, const kel::BindContext& ctx, std::string& error);
bool ReadValue(const nlohmann::json& value, EnterRow& out, const kel::BindContext& ctx, std::string& error);
bool ReadValue(const nlohmann::json& value, StoryRow& out, const kel::BindContext& ctx, std::string& error);
bool ReadValue(const nlohmann::json& value, DrawerRow& out, const kel::BindContext& ctx, std::string& error);
bool ReadValue(const nlohmann::json& value, DrawerRows& out, const kel::BindContext& ctx, std::string& error);

// Checks of single numbers, shared with the room classes' own fields.
namespace house {
bool CheckFlag(int flag, std::string& error);
bool CheckFlags(const std::vector<int>& flags, std::string& error);
bool CheckItem(int item, std::string& error);
bool CheckRoom(int room, std::string& error);
} // namespace house
