// Vias, test points and width changes of the connection in hand, and the
// two forms they run.
#include "edit/viaedit.h"

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "db/altjournal.h"
#include "db/conns.h"
#include "db/dbheader.h"
#include "db/names.h"
#include "db/nets.h"
#include "db/thru.h"
#include "db/value.h"
#include "edit/editids.h"
#include "edit/edithost.h"
#include "edit/editstate.h"
#include "edit/forms.h"
#include "edit/urtool.h"
#include "router/mzgrid.h"
#include "router/objmap.h"
#include "router/objtable.h"
#include "router/objvalidate.h"
#include "router/rulesvc.h"
#include "router/urstate.h"
#include "shell/shellstate.h"

namespace {

// Both fields go together: grabSomething takes a non-zero objIndex without a search, so one left
// behind would be used for the next connection.
void DropInHand() {
    MzGoal* goal = Goal();
    goal->conn = 0;
    goal->objIndex = 0;
}

// Without a loaded window there is no box to keep to and every corner passes. The box's edges
// count as inside.
bool InRoutingBox(const Crn& c) {
    if (!g_windowLoaded) return true;
    const MzBox& b = g_mzGrid.window;
    return c.x >= b.minX && c.x <= b.maxX && c.y >= b.minY && c.y <= b.maxY;
}

// A via type fits a side: the side is unrouted or the via has a pad there.
bool Fits(int32_t via, int32_t layer) {
    return layer == 0 || PadstackOnLayer(via, layer);
}

bool MapOpen() {
    return g_windowLoaded && ObjTableValid();
}

// The map follows the journal, the changed set is painted, Undo enabled
// and every level committed.
void Install() {
    // The map and the repaint work from the items of the open level, so both come before the pops,
    // which close it.
    if (MapOpen()) {
        MapAltOriginals(1);
        MapAltChanges(0);
    }
    EHost().paintAlt();
    EHost().declare(kCmdUndo, true);
    while (AltDepth() > 0) AltPop(true);
}

// Puts the via on corner k of ConnPath in one journal level and commits it
// when the tool's commit test passes.
int32_t ViaCommit(int32_t k, int32_t via) {
    MzGoal* goal = Goal();
    Conn* path = g_router.connPath;
    AltPush();
    // The via is set in the working path only. The journal gets its own entry next, and when the
    // commit test fails, dropping the level undoes that entry while ConnPath keeps the via until
    // it is read again.
    path->crn[k].via = uint8_t(via);
    AltPut(kRecConn, goal->conn, UrInHandKey(), path);
    if (!urCommitPath()) {
        AltPop(false);
        return 0;
    }
    Install();
    DropInHand();
    return 1;
}

// Corner 0 becomes 1; the last corner becomes the one before it, or
// refuses when it is corner 1.
int32_t EndAdjusted(const Conn* path, int32_t k) {
    // A via needs a segment on either side, so the result lies between 1 and n - 2. With 5
    // corners, 0 becomes 1 and 4 becomes 3. With 2 corners, 0 becomes 1, which is also the last,
    // and the pick is refused and dropped.
    const int32_t n = path->head.count;
    if (k <= 0) k = 1;
    if (k >= n - 1) {
        if (k == 1) {
            EHost().beep();
            DropInHand();
            return kViaCornerRefused;
        }
        k = n - 2;
    }
    return k;
}

std::string ViaName(int32_t v) {
    const ThruCode* t = ThruRef(v);
    const char* name = t ? NameText(t->name) : nullptr;
    return name ? name : "";
}

// Widths are stored in steps of the connection grid: a width of 8 on a grid of 100 is shown as the
// value 800. A grid of 0 or less counts as 1, here and in ParseWidth, so that the two stay
// inverse.
std::string WidthText(int32_t width) {
    return ValueFormat(int32_t(int64_t(width) * (DbHdr().connGrid > 0 ? DbHdr().connGrid : 1)));
}

// The width in width units from the form's text: 1 parsed, 0 refused, -1
// empty.
int32_t ParseWidth(EditForm& form, int32_t* width) {
    const std::string& text = FormField(form, kLabelNewWidth).text;
    if (text.empty()) return -1;
    const int32_t v = ValueParse(text.c_str(), true);
    const int32_t unit = DbHdr().connGrid > 0 ? DbHdr().connGrid : 1;
    // INT_MAX marks text that could not be converted. It is tested before its quotient is used, as
    // the division could turn it into an ordinary looking number.
    if (v == INT_MAX) return 0;
    // The division drops what does not fill a grid step: 1250 on a grid of 100 gives 12. The
    // caller's width is written only when 1 is returned.
    const int32_t w = v / unit;
    if (w < 0 || w > kWidthMax) return 0;
    *width = w;
    return 1;
}

// The scope value serves as the radio's control key too, which is how ChangeWidthOk gets the
// chosen scope back.
void AddScopeRadios(EditForm& form, int32_t scope) {
    FormRadio(form, kLabelSegment, kScopeGroup, scope == kScopeSegment, kScopeSegment);
    FormRadio(form, kLabelConnection, kScopeGroup, scope == kScopeConnection, kScopeConnection);
    FormRadio(form, kLabelNet, kScopeGroup, scope == kScopeNet, kScopeNet);
}

int32_t TrackWidthOk(EditForm* form) {
    int32_t w = 0;
    const int32_t r = ParseWidth(*form, &w);
    // An empty field keeps this form open, while ChangeWidthOk accepts it as no change. The goal
    // is touched only after the text has been converted.
    if (r < 0) return FormRefuse(*form, "", kLabelNewWidth);
    if (r == 0) return FormRefuse(*form, kTextCannotConvertWidth, kLabelNewWidth);
    MzGoal* goal = Goal();
    goal->goalWidth = int16_t(w);
    if (goal->crn1Index == 0) goal->work = 0;
    return kFormAccepted;
}

// Tells an empty width apart from a real one after the form has closed, since both are accepted;
// urChangeWidth then leaves without opening a level.
struct WidthChoice {
    bool empty = false;
};

int32_t ChangeWidthOk(EditForm* form) {
    auto* choice = static_cast<WidthChoice*>(form->context);
    int32_t w = 0;
    const int32_t r = ParseWidth(*form, &w);
    if (r < 0) {
        choice->empty = true;
        return kFormAccepted;
    }
    if (r == 0) return FormRefuse(*form, kTextCannotConvertWidth, kLabelNewWidth);
    g_edit.rememberedWidth = int16_t(w);
    // The form names the chosen radio by its label, so the fields are searched for that label and
    // the scope is taken from the match's control key.
    const std::string set = FormRadioSet(*form, kScopeGroup);
    for (const EditField& f : form->fields)
        if (f.label == set) g_edit.rememberedScope = f.controlKey;
    return kFormAccepted;
}

void WidthAllButLast(Conn* c, int32_t width) {
    // A width belongs to the segment that starts at its corner. Five corners have four segments,
    // so corners 0 to 3 are set and the last one keeps its value.
    for (int32_t k = 0; k + 1 < c->head.count; ++k) c->crn[k].width = uint16_t(width);
}

// The via selection's state while its form runs.
struct ViaChoice {
    int32_t corner = 0;
    std::vector<int32_t> vias; // the listed via types, in entry order
};

int32_t ViaEndDialog(EditForm* form) {
    auto* choice = static_cast<ViaChoice*>(form->context);
    EditField& popup = FormField(*form, kLabelSelectVia);
    const int32_t entry = popup.value;
    // Entries count from 1, with 0 for no choice. The entry must lie within the listed types,
    // since it indexes the names below.
    if (entry < 1 || entry > g_edit.viaChoiceCount || entry > int32_t(popup.entries.size()))
        return FormRefuse(*form, "", kLabelSelectVia);
    const std::string& name = popup.entries[size_t(entry - 1)];
    int32_t via = 0;
    // The popup holds only names, so the name is looked up among the via types again; the first
    // match ends the search.
    for (int32_t v = 1; v <= DbHdr().viaCount && !via; ++v)
        if (ViaName(v) == name) via = v;
    if (!via) ErrReport(kErrViaNoName, entry);
    MzGoal* goal = Goal();
    Conn* path = g_router.connPath;
    path->crn[choice->corner].via = uint8_t(via);
    // Goes into the level that UrViaSelect opened, over the path it put back after the trials. The
    // chosen type also becomes the one UrAddVia places next.
    AltPut(kRecConn, goal->conn, UrInHandKey(), path);
    g_edit.viaType = int16_t(via);
    return kFormAccepted;
}

// These tools commit through the router's install and not through DrcCheckAlt, so UrViaSelect
// lists vias for them without the rule check.
bool UncheckedTool() {
    const int32_t tool = FrontAppWindowOf()->toolState;
    return tool == kToolAutoPath || tool == kToolAutoViaPath || tool == kToolLatchedPath ||
           tool == kToolShoveRoute;
}

} // namespace

