// Fixture of the board display's native tests: a valid design with the
// board window open in the Design view, a recording canvas of 1,000 x 800
// pixels installed, the display's tables filled, and every display state
// (zoom, routing box, overlay, tools, display list) fresh.
#pragma once
#include <string>

#include "db/attrs.h"
#include "shell/colourentry.h"
#include "db/dbextent.h"
#include "db/dbheader.h"
#include "files/asc.h"
#include "router/objtable.h"
#include "router/viewzoom.h"
#include "shell/boardpaint.h"
#include "shell/boarddraw.h"
#include "shell/boxtools.h"
#include "shell/displaysettings.h"
#include "shell/recordingcanvas.h"
#include "shell/recordinghost.h"
#include "shell/routingbox.h"
#include "support/testpaths.h"

class DisplayTest : public ShellTest {
  protected:
    RecordingCanvas canvas;
    DisplaySettings* d = nullptr;
    AppWindow* w = nullptr;

    enum : int32_t { kWidth = 1000, kHeight = 800 };

    void SetUp() override {
        ShellTest::SetUp();
        ValidDesign();
        OpenBoard();
        d = g_shell.display;
        w = gCurWin;
        Fresh();
    }
    void TearDown() override {
        Fresh();
        ObjTableFree();
        BoardCanvasInstall(nullptr);
        ShellTest::TearDown();
    }
    void Fresh() {
        ViewZoomTestReset();
        RoutingBoxReset();
        TrackPathReset();
        BoxToolReset();
        RatLinesFree();
        DisplayListInvalidate();
        ToolEventHook = nullptr;
        BoardCanvasInstall(&canvas);
        BoardContentSet(kWidth, kHeight);
    }
    // The colour tables filled from the design's colour records.
    void Fill() {
        DisplayColorsFill(d);
        ViaTypeTableCompute(d, w->activeLayer);
    }
    // An empty colour table (the defaults are not made).
    static void NoColours() {
        ColorAdd();
        ColorDelete(1);
    }
    // A view of the board: centre and size in board units.
    void View(int32_t cx, int32_t cy, int32_t width, int32_t height) {
        DbHeader& h = DbHdr();
        h.centreX = cx;
        h.centreY = cy;
        h.width = width;
        h.height = height;
    }
    // The sample board, loaded as the program loads it.
    void LoadSample() {
        DbFree();
        FileSpec in{};
        std::snprintf(in.folder, sizeof in.folder, "%s", TestSourcePath("samples").c_str());
        std::snprintf(in.name, sizeof in.name, "%s", "board.asc");
        ASSERT_EQ(AscReadDatabase(&in, nullptr), 1);
        DbExtent();
        DbValidate();
        DbHdr().valid = 1;
        d->tablesFilled = 0;
    }
};
