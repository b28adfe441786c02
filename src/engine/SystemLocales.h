#pragma once

#include <functional>
#include <string>
#include <vector>

namespace kel {

// The languages a gettext program on this system shows its messages in, most wanted first: the
// entries of LANGUAGE ("sw_KE:sw:de"), then the message locale, the first of LC_ALL, LC_MESSAGES and
// LANG that is set ("sr_RS.UTF-8@latin"). As gettext does, LANGUAGE counts only when the message
// locale is set and is not C or POSIX. `getenv` reads one variable (null when unset).
std::vector<std::string> GettextLocales(const std::function<const char*(const char*)>& getenv);

// A locale name taken apart: "sr_RS.UTF-8@latin" is sr, region RS, modifier latin; "zh-Hant-TW" is
// zh, script Hant, region TW. Case as written, codeset dropped.
struct LocaleName {
    std::string language;
    std::string script;
    std::string region;
    std::string modifier;
};
LocaleName ParseLocaleName(const std::string& name);

} // namespace kel
