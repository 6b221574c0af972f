// The Design view's route-edit tool (the manual and gridless route tools
// outside the Route view): its commands (artToolCommand), the pick of the
// database connection under the mouse-down point (artGrabSomething) and
// the mouse action that hands the piece in hand to move, split, delete or
// tack.
//
// Guarantees: the tool works on the database connections without the
// router's map; "Delete", "&Delete Entire|D", "&Lock Route|L" and "&Tack
// Conn|T" are refused (answer 0, nothing changed) while a sweep run is
// under way; a refused pick leaves the design unchanged and nothing in
// hand.
#pragma once
#include <cstdint>

#include "db/err.h"

enum : ErrCode {
    kErrArtMouseAction = 51023, // the mouse action asked for a command it does not serve
};

// The tool's command handler: 1 handled, 0 not.
int32_t artToolCommand(int32_t command);
// Takes the connection segment nearest the mouse-down point on the active
// layer when nothing is in hand; 1 when a connection is in hand.
int32_t artGrabSomething();
// The mouse action of a command or tool state on the piece in hand.
void artToolDown(int32_t command);
