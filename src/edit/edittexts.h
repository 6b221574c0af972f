// The editing tools' own texts (the words the user sees) and the labels of
// the commands the tools offer in their menus.
#pragma once
#include <cstdint>

inline constexpr char kTextRoutingBoxNotAvailable[] = "Routing box not available";
inline constexpr char kTextNoConnectionSelected[] = "No connection selected";
inline constexpr char kTextBoardFullyRouted[] = "Board is fully routed";
inline constexpr char kTextNoAvailableVias[] = "No available vias";
inline constexpr char kTextSegmentLocked[] = "Segment is LOCKED, override?";
inline constexpr char kTextManualRerouteOnly[] = "This function applies only to manual re-route mode.";
inline constexpr char kTextNoMoreConnections[] = "No more connections to route";
inline constexpr char kTextNetName[] = "Net \"%s\"  ";
// Why an install of a hand-made path was refused.
inline constexpr char kTextRefusedRules[] = "Not installed: the path breaks the design rules";
inline constexpr char kTextRefusedShove[] = "Not installed: the path cannot be shoved into place";
inline constexpr char kTextRefusedInstall[] = "Not installed: the path cannot be put on the board";

// The menu label of a command the editing tools offer; "" for another.
const char* EditCommandLabel(int32_t command);
// The description of a route tool (the prompt while it is current); ""
// for another.
const char* RouteToolDescription(int32_t tool);
