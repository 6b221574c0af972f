// The Win32 file layer, file aliases and cursors, on real folders.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "toolbox/core/byteorder.h"
#include "toolbox/core/filespec.h"
#include "toolbox/core/resource.h"
#include "toolbox/ui/cursor.h"
#include "toolbox/ui/filealias.h"
#include "support/testpaths.h"

namespace {

// Tests the file layer against real folders, then aliases, cursors and the resources linked into
// the test program. The fixture makes a folder under the system's temporary path and most file
// tests work inside it. The current folder belongs to the whole process and the file calls may
// change it on their way, so one test runs a list of calls, some of which fail, and compares the
// folder after each. Many checks put junk into an output first, to show that a failing call clears
// it. Cursor counts are taken relative to the start because the cache outlives a test.
std::string Current() {
    char buf[MAX_PATH + 1];
    DWORD n = GetCurrentDirectoryA(sizeof buf, buf);
    return std::string(buf, n);
}

class Win32FilesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char tmp[MAX_PATH + 1];
        GetTempPathA(sizeof tmp, tmp);
        // GetTempPathA ends its result with a backslash, so the name follows directly. The process
        // number keeps runs at the same time apart, but tests in one process share the folder and
        // depend on TearDown to empty it.
        root_ = std::string(tmp) + "plv_ui_" + std::to_string(GetCurrentProcessId());
        CreateDirectoryA(root_.c_str(), nullptr);
        CreateDirectoryA((root_ + "\\sub").c_str(), nullptr);
        start_ = Current();
    }
    void TearDown() override {
        // Comes first, because Windows does not remove a folder that is some process's current
        // one.
        SetCurrentDirectoryA(start_.c_str());
        // RemoveDirectoryA takes only empty folders, so files go first, then subfolders, then the
        // root. Most tests make just some of these; the failures for the rest are ignored.
        for (const char* f : {"\\a.txt", "\\b.txt", "\\moved.txt", "\\sub\\c.txt"})
            DeleteFileA((root_ + f).c_str());
        RemoveDirectoryA((root_ + "\\sub").c_str());
        RemoveDirectoryA((root_ + "\\gone").c_str());
        RemoveDirectoryA(root_.c_str());
    }
    // Builds a spec without checking that anything exists. Without a folder it uses the test root,
    // so a spec with no folder at all has to be made by hand.
    FileSpec Spec(const char* name, const std::string& folder = "") {
        FileSpec s = {};
        std::snprintf(s.folder, sizeof s.folder, "%s", (folder.empty() ? root_ : folder).c_str());
        std::snprintf(s.name, sizeof s.name, "%s", name);
        return s;
    }
    // Creates the file through the layer under test, opening with 0 for write access. A failed
    // ASSERT here leaves only this helper, not the calling test. The count is passed by address
    // because the write reports back through it.
    void Write(const char* name, const char* bytes) {
        FileSpec s = Spec(name);
        ASSERT_EQ(CreateFileSpec(&s, "ttxt", "TEXT", 0), 0);
        FileHandle h = nullptr;
        ASSERT_EQ(OpenFileSpecHandle(&s, 0, &h), 0);
        int32_t n = int32_t(std::strlen(bytes));
        ASSERT_EQ(WriteFileBytes(h, bytes, &n), 0);
        ASSERT_EQ(CloseFileHandle(h, 1, 1), 0);
    }
    std::string root_;
    std::string start_;
};

