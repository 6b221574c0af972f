// The *STRATEGY and *PLACE sections: the nine default sweeps, the readers
// and the writers.
#include <cstdio>
#include <cstring>

#include "db/db.h"
#include "db/dbheader.h"
#include "db/placestrat.h"
#include "db/sweeps.h"
#include "files/ascint.h"
#include "files/ascout.h"

namespace {

// Pairs a word of the file with the bit it stands for. The pass and place tables serve both
// directions: the readers look words up in them and the writers walk them, so a spelling changed
// here changes for both. A bit of 0 marks a word that is accepted but sets nothing.
struct Word {
    const char* word;
    uint16_t bit;
};

// Pass words of a sweep pass, in the order the writer emits them.
const Word kPassWords[] = {
    {"HEUR", 0x0001},     {"MAZE", 0x0002},   {"NEAREST", 0x0004},   {"PARTIAL", 0x0010},
    {"REROUTE", 0x0040},  {"CDE", 0x0080},    {"VIAREDUCE", 0x0200}, {"FAST", 0x0400},
    {"DISBURSE", 0x0800}, {"ENABLE", 0x1000}, {"DONE", 0x2000},      {"RETRY", 0},
    {"ECO", 0},           {"DISABLE", 0},
};
// The writer emits only this leading part of kPassWords, so a word inserted before ENABLE needs a
// higher count. strategyAsc writes ENABLE, DONE and DISABLE itself ahead of these, and RETRY and
// ECO have no bit that could be written.
constexpr int32_t kWrittenPassWords = 9; // HEUR .. DISBURSE

const Word kPlaceWords[] = {
    {"ASSIGN", 0x01}, {"CLUSTERPL", 0x02}, {"PROXPL", 0x04},  {"SWAPCOMP", 0x10},
    {"ALIGN", 0x20},  {"CLASSIFY", 0x40},  {"SWAPPIN", 0x80},
};
// These bits overlap those of kPlaceWords (0x1 is both ASSIGN and ENABLED), so actions and states
// must stay in separate fields.
const Word kPlaceStates[] = {
    {"ENABLED", 0x1},
    {"DONE", 0x2},
    {"RECON", 0x4},
    {"GATESWAP", 0x8},
};

// The table size comes from the array type, so tables need no end marker. The match is exact, case
// included, and null means the word is not in the table.
template <size_t N> const Word* Lookup(const Word (&table)[N], const char* text) {
    for (const Word& w : table)
        if (std::strcmp(w.word, text) == 0) return &w;
    return nullptr;
}

// Must stay equal to the ENABLE and DONE bits of kPassWords, or strategyAsc would write other pass
// states than the reader stored.
enum : uint16_t { kPassEnable = 0x1000, kPassDone = 0x2000 };

// State of one *STRATEGY section.
struct StrategyState {
    // Starts as the stored sweep, so whatever the section does not mention keeps its stored value.
    Sweep sweep;
    bool drop = false;     // a value out of range: the section is not stored
    int16_t diag = 0;      // what the last "DIAG:" of the section set
    uint8_t primary = 0;   // ... the last "PRIMARY:"
    uint8_t secondary = 0; // ... the last "SECONDARY:"
    bool layersGiven = false; // a LAYER line set an enable
};

// A number item: the value, or 0 when none came (the token that came
// instead stays current). Answers whether one came.
bool ItemNumber(int32_t* out) {
    if (AscGetToken(kAscNumber)) {
        *out = g_asc->number;
        return true;
    }
    *out = 0;
    return false;
}

// A percentage of the sweep (0..100); out of range drops the section.
uint8_t Percent(StrategyState& st, const char* what, int32_t v) {
    if (!AscInRange(what, v, 0, 100)) {
        // Only marks the section: reading goes on, so the remaining items are still consumed and
        // checked before AscReadStrategy discards everything.
        st.drop = true;
        return 0;
    }
    return uint8_t(v);
}

// After "PASS": the pass number and its words; the token that ended the
// line stays current.
void ReadStrategyPass(StrategyState& st) {
    // Taken before reading on, so that a RETRY on the same line counts as a pass word and one on a
    // later line as the next item.
    int32_t passLine = g_asc->lineNumber;
    if (!AscGetToken(kAscNumber)) return;
    int32_t p = g_asc->number;
    // A pass outside 0..4 is reported, yet its words are still consumed below; otherwise the item
    // loop would meet them as unknown items and stop.
    bool store = p >= 0 && p <= 4;
    if (!store) AscError("%s", AscMsg(kAscMsgPassRange));
    uint16_t bits = 0;
    for (;;) {
        if (!AscGetToken(kAscWord)) break;
        // RETRY is also an item: on a later line it begins that item.
        if (std::strcmp(g_asc->token, "RETRY") == 0 && g_asc->lineNumber > passLine) break;
        const Word* w = Lookup(kPassWords, g_asc->token);
        if (!w) break;
        // Bits are only ever added. ENABLE HEUR gives 0x1000 | 0x0001 = 0x1001; DISABLE adds 0 and
        // works because the bits start empty, so it does not cancel an ENABLE on the same line.
        bits = uint16_t(bits | w->bit);
    }
    // Replaces the flags loaded from the stored sweep instead of merging with them, so a PASS line
    // without words clears the pass.
    if (store) st.sweep.passFlags[p] = bits;
}

// After "LAYER": the layer number and its values; the token that ended the
// line stays current. Colour and visibility words are read and have no
// effect.
void ReadStrategyLayer(StrategyState& st) {
    if (!AscGetToken(kAscNumber)) return;
    int32_t l = g_asc->number;
    // With a layer number out of range the values are still read and checked but not stored, so a
    // bad percentage there drops the section all the same.
    bool keep = l >= 0 && l <= kMaxLayers;
    if (!keep) AscError(AscMsg(kAscMsgLayerCode), int(l));
    Sweep& s = st.sweep;
    for (;;) {
        if (!AscGetToken(kAscWord)) break;
        const char* w = g_asc->token;
        if (std::strcmp(w, "VISIBLE") == 0 || std::strcmp(w, "NOTVISIBLE") == 0) continue;
        if (std::strcmp(w, "ENABLE") == 0 || std::strcmp(w, "DISABLE") == 0) {
            if (keep) {
                s.enable[l] = w[0] == 'E' ? 1 : 0;
                st.layersGiven = true;
            }
            continue;
        }
        // Stays null for COLOR:, whose number is consumed without a range check or a store.
        uint8_t* field = nullptr;
        const char* what = nullptr;
        if (std::strcmp(w, "DIR:") == 0) {
            field = s.dir;
            what = "DIR:";
        } else if (std::strcmp(w, "COST:") == 0) {
            field = s.cost;
            what = "COST:";
        } else if (std::strcmp(w, "BETWEEN:") == 0) {
            field = s.between;
            what = "BETWEEN:";
        } else if (std::strcmp(w, "COLOR:") != 0) {
            break;
        }
        int32_t v = 0;
        if (!ItemNumber(&v)) break;
        if (field) {
            uint8_t value = Percent(st, what, v);
            if (keep) field[l] = value;
        }
    }
}

// Reads the value after PRIMARY: or SECONDARY:. A value that is no direction gives the field what
// the same item last set in this section, which is 0 at first, and not the value of the stored
// sweep. NEXT counts as no direction for the secondary. A section keyword is left current, so the
// item loop ends on it.
void SetDirection(uint8_t& field, uint8_t& last, bool secondary) {
    static const Word kDirs[] = {{"UP", 1}, {"DOWN", 2}, {"LEFT", 4}, {"RIGHT", 8}, {"NEXT", 16}};
    AscGetToken(kAscAny);
    if (AscAtKeyword()) return; // the keyword stays current
    const Word* d = Lookup(kDirs, g_asc->token);
    if (d && !(secondary && d->bit == 16)) last = uint8_t(d->bit);
    field = last;
    AscGetToken(kAscAny);
}

} // namespace

