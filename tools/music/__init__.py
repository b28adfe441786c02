"""The scores of the game's music, one module a track, each with a function song()."""