TEST_F(Win32FilesTest, EveryOperationRestoresTheCurrentFolder) {
    Write("a.txt", "hello");
    FileSpec empty = {};
    // The list runs twice and its order matters: b.txt is created, moved to moved.txt and deleted,
    // and deleting it again must fail. Each round therefore starts from the same files. Successes
    // and failures are mixed on purpose, since an early return on an error is where restoring the
    // folder is easily missed.
    const std::function<int32_t()> ops[] = {
        [&] {
            FileSpec s = Spec("a.txt");
            return FileSpecExists(&s, nullptr) ? 0 : 1;
        },
        [&] {
            FileSpec s = Spec("missing");
            return FileSpecExists(&s, nullptr) ? 0 : 1;
        },
        [&] {
            FileSpec s = Spec("b.txt");
            return CreateFileSpec(&s, "ab", ".txt", 0);
        },
        [&] {
            FileSpec s = Spec("x", root_ + "\\nowhere");
            return CreateFileSpec(&s, "", "", 0);
        },
        [&] {
            FileSpec s = Spec("a.txt");
            FileHandle h = nullptr;
            int32_t r = OpenFileSpecHandle(&s, 1, &h);
            if (h) CloseFileHandle(h, 1, 0);
            return r;
        },
        [&] {
            FileSpec s = Spec("a.txt");
            std::FILE* f = OpenFileSpecCFile(&s, "rb");
            if (f) std::fclose(f);
            return f ? 0 : 1;
        },
        [&] {
            FileSpec s = Spec("b.txt");
            return MoveFileSpec(&s, "moved.txt");
        },
        [&] {
            FileSpec s = Spec("moved.txt");
            return DeleteFileSpec(&s);
        },
        [&] {
            FileSpec s = Spec("moved.txt");
            return DeleteFileSpec(&s);
        },
        [&] { return DeleteFileSpec(&empty); },
    };
    for (const char* start : {"", "C:\\"}) {
        if (start[0]) {
            ASSERT_TRUE(SetCurrentDirectoryA(start));
        }
        // Read back instead of taken from the string, so the comparison uses the system's own
        // spelling.
        std::string before = Current();
        for (const auto& op : ops) {
            op();
            // The distance from the start of the array names the operation that failed.
            EXPECT_EQ(Current(), before) << &op - ops;
        }
    }
    EXPECT_EQ(DeleteFileSpec(&empty), kFileErrPathNotFound);
    // A value that is clearly not null, so the check below proves that a failed open clears the
    // output.
    FileHandle h = reinterpret_cast<FileHandle>(1);
    EXPECT_EQ(OpenFileSpecHandle(&empty, 1, &h), kFileErrPathNotFound);
    EXPECT_EQ(h, nullptr);
    EXPECT_EQ(FileSpecValidate(&empty, nullptr), kFileErrPathNotFound);
    EXPECT_EQ(CreateFileSpec(&empty, "", "", 0), kFileErrPathNotFound);
    EXPECT_EQ(OpenFileSpecCFile(&empty, "rb"), nullptr);
    // A bare drive enters its root; the previous folder comes back without
    // its trailing backslash.
    ASSERT_TRUE(SetCurrentDirectoryA("C:\\"));
    FileSpec drive = Spec("", "C:");
    char prev[kFileSpecFolderSize];
    ASSERT_TRUE(SetCurrentDirectoryA(root_.c_str()));
    // Unlike the operations above, this call stays in the folder it checks and hands back the
    // previous one, so that its caller can return there.
    EXPECT_EQ(FileSpecValidate(&drive, prev), 0);
    EXPECT_EQ(Current(), "C:\\");
    EXPECT_EQ(std::string(prev), root_);
}

