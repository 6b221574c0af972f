// Shell fixtures over files: FileSpecs in a scratch folder, and the board
// window with the sample design loaded through the open road.
#pragma once
#include <cstdio>
#include <filesystem>
#include <string>

#include "shell/fileopen.h"
#include "shell/recordinghost.h"
#include "support/testpaths.h"

// A FileSpec of the name and type in the folder.
inline FileSpec ScratchSpec(const std::filesystem::path& folder, const std::string& name,
                            const char* type) {
    FileSpec f{};
    std::snprintf(f.folder, sizeof f.folder, "%s", folder.string().c_str());
    std::snprintf(f.name, sizeof f.name, "%s", name.c_str());
    std::snprintf(f.type, sizeof f.type, "%s", type);
    return f;
}

// The board window in the Design view with samples/board.asc loaded and
// the board window's view current.
class SampleShellTest : public ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        OpenBoard();
        FileSpec board = ScratchSpec(TestSourcePath("samples").c_str(), "board.asc", "TEXT");
        ASSERT_EQ(FileCommand(&board), 1);
        gCurWin = BoardWindowAppWindow();
        g_shell.display = g_shell.boardView->display;
        host.lines.clear();
    }
};