// Finds the corner that gets the via, preferring a change of layer beside the picked corner.
// Expects the connection in ConnPath, and beeps itself when it refuses.
int32_t viaCorner() {
    MzGoal* goal = Goal();
    const Conn* path = g_router.connPath;
    const int32_t n = path->head.count;
    int32_t k = EndAdjusted(path, goal->crn1Index);
    if (k == kViaCornerRefused) return k;
    // The same layer on both sides: look one corner back, then one ahead. With layers 1, 2, 2 on
    // corners 0 to 2, corner 2 moves back to 1. With 2, 2, 1, corner 1 moves on to 2. If neither
    // neighbour is a layer change, the pick is dropped.
    if (path->crn[k - 1].layer == path->crn[k].layer) {
        if (k >= 2 && path->crn[k - 2].layer != path->crn[k - 1].layer) {
            --k;
        } else if (k == n - 2 || path->crn[k + 1].layer == path->crn[k].layer) {
            EHost().beep();
            DropInHand();
            return kViaCornerRefused;
        } else {
            ++k;
        }
    }
    // Unlike the refusals above, this one keeps the connection in hand.
    if (!InRoutingBox(path->crn[k])) {
        EHost().beep();
        return kViaCornerRefused;
    }
    return k;
}

int32_t UrAddVia() {
    MzGoal* goal = Goal();
    if (!goal || !goal->conn) ErrReport(kErrAddViaNoConn, 0);
    Conn* path = g_router.connPath;
    if (!ConnGet(goal->conn, path)) return 0;
    const int32_t via = g_edit.viaType;
    if (via < 1 || via > DbHdr().viaCount) return 0;
    const int32_t k = viaCorner();
    // A refusal counts as handled: viaCorner has beeped already, and a 0 would make urCommand go
    // on to ViaFailed.
    if (k == kViaCornerRefused) return 1;
    if (!Fits(via, path->crn[k - 1].layer) || !Fits(via, path->crn[k].layer)) return 0;
    return ViaCommit(k, via);
}

