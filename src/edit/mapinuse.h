// Whether the hand-routing tools work with the router's map: only the Route
// view routes against the maze and its object map. The Design view edits the
// database connections without them, so there the tools ask for no
// map-object index, keep no maze-extent bound and run no rule check, even
// while the maze stays allocated from an earlier Route view.
#pragma once

// 1 when the front window is the Route view and the maze is active.
bool MapInUse();
