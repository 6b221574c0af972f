// The placeholders of steps other parts of the shell build (see the
// header); each reports itself to the host with its argument.
#include "shell/placeholders.h"

#include "db/dbheader.h"
#include "db/records.h"
#include "shell/frametimer.h"
#include "shell/shellhost.h"
#include "shell/shellids.h"

void DisplayCommand(int32_t command) {
    Host().Placeholder("DisplayCommand", int32_t(command));
}

void ZoomCommand(int32_t command) {
    Host().Placeholder("ZoomCommand", int32_t(command));
}

void ZoomInit() {
    Host().Placeholder("ZoomInit", 0);
}

void ScrollBoard(int32_t kind, bool) {
    Host().Placeholder("ScrollBoard", int32_t(kind));
}

void RoutingBoxStep(int32_t on) {
    Host().Placeholder("RoutingBoxStep", int32_t(on));
}

void PaintWindowArea() {
    Host().Placeholder("PaintWindowArea", 0);
}

void TrackPathRedraw(int32_t mode) {
    Host().Placeholder("TrackPathRedraw", int32_t(mode));
}

void PaintJournalLevels() {
    Host().Placeholder("PaintJournalLevels", 0);
}

void findCompDialog() {
    Host().Placeholder("findCompDialog", 0);
}

void gotoLayerDialog() {
    Host().Placeholder("gotoLayerDialog", 0);
}

void PreferenceDialog(int32_t command) {
    Host().Placeholder("PreferenceDialog", int32_t(command));
}

void PlaceViewResetDrawState() {
    Host().Placeholder("PlaceViewResetDrawState", 0);
}

void PickedRectToggle() {
    Host().Placeholder("PickedRectToggle", 0);
}

int32_t TableWindowOpen(int32_t table, AppView*) {
    return Host().Placeholder("TableWindowOpen", int32_t(table));
}

int32_t TableCommand(int32_t kind, int32_t) {
    return Host().Placeholder("TableCommand", int32_t(kind));
}

int32_t ErrorMarkersOpen() {
    return Host().Placeholder("ErrorMarkersOpen", 0);
}
