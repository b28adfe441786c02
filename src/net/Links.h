#pragma once

#include <string>

// Opens an address in the system's browser or store. Every address the game opens goes through
// here: only http, https and market links are handed on; anything else is logged and dropped.
// Returns whether the address was opened.
bool OpenSafeLink(const std::string& url);
