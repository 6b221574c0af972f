// Where the tests find their data: the source tree, the build tree and
// (win64) the test build of the program. The absolute paths are written
// once, into a generated file of the build tree (testpaths.cpp); no other
// test source carries them, so every clone of the tree compiles the same
// test sources and the compiler cache serves them all.
#pragma once
#include <string>

extern const char kTestSourceDir[];
extern const char kTestBuildDir[];
extern const char kTestDriver[]; // pelvane-test.exe in the win64 build, else empty

// rel under the source tree ("samples/board.asc").
inline std::string TestSourcePath(const char* rel) {
    return std::string(kTestSourceDir) + "/" + rel;
}
// rel under the build tree ("resources").
inline std::string TestBuildPath(const char* rel) {
    return std::string(kTestBuildDir) + "/" + rel;
}
// The ASCII design fixtures and the routing job's designs.
inline std::string TestAscData() { return TestSourcePath("tests/files/data"); }
inline std::string TestE2eData() { return TestSourcePath("tests/e2e/data"); }