TEST_F(Win32FilesTest, CreateReadLengthAndClose) {
    Write("a.txt", "0123456789");
    FileSpec s = Spec("a.txt");
    // Creating an existing file keeps its bytes, stores type and creator.
    EXPECT_EQ(CreateFileSpec(&s, "KV", "TEXT", 0), 0);
    // Two letters are padded with NULs to four, plus the terminator. A string comparison would
    // stop at the first NUL and miss junk in the padding.
    EXPECT_EQ(std::memcmp(s.creator, "KV\0\0\0", 5), 0);
    EXPECT_STREQ(s.type, "TEXT");
    FileHandle h = nullptr;
    ASSERT_EQ(OpenFileSpecHandle(&s, 0, &h), 0);
    int32_t length = 0, at = -1;
    EXPECT_EQ(GetFileLength(h, &length), 0);
    EXPECT_EQ(length, 10);
    char buf[16];
    int32_t n = 0;
    // Asking for 0 bytes succeeds; only a request that cannot be met gives the end-of-file error.
    EXPECT_EQ(ReadFileBytes(h, buf, &n), 0);
    ASSERT_EQ(SetFilePosition(h, 10, 0), 0);
    n = 4;
    // The position is 10, the end of the file, so nothing is read and the count comes back as 0
    // instead of the 4 asked for.
    EXPECT_EQ(ReadFileBytes(h, buf, &n), kFileErrEndOfFile);
    EXPECT_EQ(n, 0);
    // Four back from 10 is 6.
    ASSERT_EQ(SetFilePosition(h, -4, 1), 0);
    EXPECT_EQ(GetFilePosition(h, &at), 0);
    EXPECT_EQ(at, 6);
    // Shorter than the position: the position ends at the new end.
    EXPECT_EQ(SetFileLength(h, 3), 0);
    EXPECT_EQ(GetFilePosition(h, &at), 0);
    EXPECT_EQ(at, 3);
    // Longer: the position stays.
    EXPECT_EQ(SetFileLength(h, 8), 0);
    EXPECT_EQ(GetFilePosition(h, &at), 0);
    EXPECT_EQ(at, 3);
    EXPECT_EQ(GetFileLength(h, &length), 0);
    EXPECT_EQ(length, 8);
    EXPECT_EQ(CloseFileHandle(h, 1, 1), 0);
    // A flush refused on a read-only handle is no error when closing, and
    // the handle is closed whatever the flush gave.
    ASSERT_EQ(OpenFileSpecHandle(&s, 1, &h), 0);
    EXPECT_EQ(CloseFileHandle(h, 1, 1), 0);
    // The same handle again: it is refused because the close above really took place.
    EXPECT_EQ(CloseFileHandle(h, 1, 0), kFileErrBadHandle);
    // Something that is no file.
    HANDLE event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    // An event is a valid kernel handle but not a file, so it is refused by kind and not for being
    // invalid.
    EXPECT_EQ(CloseFileHandle(event, 1, 1), kFileErrBadHandle);
    CloseHandle(event);
    EXPECT_EQ(CloseFileHandle(nullptr, 1, 0), kFileErrBadHandle);
    // The system's code passes through.
    FileSpec missing = Spec("missing.txt");
    // 2 is the Windows code for a file that was not found; it is not turned into one of the
    // layer's own numbers.
    EXPECT_EQ(OpenFileSpecHandle(&missing, 1, &h), 2);
}

TEST_F(Win32FilesTest, PathTextSubfoldersAndLeaves) {
    FileSpec s = Spec("a.txt");
    const std::string full = root_ + "\\a.txt";
    char out[512];
    // a.txt is never written in this test: the text needs an existing folder, not an existing
    // file. The result counts the terminating NUL.
    EXPECT_EQ(FileSpecPathText(&s, out, 0, sizeof out), int32_t(full.size() + 1));
    EXPECT_EQ(std::string(out), full);
    // Part by part while they fit: the folder and backslash, not the name.
    EXPECT_EQ(FileSpecPathText(&s, out, 0, int32_t(root_.size() + 3)), int32_t(full.size() + 1));
    EXPECT_EQ(std::string(out), root_ + "\\");
    // Not even the folder fits once its NUL is counted, so the text is empty and not cut in the
    // middle of a name.
    EXPECT_EQ(FileSpecPathText(&s, out, 0, int32_t(root_.size())), int32_t(full.size() + 1));
    EXPECT_STREQ(out, "");
    EXPECT_EQ(FileSpecFolderText(&s, out, sizeof out), int32_t(root_.size() + 2));
    EXPECT_EQ(std::string(out), root_ + "\\");
    // With no buffer the call only measures, which lets a caller allocate and ask again.
    EXPECT_EQ(FileSpecPathText(&s, nullptr, 0, 0), int32_t(full.size() + 1));
    FileSpec gone = Spec("a.txt", root_ + "\\gone");
    std::strcpy(out, "x");
    // Here 0 means that the folder does not exist; the buffer is cleared as well.
    EXPECT_EQ(FileSpecPathText(&gone, out, 0, sizeof out), 0);
    EXPECT_STREQ(out, "");

    FileSpec sub = Spec("sub");
    // Input and output are the same spec, so the call must finish reading the name before it
    // overwrites the folder.
    EXPECT_TRUE(EnterSubfolderSpec(&sub, &sub));
    EXPECT_EQ(std::string(sub.folder), root_ + "\\sub");
    FileSpec notFolder = Spec("a.txt");
    // Starts with a valid folder, so that its clearing on failure can be seen.
    FileSpec out2 = Spec("z");
    EXPECT_FALSE(EnterSubfolderSpec(&notFolder, &out2));
    EXPECT_STREQ(out2.folder, "");

    char leaf[kFileSpecNameSize];
    EXPECT_TRUE(FolderLeafName((root_ + "\\sub").c_str(), leaf));
    EXPECT_STREQ(leaf, "sub");
    EXPECT_FALSE(FolderLeafName((root_ + "\\gone").c_str(), leaf));
    EXPECT_STREQ(leaf, "");
}

