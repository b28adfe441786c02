#pragma once

#include <algorithm>
#include <cstdint>
#include <map>

namespace kel {

// The game's finger ids for the touches a system reports under ids of its own: each new touch takes
// the lowest id not in use, as a phone numbers its touches, and gives it back when it is lifted.
class FingerIds {
public:
    static constexpr int NONE = -100;

    // The finger id of touch `systemId`; a touch not yet known gets one only when `press`, else
    // NONE, which is no pointer's id (the mouse's buttons are -1 to -3).
    int Of(std::int64_t systemId, bool press) {
        if (const auto it = m_ids.find(systemId); it != m_ids.end()) {
            return it->second;
        }
        if (!press) {
            return NONE;
        }
        int id = 0;
        while (std::any_of(m_ids.begin(), m_ids.end(), [&](const auto& each) { return each.second == id; })) {
            ++id;
        }
        m_ids.emplace(systemId, id);
        return id;
    }
    void Lift(std::int64_t systemId) { m_ids.erase(systemId); }

private:
    std::map<std::int64_t, int> m_ids;
};

} // namespace kel