int32_t AddTestPoint() {
    MzGoal* goal = Goal();
    if (!goal || !goal->conn) ErrReport(kErrTestPointNoConn, 0);
    Conn* path = g_router.connPath;
    if (!ConnGet(goal->conn, path)) return 0;
    // The corner first: the segment ending at corner 0 does not exist.
    const int32_t k = EndAdjusted(path, goal->crn1Index);
    if (k == kViaCornerRefused) return 1;
    // The test point goes by the layer of the segment before the corner, and by the active layer
    // when that segment is unrouted. An entry of 0 means that the layer has no test point.
    int32_t layer = path->crn[k - 1].layer;
    if (layer == 0) layer = FrontAppWindowOf()->activeLayer;
    const int32_t tp = layer >= 0 && layer < kTestPointLayers ? g_edit.testPointVia[layer] : 0;
    if (tp == 0) {
        EHost().alert(kTextNoTestPoint);
        return 0;
    }
    if (tp < 1 || tp > DbHdr().viaCount) return 0;
    if (!InRoutingBox(path->crn[k])) {
        EHost().beep();
        return 1;
    }
    if (layer != 0 && !PadstackOnLayer(tp, layer)) return 0;
    return ViaCommit(k, tp);
}

int32_t UrViaSelect() {
    EditHost& host = EHost();
    MzGoal* goal = Goal();
    if (!goal || !goal->conn) ErrReport(kErrViaSelectNoConn, 0);
    Conn* path = g_router.connPath;
    if (!ConnGet(goal->conn, path)) return 0;
    const int32_t k = viaCorner();
    if (k == kViaCornerRefused) return 0;

    EditForm form;
    form.key = kFormViaSelection;
    form.title = kTitleViaSelection;
    EditField& popup = FormPopup(form, kLabelSelectVia, kItemSelectVia);
    ViaChoice choice;
    choice.corner = k;
    form.context = &choice;

    // One level holds the trials, the choice and the router's install, so that a cancel or a
    // failed commit is undone by a single pop.
    AltPush();
    host.drawConn(path, k - 1, k + 1, kDrawHighlight);
    auto three = std::unique_ptr<Conn>(new Conn{});
    three->head = path->head;
    three->head.count = 3;
    // viaCorner keeps k between 1 and n - 2, so the corners before and after it exist.
    for (int32_t i = 0; i < 3; ++i) three->crn[i] = path->crn[k - 1 + i];
    host.showTrackPath(1, three.get());

    const int32_t before = path->crn[k - 1].layer, after = path->crn[k].layer;
    const int32_t present = path->crn[k].via;
    const bool unchecked = g_router.noCheck || !g_windowLoaded || UncheckedTool();
    g_edit.viaChoiceCount = 0;
    auto trial = std::unique_ptr<Conn>(new Conn{});
    for (int32_t v = 1; v <= DbHdr().viaCount; ++v) {
        if (!Fits(v, before) || !Fits(v, after)) continue;
        // The via already on the corner is listed without a check, provided it fits both sides.
        bool listed = v == present;
        if (!listed) {
            // Each trial starts from a fresh copy of the path, so it differs from it in this one
            // via. The check reads the connection from the level, which is why the trial is put
            // there first.
            ConnCopy(trial.get(), path);
            trial->crn[k].via = uint8_t(v);
            AltPut(kRecConn, goal->conn, UrInHandKey(), trial.get());
            listed = unchecked || DrcCheckAlt(0);
        }
        if (!listed) continue;
        choice.vias.push_back(v);
        popup.entries.push_back(ViaName(v));
        ++g_edit.viaChoiceCount;
        if (v == present) popup.value = int32_t(popup.entries.size());
    }
    // When the present via is not in the list, the first entry is preselected.
    if (!popup.value && !popup.entries.empty()) popup.value = 1;
    // The last trial may still stand in the level; the unchanged path replaces it before the form
    // runs.
    AltPut(kRecConn, goal->conn, UrInHandKey(), path);

    if (!host.runForm(&form, &ViaEndDialog)) {
        host.showTrackPath(0, three.get());
        host.paintOriginal();
        AltPop(false);
        return 0;
    }
    host.showTrackPath(0, three.get());
    if (!urCommitPath()) {
        host.paintOriginal();
        AltPop(false);
        host.beep();
        return 0;
    }
    if (MapOpen()) {
        MapAltOriginals(1);
        MapAltChanges(0);
    }
    host.paintAlt();
    AltPop(true);
    // The router's install may have reshaped the connection: a gap that no
    // longer fits its corners is let go.
    auto stored = std::make_unique<Conn>();
    // With 5 corners stored, the last index is 4, so a piece ending at corner 5 is dropped.
    if (!ConnGet(goal->conn, stored.get()) || goal->crn2Index > stored->head.count - 1)
        DropInHand();
    return 1;
}