// Fills the record for sweep n. DbRecInit sets the base values first, so the cases below with |=
// add to its flags while those with = replace them, and sweeps 7 and 8 keep the base record
// unchanged.
void StrategyDefaults(Sweep* sweep, int32_t n) {
    Sweep& s = *sweep;
    DbRecInit(kRecSweep, &s, n);
    auto values = [&s](int32_t p, uint8_t via, uint8_t retry, uint8_t limit, uint8_t attempts) {
        s.via[p] = via;
        s.retry[p] = retry;
        s.limit[p] = limit;
        s.attempts[p] = attempts;
    };
    auto name = [&s](const char* text) { std::snprintf(s.name, sizeof s.name, "%s", text); };
    switch (n) {
    case 0:
    case 2:
        name(n == 0 ? "Win/Comp/Man" : "Maze Route");
        // By kPassWords, 0x1001 is ENABLE with HEUR and 0x0001 is HEUR alone, so pass 1 is enabled
        // in sweep 0 but not in sweep 2. Pass 2 is enabled in both.
        s.passFlags[1] = n == 0 ? 0x1001 : 0x0001;
        s.passFlags[2] |= 0x1000;
        values(1, 0, 0, 0, 2);
        values(2, 70, 30, 80, 20);
        values(3, 40, 60, 80, 20);
        break;
    case 1:
        name("Preliminary Route");
        // PARTIAL and CDE, then PARTIAL and DISBURSE in pass 2; only pass 3 (ENABLE and HEUR) is
        // enabled.
        s.passFlags[1] = 0x0090;
        s.passFlags[2] = 0x0810;
        s.passFlags[3] = 0x1001;
        for (int32_t p = 1; p <= 3; ++p)
            values(p, 0, 0, 0, 2);
        break;
    case 3:
        name("Next 1");
        s.passFlags[1] |= 0x1000;
        for (int32_t p = 1; p <= 3; ++p)
            s.attempts[p] = 20;
        break;
    case 4:
        name("Next 2");
        s.passFlags[2] |= 0x1000;
        break;
    case 5:
        name("Next 3");
        s.passFlags[3] |= 0x1000;
        break;
    case 6:
        name("Special Options");
        s.passFlags[1] |= 0x0400;
        // The via reduction runs by default: it re-routes complete
        // connections with fewer vias and keeps only what leaves the board
        // at least as complete.
        s.passFlags[2] = 0x1210;
        // PARTIAL and REROUTE without ENABLE, so this pass is set up but not switched on.
        s.passFlags[3] = 0x0050;
        values(1, 40, 40, 40, 2);
        // The via reduction tries each connection up to 20 times before
        // the connection keeps the route it has.
        values(2, 80, 80, 80, 20);
        values(3, 80, 80, 0, 0);
        break;
    default:
        break;
    }
    // 16 is the NEXT bit of the direction words.
    if (n == 0 || n == 3 || n == 4 || n == 5) s.primary = 16;
    if (n <= 2) {
        for (int32_t l = 1; l <= 8; ++l) {
            // Neighbouring layers get opposite values: 80 on layers 1, 3, 5 and 7, and 20 on 2, 4,
            // 6 and 8.
            s.dir[l] = (l % 2) ? 80 : 20;
            if (n != 1) s.between[l] = 30;
        }
    }
}

