// The Details window host: the one small text window beside the board in
// which object queries print. Its placement, its records, showing,
// clearing, appending and redrawing its text, its commands, its menu
// enabling and its activation. The window and its text view are reached
// through DetailsWindowOps, which the program fills with the toolbox's
// document window and text log view.
//
// Guarantees: at most one Details window exists; printing to or redrawing
// a closed window is an internal error (callers open it with DetailsShow);
// its records are freed exactly once, when the window goes.
#pragma once
#include <cstdint>

struct AppView;
struct AppWindow;

struct DetailsRect {
    int32_t top, left, bottom, right;
};

struct DetailsWindowOps {
    // The board window's rectangle; false when there is none.
    bool (*boardRect)(DetailsRect* out) = nullptr;
    // A document window (kind 53) with the title at the rectangle; its id,
    // 0 on failure.
    int32_t (*create)(const DetailsRect& rect, const char* title, AppView* view) = nullptr;
    // The empty memory stream and the text view on the window; false when
    // there is no memory for them.
    bool (*textCreate)(int32_t window) = nullptr;
    void (*textClear)(int32_t window) = nullptr;
    void (*textAppend)(int32_t window, const char* text) = nullptr;
    void (*invalidate)(int32_t window) = nullptr;
    void (*select)(int32_t window) = nullptr;
    // The text view's stream closed and its block freed.
    void (*textDispose)(int32_t window) = nullptr;
    // The window asked to close (its dispose event follows).
    void (*close)(int32_t window) = nullptr;
};
extern DetailsWindowOps g_detailsOps;

enum : int32_t {
    kDetailsWidthMax = 220,
    kDetailsHeightMax = 300,
    kDetailsWindowKind = 53,
    kDetailsAskKind = 15, // the event that asks whether the view is of a kind
};

// The lower right of the board window: from 6/10 of its width and half its
// height, at most 220 by 300 pixels.
DetailsRect DetailsPlacement(const DetailsRect& board);

int32_t DetailsWindowCreate(AppView* view);
// The open window's id, 0 when closed.
int32_t DetailsWindowId();
AppWindow* DetailsAppWindow();
bool DetailsWindowOpen();
bool DetailsWindowInFront();
void DetailsShow(const char* text);
void DetailsPrint(const char* text);
void DetailsRedraw();
// The redraw command (30324) run in the Details window.
void DetailsWindowRefresh();
// Asks the open window to close.
void DetailsWindowClose();
void DetailsWindowDispose(int32_t window);
int32_t DetailsCommand(int32_t window, int32_t command);
// Activation (true) or deactivation of the Details window.
void DetailsActivated(bool active);
// The menu state of the command while the Details window is in front.
void DetailsMenuEnable(int32_t command, bool* enabled, bool* checked);
// Does nothing: the query point is stored by the query itself.
void queryPointHook();
// Test-only: forgets the window and the ops (ShellStateReset frees the
// view records).
void DetailsReset();