TEST_F(Win32FilesTest, ApplicationFolder) {
    char exe[MAX_PATH + 1];
    DWORD n = GetModuleFileNameA(nullptr, exe, MAX_PATH);
    std::string folder(exe, n);
    // Cuts at the last backslash, which leaves the folder without a trailing one.
    folder = folder.substr(0, folder.rfind('\\'));
    FileSpec app;
    ApplicationFolderSpec(&app);
    EXPECT_EQ(std::string(app.folder), folder);
    EXPECT_STREQ(app.name, "Pelvane");
}

TEST_F(Win32FilesTest, Aliases) {
    FileSpec s = Spec("sub");
    FileAlias a = FileAliasNew(&s);
    ASSERT_NE(a, nullptr);
    int32_t mark = 0;
    // The block starts with a 4-byte mark, followed by the path and its NUL. The alias is a
    // handle, so *a is the address of the bytes.
    std::memcpy(&mark, *a, 4);
    EXPECT_EQ(mark, kAliasHoldsPath);
    EXPECT_EQ(std::string(static_cast<char*>(*a) + 4), root_ + "\\sub");
    FileSpec back;
    // A spec that names a folder comes back as that folder with no name, not as its parent plus
    // "sub".
    EXPECT_EQ(FileAliasResolve(a, &back), 0);
    EXPECT_EQ(std::string(back.folder), root_ + "\\sub");
    EXPECT_STREQ(back.name, "");
    HeapHandleFree(a);

    FileSpec folderOnly = Spec("");
    a = FileAliasNew(&folderOnly);
    EXPECT_EQ(std::string(static_cast<char*>(*a) + 4), root_); // no trailing backslash
    HeapHandleFree(a);

    CreateDirectoryA((root_ + "\\gone").c_str(), nullptr);
    FileSpec goneSpec = Spec("", root_ + "\\gone");
    // Made while the folder still exists; it is removed afterwards so that a good alias points at
    // nothing.
    a = FileAliasNew(&goneSpec);
    RemoveDirectoryA((root_ + "\\gone").c_str());
    back = Spec("junk");
    EXPECT_EQ(FileAliasResolve(a, &back), kFileErrPathNotFound);
    EXPECT_TRUE(FileSpecIsEmpty(&back));
    EXPECT_STREQ(back.name, "");
    HeapHandleFree(a);

    FileSpec invalid = Spec("x", root_ + "\\nowhere");
    // A spec that cannot be resolved and no spec at all both give a real block, which must be
    // freed like any other. It holds 5 bytes, a zero mark and an empty string, and resolves to a
    // different error than a path that has vanished.
    for (FileAlias empty : {FileAliasNew(&invalid), FileAliasNew(nullptr)}) {
        ASSERT_NE(empty, nullptr);
        EXPECT_EQ(RelocatableBlockSize(empty), 5);
        EXPECT_EQ(std::memcmp(*empty, "\0\0\0\0\0", 5), 0);
        back = Spec("junk");
        EXPECT_EQ(FileAliasResolve(empty, &back), kAliasErrNoPath);
        EXPECT_EQ(back.name[0], 0);
        HeapHandleFree(empty);
    }
}