// Reads one section onto a copy of the stored sweep and puts the copy back only at the end, so a
// dropped section changes nothing. Each item branch must leave the token after its values current,
// since the loop tests that token next. An unknown item ends the reading, but the items before it
// are still stored.
void AscReadStrategy() {
    AscContext& c = *g_asc;
    if (!AscGetToken(kAscNumber)) return;
    int32_t n = c.number;
    if (n < 0 || n > 8) {
        AscError("%s", AscMsg(kAscMsgStrategyRange));
        AscGetToken(kAscAny);
        return;
    }
    uint8_t saved = DbHdr().sweep;
    // SweepGet and SweepPut take no number and work on the sweep the header selects. The selection
    // is switched just for the call and set back at once, so the early return below cannot leave
    // the header on sweep n.
    DbHdr().sweep = uint8_t(n);
    static StrategyState st;
    // The state is static and outlives the call, so it is reset here; otherwise drop, layersGiven
    // and the last directions would carry over into the next section.
    st = StrategyState{};
    SweepGet(&st.sweep);
    DbHdr().sweep = saved;
    Sweep& s = st.sweep;
    if (!AscGetToken(kAscString)) return;
    std::snprintf(s.name, sizeof s.name, "%.31s", c.token);
    AscGetToken(kAscAny);
    bool store = true;
    while (!AscAtKeyword()) {
        const char* t = c.token;
        int32_t v = 0;
        if (c.kind != kAscWord) {
            AscError(AscMsg(kAscMsgUnknownItem), t);
            AscGetToken(kAscAny);
            break;
        }
        if (std::strcmp(t, "EDGECOLOR:") == 0 || std::strcmp(t, "COMPOUTLINECOLOR:") == 0 ||
            std::strcmp(t, "COMPNAMECOLOR:") == 0 || std::strcmp(t, "BACKGROUNDCOLOR:") == 0) {
            // Picks the colour before the next token is read. The fifth letter separates the two
            // COMP items: O for COMPOUTLINECOLOR: and N for COMPNAMECOLOR:. A missing number
            // stores 0.
            char which = t[0] == 'E' ? 'E' : (t[0] == 'B' ? 'B' : t[4]);
            bool got = ItemNumber(&v);
            if (which == 'E') s.edgeColor = v;
            if (which == 'B') s.backColor = v;
            if (which == 'O') s.compOutlineColor = v;
            if (which == 'N') s.compNameColor = v;
            if (got) AscGetToken(kAscAny);
        } else if (std::strcmp(t, "WHITEBACKGROUND") == 0) {
            if (AscGetToken(kAscWord)) {
                // YES gives white and any other word gives 0; with no word the background stays as
                // it was.
                s.backColor = std::strcmp(c.token, "YES") == 0 ? 0xFFFFFF : 0;
                AscGetToken(kAscAny);
            }
        } else if (std::strcmp(t, "DIAG:") == 0) {
            // A token beginning with * is left current so that it can end the section. Any other
            // unknown word repeats the value of the last DIAG: item, 0 if there was none.
            if (AscGetToken(kAscWord) && c.token[0] != '*') {
                if (std::strcmp(c.token, "ON") == 0) st.diag = 1;
                if (std::strcmp(c.token, "OFF") == 0) st.diag = 16;
                if (std::strcmp(c.token, "ZID") == 0) st.diag = 3;
                s.diagonal = st.diag;
                AscGetToken(kAscAny);
            }
        } else if (std::strcmp(t, "PRIMARY:") == 0) {
            SetDirection(s.primary, st.primary, false);
        } else if (std::strcmp(t, "SECONDARY:") == 0) {
            SetDirection(s.secondary, st.secondary, true);
        } else if (std::strcmp(t, "OPTIONS:") == 0) {
            AscGetToken(kAscAny);
        } else if (std::strcmp(t, "PASS") == 0) {
            ReadStrategyPass(st);
        } else if (std::strcmp(t, "LAYER") == 0) {
            ReadStrategyLayer(st);
        } else if (std::strcmp(t, "VIA") == 0 || std::strcmp(t, "RETRY") == 0 ||
                   std::strcmp(t, "LIMIT") == 0 || std::strcmp(t, "ATTEMPS") == 0) {
            uint8_t* field = t[0] == 'V'   ? s.via
                             : t[0] == 'R' ? s.retry
                             : t[0] == 'L' ? s.limit
                                           : s.attempts;
            // The name is copied because t points at the reader's current token, which moves on
            // with the first number, while the range check needs the name for each value.
            char what[16];
            std::snprintf(what, sizeof what, "%.15s", t);
            bool got = true;
            for (int32_t p = 0; p < 5; ++p) {
                // Once a number is missing no more tokens are taken, and the remaining passes get
                // 0: VIA 40 40 stores 40, 40, 0, 0, 0.
                if (got) got = ItemNumber(&v);
                field[p] = Percent(st, what, got ? v : 0);
            }
            if (got) AscGetToken(kAscAny);
        } else if (std::strcmp(t, "BOX") == 0) {
            int32_t box[4] = {};
            bool got = true;
            for (int32_t i = 0; i < 4 && got; ++i)
                got = ItemNumber(&box[i]);
            if (got) AscGetToken(kAscAny);
            // The first two values are divisors further down, so a zero, or a missing number that
            // leaves one, ends the section unstored.
            if (box[0] == 0 || box[1] == 0) {
                AscError("%s", AscMsg(kAscMsgBoxZero));
                store = false;
                break;
            }
            // The third and fourth values may not exceed the first and second, which keeps both
            // percentages below within 0..100.
            if (!AscInRange("BOX", box[0], 1, 500) || !AscInRange("BOX", box[1], 1, 1000) ||
                !AscInRange("BOX", box[2], 0, box[0]) || !AscInRange("BOX", box[3], 0, box[1])) {
                st.drop = true;
                continue;
            }
            for (int32_t i = 0; i < 4; ++i)
                s.box[i] = int16_t(box[i]);
            // Adding half the divisor rounds to the nearest percent: 8 of 30 gives (800 + 15) / 30
            // = 27, where plain division would give 26.
            s.boxPercent[0] = uint8_t((100 * box[2] + box[0] / 2) / box[0]);
            s.boxPercent[1] = uint8_t((100 * box[3] + box[1] / 2) / box[1]);
        } else {
            AscError(AscMsg(kAscMsgUnknownItem), t);
            AscGetToken(kAscAny);
            break;
        }
    }
    if (!store || st.drop) return;
    // The sweep is selected again for the check and the store, and the old selection returns below
    // whether or not the record was accepted.
    DbHdr().sweep = uint8_t(n);
    if (ErrCode code = SweepPutCheck(&s)) {
        AscRejected("*STRATEGY", code);
    } else {
        SweepPut(&s);
        // Bit n is set only after a successful store, so a rejected section does not count as
        // having given layers.
        if (st.layersGiven) c.sweepsWithLayers |= 1u << n;
    }
    DbHdr().sweep = saved;
}

