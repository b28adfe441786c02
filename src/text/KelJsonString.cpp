/*
 * Copies one language column of a loaded table into a list of id and text pairs, which lookups
 * then scan in order. IsInit has to be polled until it returns true; before that, lookups give an
 * empty string.
 */
#include "KelJsonString.h"

#include "KelLanguage.h"

KelJsonString::KelJsonString(const std::string& assetKey, KelJsonStringIndexCheck filter)
    : KelJsonFile(assetKey), m_func(std::move(filter)) {}

bool KelJsonString::IsInit() {
    if (m_initEnd) {
        return true;
    }
    if (!IsReadEnd()) {
        return false;
    }
    // Set before the table is examined, so a failed load also counts as initialised and is not
    // tried again.
    m_initEnd = true;
    const auto ids = GetIdArray();
    const auto texts = GetTextColumn(KelLanguage::GetLanguageName());
    if (!ids || !texts) {
        return true;
    }
    for (std::size_t i = 0; i < ids->size(); ++i) {
        if (m_func && m_func(*ids, *texts, i)) {
            continue;
        }
        m_stringData.push_back({(*ids)[i], (*texts)[i]});
    }
    return true;
}

std::string KelJsonString::GetStringData(const std::string& id) const {
    for (const StringData& entry : m_stringData) {
        if (entry.id == id) {
            return entry.data;
        }
    }
    return {};
}
