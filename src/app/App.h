#pragma once

#include "Options.h"

// Runs the game with the given options; returns the process exit code.
int RunGame(const Options& options);
