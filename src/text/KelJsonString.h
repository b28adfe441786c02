#pragma once

#include "KelJsonFile.h"

#include <functional>
#include <string>
#include <vector>

// Decides whether a row is left out: (ids, texts, row index) → true to skip it.
using KelJsonStringIndexCheck =
    std::function<bool(const std::vector<std::string>&, const std::vector<std::string>&, std::size_t)>;

// A string table whose texts of the current language are looked up by id. The list is built on the
// first IsInit after the table has loaded and keeps that language.
class KelJsonString : public KelJsonFile {
public:
    struct StringData {
        std::string id;
        std::string data;
    };

    KelJsonString(const std::string& assetKey, KelJsonStringIndexCheck filter = {});

    bool IsInit();
    std::string GetStringData(const std::string& id) const;

private:
    std::vector<StringData> m_stringData;
    bool m_initEnd = false;
    KelJsonStringIndexCheck m_func;
};
