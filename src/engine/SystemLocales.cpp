/*
 * Builds the ordered list of locales to try for messages, and takes locale names apart.
 * GettextLocales finds the message locale, has ParseLocaleName isolate its language to rule out C
 * and POSIX, and puts the LANGUAGE entries ahead of it. Nothing is kept between calls.
 */
#include "SystemLocales.h"

#include <cctype>

namespace kel {

namespace {

// An empty variable counts as unset, so an empty LC_ALL falls through to LC_MESSAGES.
const char* SetOrNull(const std::function<const char*(const char*)>& getenv, const char* name) {
    const char* value = getenv(name);
    return value && *value ? value : nullptr;
}

bool IsLetters(const std::string& text) {
    for (const char c : text) {
        if (!std::isalpha(static_cast<unsigned char>(c))) {
            return false;
        }
    }
    return !text.empty();
}

} // namespace

std::vector<std::string> GettextLocales(const std::function<const char*(const char*)>& getenv) {
    const char* messages = SetOrNull(getenv, "LC_ALL");
    messages = messages ? messages : SetOrNull(getenv, "LC_MESSAGES");
    messages = messages ? messages : SetOrNull(getenv, "LANG");
    std::vector<std::string> locales;
    if (!messages) {
        return locales;
    }
    const std::string locale = messages;
    // The codeset is dropped in parsing, so "C.UTF-8" is caught below as well.
    const std::string language = ParseLocaleName(locale).language;
    if (language == "C" || language == "POSIX") {
        return locales;
    }
    if (const char* list = SetOrNull(getenv, "LANGUAGE")) {
        const std::string entries = list;
        for (std::size_t from = 0; from <= entries.size();) {
            // The last entry runs to the end. "sw::de" gives sw and de: the empty entry at 3 is
            // skipped, and from ends at 7, past the size of 6.
            const std::size_t colon = std::min(entries.find(':', from), entries.size());
            if (colon > from) {
                locales.push_back(entries.substr(from, colon - from));
            }
            from = colon + 1;
        }
    }
    locales.push_back(locale);
    return locales;
}

LocaleName ParseLocaleName(const std::string& name) {
    LocaleName out;
    std::string rest = name;
    if (const std::size_t at = rest.find('@'); at != std::string::npos) {
        out.modifier = rest.substr(at + 1);
        rest.erase(at);
    }
    if (const std::size_t dot = rest.find('.'); dot != std::string::npos) {
        rest.erase(dot);
    }
    std::size_t from = 0;
    // After the language, four letters are a script and the first other tag is the region;
    // "ca-ES-valencia" keeps ES and drops the rest.
    for (int part = 0; from <= rest.size(); ++part) {
        const std::size_t end = std::min(rest.find_first_of("_-", from), rest.size());
        const std::string tag = rest.substr(from, end - from);
        if (part == 0) {
            out.language = tag;
        } else if (tag.size() == 4 && IsLetters(tag)) {
            out.script = tag;
        } else if (out.region.empty() && !tag.empty()) {
            out.region = tag;
        }
        from = end + 1;
    }
    return out;
}

} // namespace kel
