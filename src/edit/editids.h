// The commands, tool states and internal error codes of the editing tools
// (beside the dispatch's own in shell/shellids.h).
#pragma once
#include <cstdint>

#include "db/err.h"
#include "shell/shellids.h"

enum : int32_t {
    kCmdInsert = 30206,
    kCmdDelete = 30208,
    kCmdSegment = 30234,
    kCmdBoardAutoDfm = 30244,
    kCmdBoardSpaceCheck = 30246,
    kCmdInsertVia = 30252,
    kCmdLockRoute = 30256,
    kCmdChangeWidth = 30258,
    kCmdDeleteEntire = 30260,
    kCmdTackConn = 30264,
    kCmdChangeVia = 30266,
    kCmdFinishRoute = 30268,
    kCmdBatchRoute = 30278,
    kCmdResumeRouting = 30280,
    kCmdExchangeEnds = 30282,
    kCmdBoardDesignCheck = 30286,
    kCmdBoardAutoCde = 30288,
    kCmdAddTestPoint = 30296,
    kCmdGenerateTestPoints = 30298,
    kCmdNext = 30328,
    kCmdMincon = 30368,
    kCmdMirror = 30220,
    kCmdRotate = 30224,
    kCmdFinishNext = 30928,
    kCmdAutoCheck = 30178,   // the Design view's further "Auto" rows
    kCmdAutoClean = 30180,
    kCmdAlternateLevel = 30250, // "Alternate &Level"
};

enum : int32_t {
    kWindowRouterClosed = 0x2, // AppWindow flag: the view's router is closed
    kHdrAllViaTypes = 0x8,     // header flag: offer the via-type dialog
    kObjKindConn = 11,         // ObjRef kind of a connection
    kCursorInBox = 2,          // the routing tool's cursor inside the routing box
    kCursorTracking = 3,       // a tool tracks the pointer
    kCursorOutsideMaze = 4,    // tracking with the pointer outside the maze extent
};

enum : ErrCode {
    kErrToolDownCommand = 53023, // urToolDown with a command it does not serve
    kErrConnIndex = 53038,       // the connection in hand out of range
    kErrCommitTool = 56307,      // urCommitPath with another tool
    kErrLockNoConn = 56312,      // the lock with no connection in hand
};