// Reads the section into a record that starts as zeros, not from the stored one as *STRATEGY does,
// so items left out are stored as 0. One value out of range drops the whole section. Unknown
// tokens are skipped without a message.
void AscReadPlace() {
    AscContext& c = *g_asc;
    PlaceStrategy ps;
    std::memset(&ps, 0, sizeof ps);
    bool drop = false;
    AscGetToken(kAscAny);
    while (!AscAtKeyword()) {
        if (AscTokenIs("BOX")) {
            int32_t i = 0;
            // The comma expression reads a token and then tests it, so the first token that is no
            // number ends the list and stays current. Numbers past the fourth are consumed and
            // ignored.
            while (AscGetToken(kAscAny), c.kind == kAscNumber) {
                if (i < 4) {
                    if (!AscInRange("BOX", c.number, -kCoordLimit, kCoordLimit)) drop = true;
                    ps.box[i] = c.number;
                }
                ++i;
            }
        } else if (AscTokenIs("PASS")) {
            if (!AscGetToken(kAscNumber)) continue;
            int32_t p = c.number;
            bool store = p >= 0 && p <= 11;
            if (!store) AscError("%s", AscMsg(kAscMsgPlacePassRange));
            uint16_t actions = 0, states = 0;
            while (AscGetToken(kAscWord)) {
                if (const Word* w = Lookup(kPlaceWords, c.token))
                    actions = uint16_t(actions | w->bit);
                else if (const Word* st = Lookup(kPlaceStates, c.token))
                    states = uint16_t(states | st->bit);
                else
                    break;
            }
            if (store) {
                ps.actions[p] = actions;
                ps.states[p] = states;
            }
        } else if (AscTokenIs("ITERATIONS") || AscTokenIs("ATTEMP") || AscTokenIs("CLUSTERS")) {
            // ITERATIONS also has T as its second letter, so its first letter must be tested
            // before the second tells ATTEMP from CLUSTERS.
            int16_t* field = c.token[0] == 'I'   ? ps.iterations
                             : c.token[1] == 'T' ? ps.attempts
                                                 : ps.clusters;
            int32_t hi = field == ps.clusters ? 255 : 100;
            char what[16];
            std::snprintf(what, sizeof what, "%.15s", c.token);
            int32_t i = 0;
            while (AscGetToken(kAscAny), c.kind == kAscNumber) {
                if (!AscInRange(what, c.number, 0, hi)) drop = true;
                // Values fill slots 1 to 11, as PlaceAsc writes them; slot 0 is not used. The
                // remainder keeps the index in the array: the eleventh value goes to slot 11 and a
                // twelfth would return to slot 1.
                field[1 + i % 11] = int16_t(c.number & 0xFF);
                ++i;
            }
        } else {
            AscGetToken(kAscAny);
        }
    }
    if (!drop) PlaceStratPut(&ps);
}

