"""Finished drawings of the rooms of this area (see __init__ for the contract). ROOMS maps a room
number to a function that returns its Room."""

ROOMS = {}