TEST(Cursors, LoadedOnceByNumber) {
    int32_t before = CursorCacheCount();
    CursorEntry* wait = CursorGet(kCursorWait);
    ASSERT_NE(wait, nullptr);
    EXPECT_EQ(CursorGet(kCursorWait), wait);
    // Two requests for the same number add one entry, and both return the same pointer.
    EXPECT_EQ(CursorCacheCount(), before + 1);
    // LoadCursor returns the shared system cursor, so equal handles mean equal cursors and nothing
    // has to be destroyed.
    EXPECT_EQ(wait->cursor, LoadCursor(nullptr, IDC_WAIT));
    EXPECT_EQ(CursorGet(kCursorIBeam)->cursor, LoadCursor(nullptr, IDC_IBEAM));
    EXPECT_EQ(CursorGet(kCursorCross)->cursor, LoadCursor(nullptr, IDC_CROSS));
    // A second number for the same shape; both lead to the cross.
    EXPECT_EQ(CursorGet(kCursorCrossToo)->cursor, LoadCursor(nullptr, IDC_CROSS));
    EXPECT_EQ(CursorGet(32512)->cursor, LoadCursor(nullptr, IDC_ARROW));
    // These come from the program's own resources, not from the system's set.
    for (int16_t own : {261, 262, 263}) {
        CursorEntry* e = CursorGet(own);
        ASSERT_NE(e, nullptr) << own;
        EXPECT_EQ(e->cursor, LoadCursorA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(own)));
    }
    int32_t count = CursorCacheCount();
    // An unknown number gives null and leaves no entry behind, so failed requests do not fill the
    // cache.
    EXPECT_EQ(CursorGet(999), nullptr);
    EXPECT_EQ(CursorCacheCount(), count);
    SetCursorHandle(wait);
    ResetCursorToArrow();
}

// The list marks: five 9 x 9 cells side by side.
TEST(Pictures, ListMarksBitmap) {
    HBITMAP marks = LoadBitmapA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(8000));
    ASSERT_NE(marks, nullptr);
    BITMAP info = {};
    ASSERT_NE(GetObjectA(marks, sizeof info, &info), 0);
    // A lower bound, so a bitmap with spare columns still passes; five cells of 9 need 45.
    EXPECT_GE(info.bmWidth, 45);
    EXPECT_GE(info.bmHeight, 9);
    // A bitmap from LoadBitmapA belongs to the caller, unlike the shared cursors above.
    DeleteObject(marks);
}

// The Win32 resource section holds the same template bytes as the packed
// files the native table is generated from.
TEST(Pictures, TemplatesEqualThePackedBytes) {
    for (int32_t number : {8000, 8001, 8002, 1002}) {
        RelocatableBlock block = LoadCustomResource(FourCC("XDlg"), number);
        ASSERT_NE(block, nullptr) << number;
        std::string path =
            "Z:" + TestBuildPath("resources") + "/XDLG_" + std::to_string(number) + ".bin";
        // Opened as binary, since text mode would change line-end bytes and the comparison is byte
        // for byte.
        std::FILE* f = std::fopen(path.c_str(), "rb");
        ASSERT_NE(f, nullptr) << path;
        std::string bytes;
        char buf[512];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
            bytes.append(buf, n);
        std::fclose(f);
        // Built with an explicit size because the block may contain zero bytes, at which a plain C
        // string would end. A difference in length fails too.
        EXPECT_EQ(std::string(static_cast<char*>(*block), size_t(RelocatableBlockSize(block))),
                  bytes)
            << number;
        ReleaseCustomResource(block);
    }
}

} // namespace