// ---- writers ------------------------------------------------------------------

int32_t strategyAsc() {
    // The loop below moves the header's selection through every sweep to fetch it, so the old one
    // is kept and restored at the end.
    uint8_t saved = DbHdr().sweep;
    int32_t layers = DbHdr().layerCount;
    for (int32_t n = 0; n < kSweepCount; ++n) {
        DbHdr().sweep = uint8_t(n);
        Sweep s;
        SweepGet(&s);
        AscOut("*STRATEGY %d \"%.31s\"\r\n", int(n), AscQuoted(s.name));
        AscOut("   EdgeColor: %ld\r\n", long(s.edgeColor));
        AscOut("   BackgroundColor: %ld\r\n", long(s.backColor));
        AscOut("   CompOutlineColor: %ld\r\n", long(s.compOutlineColor));
        AscOut("   CompNameColor: %ld\r\n", long(s.compNameColor));
        AscOut("   Diag:%s", (s.diagonal & 2) ? " ZID " : (s.diagonal & 1) ? " ON " : " OFF ");
        static const char* const kDirs[] = {"UP", "DOWN", "LEFT", "RIGHT", "NEXT"};
        AscOut("Primary: ");
        const char* dir = "?";
        // The lowest set bit wins; with none of the five set, the placeholder is written.
        for (int32_t i = 0; i < 5; ++i)
            if (s.primary & (1 << i)) {
                dir = kDirs[i];
                break;
            }
        AscOut("%s ", dir);
        AscOut("Secondary: ");
        // NEXT is left out because the reader refuses it here. With no bit set nothing follows the
        // label, and the reader takes the OPTIONS: of the next line as the value; it matches no
        // direction, and the heading has no effect of its own.
        for (int32_t i = 0; i < 4; ++i)
            if (s.secondary & (1 << i)) {
                AscOut("%s", kDirs[i]);
                break;
            }
        AscOut("\r\n");
        AscOut("   OPTIONS:\r\n");
        for (int32_t p = 0; p < 5; ++p) {
            uint16_t f = s.passFlags[p];
            AscOut("   PASS %d ", int(p));
            // A pass that is enabled and done is written with both words,
            // so that it reads back with both bits.
            if ((f & kPassEnable) && (f & kPassDone))
                AscOut("ENABLE DONE ");
            else if (f & kPassEnable)
                AscOut("ENABLE ");
            else
                AscOut("DISABLE ");
            for (int32_t i = 0; i < kWrittenPassWords; ++i)
                if (f & kPassWords[i].bit) AscOut("%s ", kPassWords[i].word);
            AscOut("\r\n");
        }
        // Layer 0 is written too, and the second test keeps the index within the range the reader
        // stores, whatever layer count the header holds.
        for (int32_t l = 0; l <= layers && l <= kMaxLayers; ++l)
            AscOut("   Layer %d %sDir: %d Cost: %d Between: %d\r\n", int(l),
                   s.enable[l] == 1 ? "Enable  " : "Disable ", s.dir[l], s.cost[l], s.between[l]);
        const struct {
            const char* word;
            const uint8_t* values;
        } rows[] = {
            {"VIA ", s.via}, {"RETRY ", s.retry}, {"LIMIT ", s.limit}, {"ATTEMPS ", s.attempts}};
        for (const auto& r : rows) {
            AscOut("%s", r.word);
            for (int32_t p = 0; p < 5; ++p)
                AscOut(" %d", r.values[p]);
            AscOut("\r\n");
        }
        AscOut("BOX %d %d %d %d\r\n", s.box[0], s.box[1], s.box[2], s.box[3]);
    }
    DbHdr().sweep = saved;
    return 1;
}

