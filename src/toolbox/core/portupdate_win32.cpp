// Port-level update regions and immediate updates.
#include "toolbox/core/portupdate_win32.h"

#include "toolbox/core/eventconvert.h"
#include "toolbox/core/eventwait.h"
#include "toolbox/core/osinput_win32.h"

namespace {
constexpr int32_t kRegionUnion = 2;

// Overwrites out with the pending update; the union of a region with itself serves as a plain
// copy. The origin is then added, so rows 0 to 10 with origin.v 50 come out as 50 to 60, and the
// record's own region is not moved.
void ToPortCoordinates(NativeWindowRecord* record, RegionRecord* out) {
    if (record->pendingUpdate)
        CombineRegions(out, record->pendingUpdate, record->pendingUpdate, kRegionUnion);
    else
        SetRegionEmpty(out);
    OffsetRegion(out, record->state.origin.h, record->state.origin.v);
}
} // namespace

// A null port gives a null record, which the functions below that read record fields test for
// first.
NativeWindowRecord* NativeRecordOfPort(PortRecord* port) {
    return port ? static_cast<NativeWindowRecord*>(port->nativeWindow) : nullptr;
}

void InvalidateNativeRegion(NativeWindowRecord* record, const RegionRecord* region) {
    AddToPendingUpdate(record, region);
}

void InvalidatePortRect(PortRecord* port, const Rect32* rect) {
    InvalidateNativeRect(NativeRecordOfPort(port), rect);
}

void ValidatePortRegion(PortRecord* port, const RegionRecord* region) {
    RemoveFromPendingUpdate(NativeRecordOfPort(port), region);
}

void ValidatePort(PortRecord* port) {
    NativeWindowRecord* record = NativeRecordOfPort(port);
    if (!record) return;
    // The pending area is held in two places, the record's region and the system's own update area
    // for the window. Clearing just one would leave the other to ask for a redraw.
    if (record->pendingUpdate) SetRegionEmpty(record->pendingUpdate);
    if (HWND window = NativeWindowOf(record)) ValidateOwnArea(window);
}

void PortUpdateRegionLocal(PortRecord* port, RegionRecord* out) {
    NativeWindowRecord* record = NativeRecordOfPort(port);
    if (!record) return SetRegionEmpty(out);
    // Collecting first brings the record up to date with the window, so the answer includes damage
    // not yet noted there.
    CollectUpdateRegionOf(NativeWindowOf(record));
    ToPortCoordinates(record, out);
}

void PortPendingUpdateLocal(PortRecord* port, RegionRecord* out) {
    NativeWindowRecord* record = NativeRecordOfPort(port);
    if (!record) return SetRegionEmpty(out);
    // No collecting here: this reports just what the record already holds, without changing it.
    ToPortCoordinates(record, out);
}

void ResizePort(PortRecord* port, int32_t width, int32_t height) {
    SizeNativeWindow(NativeRecordOfPort(port), width, height, false);
}

// Draws at once by sending an update event straight to the application's receiver instead of
// waiting for the event loop; with nothing pending after the collection no event is made.
void UpdatePortNow(PortRecord* port) {
    NativeWindowRecord* record = NativeRecordOfPort(port);
    if (!record) return;
    CollectUpdateRegionOf(NativeWindowOf(record));
    if (!record->pendingUpdate || IsRegionEmpty(record->pendingUpdate)) return;
    EventObject event = nullptr;
    if (EventObjectNew(kEventClassWindow, kWindowUpdateKind, 0, 1, &event) != kEventResultOk)
        return;
    // The parameter's value is the pointer itself, so the call gets the address of a variable that
    // holds it.
    void* window = record;
    EventParamSet(event, kEventParamDirectObject, kReceiverWindow, sizeof(window), &window);
    int32_t result = SendEventObjectCounted(event, ApplicationEventReceiver());
    // An update nobody takes would stay pending for ever.
    if (result == kEventNotHandled && record->pendingUpdate) SetRegionEmpty(record->pendingUpdate);
    EventObjectRelease(event);
}

// Delivers waiting update and activation events one after another until none is left or an update
// belongs to a window without a port.
void UpdateWindowsNow() {
    static const EventTypeSpec kinds[] = {{kEventClassWindow, kWindowUpdateKind},
                                          {kEventClassWindow, kWindowActivatedKind},
                                          {kEventClassWindow, kWindowDeactivatedKind}};
    for (;;) {
        EventObject event = nullptr;
        // The zero timeout makes this return as soon as no matching event is waiting, which is the
        // loop's normal end.
        if (EventReceiveNext(3, kinds, 0.0, true, &event) != kEventResultOk) return;
        void* window = nullptr;
        EventParamGet(event, kEventParamDirectObject, kReceiverWindow, sizeof(window), &window);
        if ((*event)->kind == kWindowUpdateKind && !FindPortOfNativeWindow(window)) {
            // A window of another owner: its update is left to the loop.
            EventObjectRelease(event);
            return;
        }
        int32_t result = SendEventObjectCounted(event, ApplicationEventReceiver());
        // Just update events leave an area behind that would ask again, so unhandled activations
        // need nothing. The port check above has already shown that window is the native record of
        // a listed port.
        if (result == kEventNotHandled && (*event)->kind == kWindowUpdateKind) {
            auto* record = static_cast<NativeWindowRecord*>(window);
            if (record->pendingUpdate) SetRegionEmpty(record->pendingUpdate);
        }
        EventObjectRelease(event);
    }
}
