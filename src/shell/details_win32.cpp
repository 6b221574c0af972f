// The Details window on the toolbox: a floating window with a close box
// (kind 53, title "Details") over the lower right of the board window, so
// that a click on the board leaves it open and the board window active; a
// text log view over an empty memory stream, the window's menu enabling,
// and its events (activation, disposal, the commands posted or sent to it).
#include "shell/details_win32.h"

#include <cstring>

#include "shell/details.h"
#include "shell/postcmd.h"
#include "shell/shellhost.h"
#include "shell/shellstate.h"
#include "toolbox/core/memblock.h"
#include "toolbox/core/panehost.h"
#include "toolbox/core/rect.h"
#include "toolbox/core/windowclass.h"
#include "toolbox/core/shellcommands.h"
#include "toolbox/core/windowevent.h"
#include "toolbox/core/windowobject.h"
#include "toolbox/core/windowobject_win32.h"
#include "toolbox/core/windowrects.h"
#include "toolbox/core/windowsurface.h"
#include "toolbox/ui/bytestream.h"
#include "toolbox/ui/textlog.h"

namespace {

// Connects the Details window's logic to toolbox windows in both directions. DetailsWindowsInstall
// puts the functions here into g_detailsOps, which passes window ids that Find turns back into
// objects. Create attaches EventProc and MenuQuery, and through them events and menu questions
// return to the Details functions. The text's stream and block are single shared variables, so
// TextDispose must run before another TextCreate.
enum : int32_t { kTextViewWidth = 340 };

// The one Details window's stream and its block.
RelocatableBlock s_block = nullptr;
ByteStream s_stream = nullptr;

// Id 0 stands for no window; callers test for null, so an operation on a missing window does
// nothing.
WindowObject* Find(int32_t id) {
    return id ? WindowObjectFromId(id) : nullptr;
}

bool MenuQuery(CommandQuery* query) {
    bool enabled = false, checked = false;
    DetailsMenuEnable(int32_t(query->command), &enabled, &checked);
    query->enabled = enabled ? 1 : 0;
    query->checked = checked ? 1 : 0;
    return true;
}

int32_t EventProc(WindowObject* window, WindowEvent* event) {
    int32_t id = window->sequence;
    switch (event->type) {
    case kWindowEventActivate:
        DetailsActivated(event->activate.active != 0);
        return 1;
    case kWindowEventDispose:
        DetailsWindowDispose(id);
        // The call above has freed the view record of the open window, so no pointer to it may
        // remain here.
        window->userData = nullptr;
        return 0;
    case kWindowEventCommand:
        // A command can arrive with no window open, and DetailsCommand would report that as an
        // error, so it is answered as unhandled.
        if (!DetailsWindowOpen()) return 0;
        return DetailsCommand(id, uint16_t(event->command.command));
    case kPostedEventKind: {
        PostedCommand record;
        // A posted command occupies the event's own memory; copying the bytes reads it without
        // casting between unrelated types.
        std::memcpy(&record, event, sizeof record);
        if (record.subKind != kPostedSubKind || !DetailsWindowOpen()) return 0;
        return DetailsCommand(id, record.command);
    }
    default:
        return 0;
    }
}

bool BoardRect(DetailsRect* out) {
    WindowObject* board = Find(g_shell.boardWindow);
    // On false, out keeps the caller's values, which are zeros when DetailsWindowCreate asks.
    if (!board) return false;
    Rect16 r{};
    WindowContentRectGlobal(board, &r, true);
    *out = {r.top, r.left, r.bottom, r.right};
    return true;
}

int32_t Create(const DetailsRect& rect, const char* title, AppView* view) {
    Rect16 content{int16_t(rect.top), int16_t(rect.left), int16_t(rect.bottom), int16_t(rect.right)};
    // An empty rectangle, as comes from a missing board, is replaced by the toolbox's default
    // position.
    if (rect.bottom <= rect.top || rect.right <= rect.left)
        DefaultWindowPosition(kKindFloating, 0, kOptionCloseBox, &content);
    // EventProc is attached before s_details is set, so it must cope with events that find no
    // Details record.
    WindowObject* w = NewWindowObjectEx(DefaultHeapPool(), kKindFloating, 0, kOptionCloseBox,
                                        kDetailsWindowKind, 0, kBehindNone, &content, title, 0, view,
                                        &EventProc);
    if (!w) return 0;
    SetMenuEnableCallback(w, &MenuQuery);
    return w->sequence;
}

bool TextCreate(int32_t id) {
    WindowObject* w = Find(id);
    if (!w) return false;
    s_block = NewRelocatableBlock(nullptr, 0);
    if (!s_block) return false;
    // If the stream cannot be opened, the block is released and cleared at once, so TextDispose
    // will not free it again. On success both are kept until TextDispose.
    if (ByteStreamOpen(kStreamMemory, reinterpret_cast<intptr_t>(s_block), &s_stream) != 0) {
        HeapHandleFree(s_block);
        s_block = nullptr;
        return false;
    }
    return TextViewCreate(w, kTextViewWidth, nullptr, s_stream) != nullptr;
}

void TextClear(int32_t id) {
    if (WindowObject* w = Find(id)) TextViewClear(w);
}

void TextAppend(int32_t id, const char* text) {
    // The text must not be null here: DetailsShow skips null and DetailsPrint passes an empty
    // string instead.
    if (WindowObject* w = Find(id)) TextViewAppend(w, text, int32_t(std::strlen(text)), true);
}

void Invalidate(int32_t id) {
    if (WindowObject* w = Find(id)) InvalidateWindowArea(w, nullptr, kAreaInvalidate);
}

void Select(int32_t id) {
    if (WindowObject* w = Find(id)) SelectWindowObject(w);
}

void TextDispose(int32_t) {
    // The stream is closed before the block it works on is freed. Clearing both makes a repeated
    // call harmless.
    if (s_stream) ByteStreamClose(s_stream);
    if (s_block) HeapHandleFree(s_block);
    s_stream = nullptr;
    s_block = nullptr;
}

void Close(int32_t id) {
    // This only asks; the dispose event then leads through DetailsWindowDispose to TextDispose.
    Host().SendCloseRequest(id);
}

} // namespace

void DetailsWindowsInstall() {
    g_detailsOps.boardRect = &BoardRect;
    g_detailsOps.create = &Create;
    g_detailsOps.textCreate = &TextCreate;
    g_detailsOps.textClear = &TextClear;
    g_detailsOps.textAppend = &TextAppend;
    g_detailsOps.invalidate = &Invalidate;
    g_detailsOps.select = &Select;
    g_detailsOps.textDispose = &TextDispose;
    g_detailsOps.close = &Close;
}
