// One line of text per error marker, for a person: the marker type by its
// name, the place in mm, the layer by its name, the two objects by their
// names ("U3.7", "via of C2.1-P2.1", "board outline") with their nets, and,
// for clearance types, the found and the required distance in mm. The
// headless check prints these lines and the DRC sweep lists them in the
// activity log. Only the database is read.
#pragma once
#include <cstdint>
#include <string>

#include "db/records.h"

// The marker's line (no line end).
std::string MarkerText(const ErrorMarker& m);
// Appends "Marker N: " and the marker's line to the activity log for every
// marker of the table, then a line with the count.
void MarkerLogList();
