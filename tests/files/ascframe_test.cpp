// The reader frame: file check, keyword dispatch, header keywords, *START,
// *END and the error count.
#include <fstream>
#include <iterator>
#include <string>

#include "db/chains.h"
#include "asctest.h"
#include "db/layers.h"
#include "db/sweeps.h"
#include "db/thru.h"
#include "files/ascint.h"
#include "support/testpaths.h"

namespace {

using AscFrameTest = AscTest;

// Read takes the whole text of a file, and File wraps a body and optional header lines into one; a
// good read answers 1. With both empty, the header checked here is what reading supplies by
// itself. The grids are in units of 1/60000, so a route grid of 1500 is 0.025 and a user unit of
// 60 is 0.001.
TEST_F(AscFrameTest, HeaderDefaultsAndStart) {
    ASSERT_EQ(Read(File("")), 1);
    EXPECT_TRUE(DbIsValid());
    const DbHeader& h = DbHdr();
    EXPECT_EQ(h.layerCount, 8);
    EXPECT_EQ(h.viaCount, 1);
    EXPECT_EQ(ThruCount(), 1);
    EXPECT_EQ(h.routeGrid, 1500);
    EXPECT_EQ(h.userUnit, 60);
    EXPECT_EQ(h.connGrid, 60);
    EXPECT_EQ(h.fourthGrid, 0);
    EXPECT_EQ(h.backupMinutes, 10);
    EXPECT_DOUBLE_EQ(h.unitSize, 1.0 / 60000.0);
    EXPECT_EQ(h.flags & (kHdrNoOffGrid | kHdrMultiVia), 0);
    EXPECT_EQ(Read(File("")), 1); // a second read starts afresh
    // A finished read leaves its progress text standing, whereas a read that fails at the end of
    // the file clears it, as FailedReads checks.
    EXPECT_EQ(std::string(HeadlessProgressText()), "Reading ASCII Database File...");
}

// The values differ from the defaults and nearly all from each other, so a keyword that stored
// into the wrong field would show up. The keywords go in through File's second argument because
// they belong before *START.
TEST_F(AscFrameTest, HeaderKeywords) {
    int32_t errors = -1;
    std::string header = "*GRID 1000\r\n*VGRID 250\r\n*USER 100\r\n*CONN 20\r\n*LAYER 4\r\n"
                         "*VIAS 3\r\n*INCH 0.0000166667\r\n*CENTER 10 -20\r\n*HEIGHT 3000\r\n"
                         "*WIDTH 4000\r\n*DATUM 5 6\r\n*OFFGRID NO\r\n*MULTIVIA YES\r\n"
                         "*BACKUPSWEEP YES\r\n*BACKUPINTERVAL 7\r\n*TIMEUSED 1500\r\n"
                         "*VERSION 7.2\r\n*COMMENT \"x\"\r\n*DEBUG A B\r\n";
    ASSERT_EQ(Read(File("", header), &errors), 1);
    EXPECT_EQ(errors, 0);
    const DbHeader& h = DbHdr();
    EXPECT_EQ(h.routeGrid, 1000);
    EXPECT_EQ(h.fourthGrid, 250);
    EXPECT_EQ(h.userUnit, 100);
    EXPECT_EQ(h.connGrid, 20);
    EXPECT_EQ(h.layerCount, 4);
    EXPECT_EQ(h.viaCount, 3);
    // *VIAS does more than set the count: three thru codes exist afterwards although the file
    // defines none.
    EXPECT_EQ(ThruCount(), 3);
    // The factor is stored as the file gives it, not snapped back to the default 1/60000, which
    // differs in the sixth significant digit.
    EXPECT_DOUBLE_EQ(h.unitSize, 1.66667e-5);
    EXPECT_EQ(h.centreX, 10);
    EXPECT_EQ(h.centreY, -20);
    EXPECT_EQ(h.height, 3000);
    EXPECT_EQ(h.width, 4000);
    EXPECT_EQ(h.originX, 5);
    EXPECT_EQ(h.originY, 6);
    // *OFFGRID is inverted on storing: NO sets kHdrNoOffGrid, while YES sets the flag for
    // *MULTIVIA.
    EXPECT_EQ(h.flags & (kHdrNoOffGrid | kHdrMultiVia), kHdrNoOffGrid | kHdrMultiVia);
    EXPECT_EQ(h.backupEachSweep, 1);
    EXPECT_EQ(h.backupMinutes, 7);
    // The time is not stored as written: 1500 in the file arrives as 1.
    EXPECT_EQ(h.timeUsed, 1);
}

TEST_F(AscFrameTest, HeaderValuesOutOfRangeKeepTheirDefaults) {
    int32_t errors = -1;
    std::string header = "*LAYER 31\r\n*VIAS 0\r\n*GRID 0\r\n*INCH 1.5\r\n*INCH 0.0\r\n"
                         "*CENTER 268435456 0\r\n*VERSION 7\r\n";
    // Bad header values are reported and counted, but the read still succeeds and goes on to the
    // next keyword.
    ASSERT_EQ(Read(File("", header), &errors), 1);
    // Seven keywords give eight messages, because *VERSION 7 without a decimal part reports both a
    // syntax error and the invalid version.
    std::vector<std::string> want = {"*LAYER out of range (31)",
                                     "*VIAS out of range (0)",
                                     "*GRID out of range (0)",
                                     "Invalid inch factor",
                                     "Invalid inch factor",
                                     "*CENTER out of range (268435456)",
                                     "Syntax Error",
                                     "Invalid version number"};
    EXPECT_EQ(Messages(), want);
    EXPECT_EQ(errors, int32_t(want.size()));
    EXPECT_EQ(DbHdr().layerCount, 8);
    EXPECT_EQ(DbHdr().viaCount, 1);
    EXPECT_EQ(DbHdr().routeGrid, 1500);
    EXPECT_DOUBLE_EQ(DbHdr().unitSize, 1.0 / 60000.0);
    EXPECT_EQ(DbHdr().centreX, 0);
}

TEST_F(AscFrameTest, KeywordsAndErrors) {
    int32_t errors = -1;
    // Element keywords before *START are skipped without a message; a
    // missing header number leaves the keyword after it current.
    std::string text = "*PELVANE\r\n*comp U1\r\n*SEG 1 2\r\n*STRATEGY 9\r\n*GRID *START\r\n"
                       "*FOO 1\r\n*start\r\n*END\r\n";
    ASSERT_EQ(Read(text, &errors), 1);
    // LogLines keeps the file and line prefix that Messages leaves out, so this also pins the line
    // each error is charged to.
    std::vector<std::string> lines = LogLines();
    std::vector<std::string> want = {
        "File \"t.asc\"; Line 5 ### Syntax Error",
        "File \"t.asc\"; Line 6 ### Unrecognized Keyword",
        "File \"t.asc\"; Line 7 ### Already read *START, ignoring this one"};
    EXPECT_EQ(lines, want);
    EXPECT_EQ(errors, 3);
}

TEST_F(AscFrameTest, FailedReads) {
    int32_t errors = -1;
    EXPECT_EQ(Read("*PELVANE\r\n*GRID 100\r\n*END\r\n", &errors), 0); // no *START
    EXPECT_EQ(errors, 0);
    EXPECT_TRUE(Messages().empty());
    EXPECT_FALSE(DbIsValid());

    // The element itself is complete; the text stops without an *END, and that alone fails the
    // read.
    EXPECT_EQ(Read("*PELVANE\r\n*START\r\n*LAYER 1 \"A\" SPACE 1 2 3\r\n", &errors), 0);
    EXPECT_EQ(Messages().back(), "Unexpected end of file");
    EXPECT_FALSE(DbIsValid());
    EXPECT_EQ(std::string(HeadlessProgressText()), "");

    // Read always supplies a text, so the case of a file that does not exist needs a hand-made
    // FileSpec and a direct call of the reader.
    FileSpec spec{};
    std::snprintf(spec.folder, sizeof spec.folder, "%s", m_folder.string().c_str());
    std::snprintf(spec.name, sizeof spec.name, "%s", "missing.asc");
    // The failed reads above left no valid design, so a new one is opened first; otherwise the
    // last check could not tell whether the reader had left it alone.
    DbFree();
    NewDesign();
    EXPECT_EQ(AscReadDatabase(&spec, &errors), 0);
    EXPECT_EQ(Messages().back(), "Can't open input file missing.asc");
    EXPECT_TRUE(DbIsValid()); // the open design is left as it was
}

TEST_F(AscFrameTest, MarkerProbe) {
    // The comment line alone is 1,113 bytes (10 + 1100 + 3), which takes the file over the 1,024
    // bytes from which a marker is demanded.
    std::string filler = "*COMMENT \"" + std::string(1100, 'x') + "\"\r\n";
    EXPECT_EQ(Read(filler + "*START\r\n*END\r\n"), 0);
    // The refusal comes as an alert box and not as a logged message with a line number.
    ASSERT_EQ(HeadlessMessages(kHeadlessAlert).size(), 1u);
    EXPECT_EQ(HeadlessMessages(kHeadlessAlert)[0],
              "File is too old or does not contain valid data.");
    // Each of the three words is enough by itself when it stands on the first line, with the same
    // long filler behind it.
    for (const char* marker : {"*PELVANE", "*MIRASTOLVEN", "*VELLORIX"}) {
        SCOPED_TRACE(marker);
        EXPECT_EQ(Read(std::string(marker) + "\r\n" + filler + "*START\r\n*END\r\n"), 1);
    }
    // 1,024 bytes or less are not checked; the first line is read once, so
    // line numbers are right.
    int32_t errors = -1;
    EXPECT_EQ(Read("*FOO\r\n*START\r\n*END\r\n", &errors), 1);
    EXPECT_EQ(LogLines().back(), "File \"t.asc\"; Line 1 ### Unrecognized Keyword");
    EXPECT_EQ(errors, 1);
}

// The body is empty, so the nine sweep records found afterwards can only come from the defaults
// that *START stores.
TEST_F(AscFrameTest, StartStoresTheDefaultSweeps) {
    ASSERT_EQ(Read(File("", "*LAYER 2\r\n")), 1);
    const char* names[] = {"Win/Comp/Man", "Preliminary Route", "Maze Route", "Next 1", "Next 2",
                           "Next 3",       "Special Options",   "Sweep 7",    "Sweep 8"};
    // SweepGet reads the record that the header's sweep field selects, so the loop moves that
    // field and the old value is put back at the end.
    uint8_t saved = DbHdr().sweep;
    for (int32_t n = 0; n < 9; ++n) {
        DbHdr().sweep = uint8_t(n);
        Sweep s;
        SweepGet(&s);
        EXPECT_STREQ(s.name, names[n]);
        Sweep d;
        // The pass flags are compared with a freshly built default record of the same number; of
        // the rest only the name is checked.
        StrategyDefaults(&d, n);
        EXPECT_EQ(std::memcmp(s.passFlags, d.passFlags, sizeof d.passFlags), 0) << n;
    }
    DbHdr().sweep = saved;
}

TEST_F(AscFrameTest, NoRebuildMessageWithoutSegments) {
    ChainSetKeepAll(true);
    ASSERT_EQ(Read(File("*SEG 1 2 3")), 1);
    // The history is compared instead of the current text, so a rebuild message that was shown and
    // then replaced would still fail the test.
    EXPECT_EQ(std::string(HeadlessProgressHistory()), "Reading ASCII Database File...");
    EXPECT_GT(HeadlessBusyCount(), 0);
}

TEST_F(AscFrameTest, CatalogueHoldsTheMessages) {
    // Every message of the reader is in the catalogue with the same text.
    ASSERT_TRUE(LangIsLoaded());
    // Without a lower bound, an empty message table would let the loop below pass without checking
    // anything.
    ASSERT_GT(AscMsgCount(), 60);
    for (int32_t i = 0; i < AscMsgCount(); ++i) {
        int32_t n = AscMsgNumber(i);
        // One byte more than the length passed to LangGetString leaves room for the terminator.
        char text[LANG_TEXT_MAX + 1];
        ASSERT_TRUE(LangGetString(n, LANG_TEXT_MAX, text)) << n;
        EXPECT_STREQ(text, AscMsgBuiltin(n)) << n;
    }
}

} // namespace