// Only sets the goal's width, through TrackWidthOk; no connection is changed here.
int32_t trackWidthDialog() {
    EditForm form;
    form.key = kFormTrackWidth;
    form.title = kTitleTrackWidth;
    FormText(form, kLabelNewWidth, WidthText(Goal()->goalWidth), kItemNewWidth);
    AddScopeRadios(form, 0);
    return EHost().runForm(&form, &TrackWidthOk) ? 1 : 0;
}

int32_t urChangeWidth() {
    EditHost& host = EHost();
    MzGoal* goal = Goal();
    if (!goal || !goal->conn) ErrReport(kErrWidthNoConn, 0);
    // The first use starts from the goal's width, later ones from the width accepted last.
    if (g_edit.rememberedWidth == 0) g_edit.rememberedWidth = goal->goalWidth;
    if (g_edit.rememberedScope != kScopeConnection && g_edit.rememberedScope != kScopeNet)
        g_edit.rememberedScope = kScopeSegment;

    EditForm form;
    form.key = kFormTrackWidth;
    form.title = kTitleTrackWidth;
    FormText(form, kLabelNewWidth, WidthText(g_edit.rememberedWidth), kItemNewWidth);
    AddScopeRadios(form, g_edit.rememberedScope);
    WidthChoice choice;
    form.context = &choice;
    if (!host.runForm(&form, &ChangeWidthOk) || choice.empty) return 0;

    // Read after the form, because ChangeWidthOk stores the accepted width there.
    const int32_t width = g_edit.rememberedWidth;
    Conn* path = g_router.connPath;
    if (!ConnGet(goal->conn, path)) return 0;
    AltPush();
    // The store widens the net's largest width with its connections: the
    // net's image in the level lets Undo put that back too.
    if (path->head.net >= 1 && path->head.net <= DbHdr().netCount) {
        Net net{};
        AltSave(kRecNet, path->head.net, &net);
        AltPut(kRecNet, path->head.net, 0, &net);
    }
    if (g_edit.rememberedScope == kScopeNet) {
        // Covers the connection in hand as well, as it belongs to the net. Each one is stored
        // under its own map object, or under 0 when no window is loaded.
        auto c = std::unique_ptr<Conn>(new Conn{});
        for (int32_t n = NetConnFirst(path->head.net); n; n = NetConnNext(n)) {
            AltSave(kRecConn, n, c.get());
            WidthAllButLast(c.get(), width);
            AltPut(kRecConn, n, uint16_t(g_windowLoaded ? ObjFindConn(n) : 0), c.get());
        }
    } else {
        if (g_edit.rememberedScope == kScopeConnection)
            WidthAllButLast(path, width);
        else if (goal->crn1Index >= 0 && goal->crn1Index < path->head.count - 1)
            path->crn[goal->crn1Index].width = uint16_t(width);
        AltPut(kRecConn, goal->conn, UrInHandKey(), path);
    }
    if (FrontAppWindowOf()->kind == kKindRoute) {
        // The check runs only with a loaded window and checking switched on. Its errors don't
        // forbid the change: the user may keep it, and declining drops the whole level, net image
        // included.
        if (g_windowLoaded && !g_router.noCheck && !DrcCheckAlt(0) && !host.confirm(kTextWidthErrors)) {
            AltPop(false);
            return 0;
        }
        if (MapOpen()) {
            MapAltOriginals(1);
            MapAltChanges(0);
        }
    }
    host.paintAltLast();
    // Sent while the level is still open, because receivers such as urAfterUndo read its items to
    // decide on their repaint. The pops come last.
    host.broadcast(kCmdDataChanged);
    host.paintAlt();
    host.declare(kCmdUndo, true);
    while (AltDepth() > 0) AltPop(true);
    return 1;
}
