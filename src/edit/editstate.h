// The editing tools' shared state: one instance for the life of the run,
// with the start values of a new run (EditStateReset puts them back).
#pragma once
#include <cstdint>
#include <string>

enum : int32_t {
    kTestPointLayers = 31,       // the test-point via table: layers 0..30
    kScopeSegment = 56330,       // "Segment"
    kScopeConnection = 56335,    // "Connection"
    kScopeNet = 56340,           // "Net"
    kRuleOptionsAll = 0x00FFFFFF, // the design-rule option word at start
};

struct EditState {
    int32_t snapDistance = 0;      // the routing grid, half of it while the grid is halved
    int16_t pendingLayer = -1;     // -1 none; 0: the next segment stays unrouted
    int16_t lastViaLayer = -1;     // -1 none
    int16_t dialogRunning = 0;     // 1 while a tool runs a dialog from its hook
    // the move tool
    int32_t moveCornerX = 0, moveCornerY = 0; // the remembered corner
    int16_t moveShownCorner = -1;
    int16_t moveRetries = 0;
    int16_t moveStartCorner = 0; // crn1Index as the move was started
    // steering
    int16_t steerDragLayer = 0;
    int16_t steerShownLayer = 0;
    int16_t steerPathShown = 0;
    // vias, test points, widths
    int16_t viaType = 1;                        // the current via type
    int16_t testPointVia[kTestPointLayers] = {}; // per layer, 0 = none
    int16_t rememberedWidth = 0;                // 0: take the goal width
    int32_t rememberedScope = kScopeSegment;
    int16_t viaChoiceCount = 0;
    // the error-marker tool and highlighting
    int16_t lastMarkerShown = 0;   // Next's last marker index
    int16_t highlightShown = 0;
    // the Route view's repaint after an undo that waits for the journal
    // level open meanwhile to close (a UrRepaint, and the stale objects)
    int32_t afterUndoPending = 0;
    bool afterUndoStale = false;
    // design-rule options and test points
    int32_t ruleOptions = kRuleOptionsAll;
    int32_t testPointSetting1 = 0, testPointSetting2 = 0;
    int32_t testPointPitch = 0;
    std::string jumperPrefix;      // empty: "W"
};

extern EditState g_edit;

// The start values (tests).
void EditStateReset();
