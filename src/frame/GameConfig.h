#pragma once

// Reads the game's settings from config.json in the assets (store and social addresses and the
// like); a missing or broken file leaves the defaults and is logged.
void LoadGameConfig();
