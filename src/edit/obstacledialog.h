// The obstacle edit dialog ("Edit Obstacle") over the obstacles whose
// images the open journal level holds: name, kind, width, layer and net
// attachment, and its "Comp attachment.." button, which ties the
// obstacles to a component or footprint and optionally to one of its
// pins ("Comp/Footprint Attachment").
//
// Guarantees: every refusal rejects the dialog's own level, so the design
// and the selection are as they were, and keeps the dialog open with the
// focus on the field concerned; nothing the obstacle store would refuse
// (a negative width, layer "Connections" with net "any", a 1,001st point)
// is ever stored; OK commits one level into the selection.
#pragma once
#include <cstdint>

#include "db/err.h"

enum : int32_t {
    kFormEditObstacle = 57646, // the dialog's catalogue key ("Edit Obstacle")
    kCtlObsName = 57611,
    kCtlObsWidth = 57621,
    kCtlObsLayer = 57631,
    kCtlObsType = 57602,
    // The columns of the calling table that free a field.
    kObsColumnName = 0,
    kObsColumnWidth = 1,
    kObsColumnKind = 2,
    kObsColumnLayer = 3,
    kObsAttachRename = 20, // second-key type of an obstacle's rename attribute
};

enum : ErrCode {
    kErrObsDialogItem = 57640, // the dialog's first journal item is not an obstacle
    kErrObsDialogKind = 57641, // the type popup gave a kind outside 0..20
};

inline constexpr char kObsLabelName[] = "Obstacle name";
inline constexpr char kObsLabelType[] = "Obstacle Type ";
inline constexpr char kObsLabelWidth[] = "Obstacle width";
inline constexpr char kObsLabelLayer[] = "Obstacle layer";
inline constexpr char kObsLabelNet[] = "Net attachment (\"-\" for none):";
inline constexpr char kObsLabelAttach[] = "Comp attachment..";
inline constexpr char kObsLabelPinNone[] = "None               ";
inline constexpr char kObsLabelPinAttach[] = "Attach to pin      ";
inline constexpr char kObsLabelPinName[] = "Pin name       ";
inline constexpr char kObsLayerConnections[] = "Connections";

// Runs the dialog over the journal's obstacles with the calling table's
// selected columns (bit n = column n); 1 on OK.
int32_t editObstacleDialog(int32_t columns);