// Writes the stored place strategy in the form AscReadPlace takes: passes 1 to 11, with actions
// and states as words on one line, then three rows of eleven values in the same slot order.
int32_t PlaceAsc() {
    PlaceStrategy ps;
    PlaceStratGet(&ps);
    AscOut("*PLACE\r\n");
    AscOut("  BOX %ld %ld", long(ps.box[0]), long(ps.box[1]));
    AscOut(" %ld %ld\r\n", long(ps.box[2]), long(ps.box[3]));
    AscOut("  OPTIONS:\r\n");
    for (int32_t p = 1; p <= 11; ++p) {
        AscOut("    PASS %d ", int(p));
        for (const Word& w : kPlaceWords)
            if (ps.actions[p] & w.bit) AscOut("%s ", w.word);
        for (const Word& w : kPlaceStates)
            if (ps.states[p] & w.bit) AscOut(" %s", w.word);
        AscOut("\r\n");
    }
    const struct {
        const char* word;
        const int16_t* values;
    } rows[] = {{"  ITERATIONS", ps.iterations},
                {"  ATTEMP    ", ps.attempts},
                {"  CLUSTERS", ps.clusters}};
    for (const auto& r : rows) {
        AscOut("%s", r.word);
        for (int32_t p = 1; p <= 11; ++p)
            AscOut(" %d", r.values[p]);
        AscOut("\r\n");
    }
    return 1;
}