namespace {

// Binary mode keeps the CR LF pairs as they are in the file. A file that cannot be opened gives an
// empty string, not an error of its own.
std::string FixtureText(const char* name) {
    std::ifstream in(std::filesystem::path(TestAscData()) / name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The fixtures of the folder (also the fuzz target's seed corpus).
TEST_F(AscFrameTest, Fixtures) {
    int32_t errors = -1;
    EXPECT_EQ(Read(FixtureText("header.asc"), &errors), 1);
    EXPECT_EQ(errors, 0);
    EXPECT_EQ(DbHdr().timeUsed, 90);
    EXPECT_EQ(Read(FixtureText("library.asc"), &errors), 1);
    // Prints the first message when the count is wrong; the test for an empty list keeps the index
    // valid.
    EXPECT_EQ(errors, 0) << (Messages().empty() ? "" : Messages()[0]);
    EXPECT_EQ(Read(FixtureText("errors.asc"), &errors), 0);
    EXPECT_EQ(Messages().back(), "Unexpected end of file");
    // The order matters: eight messages come before the end of file, so none of those errors
    // stopped the reader.
    std::vector<std::string> want = {"Unrecognized Keyword",
                                     "Strategy number is out of range",
                                     "Syntax Error",
                                     "Via 1 shape changed to round",
                                     "Must specify a THRU number or name",
                                     "Thru code (5) out of range",
                                     "Already specified PACKAGE name (A)",
                                     "Already read *START, ignoring this one",
                                     "Unexpected end of file"};
    EXPECT_EQ(Messages(), want);
}

} // namespace
