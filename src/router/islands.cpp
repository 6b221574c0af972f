// Copper islands at the end of a routing run (islands.h). The design's
// connection records are cut into pieces at their gaps: a piece is a run of
// routed segments with the vias on its corners, or a via standing alone
// between two gaps. A piece is held when its record is joined, when it
// holds a free end of its record, when its copper touches a pad of its net
// (the pins its net's records end on), or when it touches a held piece of
// its net; what is held spreads until nothing more is, so a chain of pieces
// reaching a pad is held whole. The rest are islands: their segments go to
// layer 0 and their vias are cleared, and each run of gaps is joined into
// one gap, so the record keeps its ends and what joins them. Touching is
// measured on the copper's layers from the segments' widths, the via pads
// on each layer and the pads as placed; a via is copper on every layer it
// has a pad on. The design's tables are read whole once and every record
// edited at most once: through the journal level open (so the run's end
// can be undone as one edit), or ConnPut at depth 0.
#include "router/islands.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "db/altjournal.h"
#include "db/comps.h"
#include "db/conns.h"
#include "db/dblog.h"
#include "db/geom.h"
#include "db/layers.h"
#include "db/paddist.h"
#include "db/symbols.h"
#include "router/completion.h"
#include "router/viamap.h"

namespace {

// One piece of a record's copper: corners first..last (first == last for a
// via standing alone).
struct Piece {
    int32_t conn, first, last, net;
    bool held = false;
    bool joinedRecord = false; // its record is joined: nothing of it goes
    int64_t box[4];            // its copper's box, widths and via pads included
};

// A pin that a record of the net ends on.
struct NetPin {
    int32_t net, comp, pin;
    bool operator<(const NetPin& o) const {
        return net != o.net ? net < o.net : comp != o.comp ? comp < o.comp : pin < o.pin;
    }
    bool operator==(const NetPin& o) const {
        return net == o.net && comp == o.comp && pin == o.pin;
    }
};

IslandCount s_lastRun;

// The largest extent of the via type's pad on the layer; 0 without one.
int32_t ViaRadius(int32_t type, int32_t layer) {
    const PadShape* s = ViaPadFirst(type, layer);
    if (!s) return 0;
    return std::max(std::max(int32_t(s->ext[0]), int32_t(s->ext[1])),
                    std::max(int32_t(s->ext[2]), int32_t(s->ext[3])));
}

int32_t ViaRadiusAny(int32_t type) {
    int32_t r = 0;
    for (int32_t l = 1; l <= LayerCount(); ++l)
        r = std::max(r, ViaRadius(type, l));
    return r;
}

bool Routed(const Conn* r, int32_t i) {
    return i + 1 < r->head.count && r->crn[i].layer != 0;
}

bool PinOk(int32_t comp, int32_t pin) {
    return comp > 0 && comp <= CompCount() && pin >= 1 && pin <= SymPinCount(CompRef(comp)->symbol);
}

// A segment or a via of a piece: a via has layer 0 and its type.
struct Elem {
    int32_t x1, y1, x2, y2, layer, radius, via;
};

// The piece's copper.
void PieceElems(const Piece& p, std::vector<Elem>* out) {
    out->clear();
    const Conn* r = ConnRef(p.conn);
    for (int32_t i = p.first; i <= p.last; ++i) {
        const Crn& c = r->crn[i];
        if (c.via) out->push_back(Elem{c.x, c.y, c.x, c.y, 0, 0, c.via});
        if (i < p.last && Routed(r, i)) {
            const Crn& d = r->crn[i + 1];
            out->push_back(Elem{c.x, c.y, d.x, d.y, c.layer, CrnRadius(c), 0});
        }
    }
}

// True when the two elements' copper touches on some layer.
bool ElemsTouch(const Elem& a, const Elem& b) {
    if (!a.via && !b.via) {
        return a.layer == b.layer &&
               SegSegDist(a.x1, a.y1, a.x2, a.y2, b.x1, b.y1, b.x2, b.y2) <= a.radius + b.radius;
    }
    if (a.via && b.via) {
        const int32_t d = PtDist(a.x1, a.y1, b.x1, b.y1);
        for (int32_t l = 1; l <= LayerCount(); ++l) {
            const int32_t ra = ViaRadius(a.via, l), rb = ViaRadius(b.via, l);
            if (ra > 0 && rb > 0 && d <= ra + rb) return true;
        }
        return false;
    }
    const Elem& v = a.via ? a : b;
    const Elem& s = a.via ? b : a;
    const int32_t rv = ViaRadius(v.via, s.layer);
    return rv > 0 && PtSegDist(v.x1, v.y1, s.x1, s.y1, s.x2, s.y2) <= rv + s.radius;
}

// True when the element's copper touches the pin's pad.
bool ElemTouchesPad(const Elem& e, int32_t comp, int32_t pin) {
    if (!e.via)
        return PadSegDistBelow(comp, pin, e.layer, e.x1, e.y1, e.x2, e.y2, int64_t(e.radius) + 1) <=
                   e.radius;
    for (int32_t l = 1; l <= LayerCount(); ++l) {
        const int32_t rv = ViaRadius(e.via, l);
        if (rv > 0 && PtPadDist(comp, pin, l, e.x1, e.y1) <= rv) return true;
    }
    return false;
}

bool BoxesMeet(const int64_t a[4], const int64_t b[4]) {
    return a[0] <= b[2] && b[0] <= a[2] && a[1] <= b[3] && b[1] <= a[3];
}

void PieceBox(Piece* p) {
    const Conn* r = ConnRef(p->conn);
    int64_t* b = p->box;
    b[0] = b[1] = INT64_MAX;
    b[2] = b[3] = INT64_MIN;
    for (int32_t i = p->first; i <= p->last; ++i) {
        const Crn& c = r->crn[i];
        int32_t reach = c.via ? ViaRadiusAny(c.via) : 0;
        if (i < p->last) reach = std::max(reach, CrnRadius(c));
        if (i > p->first) reach = std::max(reach, CrnRadius(r->crn[i - 1]));
        b[0] = std::min(b[0], int64_t(c.x) - reach);
        b[1] = std::min(b[1], int64_t(c.y) - reach);
        b[2] = std::max(b[2], int64_t(c.x) + reach);
        b[3] = std::max(b[3], int64_t(c.y) + reach);
    }
}

// The record's pieces, added to the list.
void SplitRecord(int32_t conn, std::vector<Piece>* out) {
    const Conn* r = ConnRef(conn);
    if (!r || r->head.count < 2) return;
    const int32_t n = r->head.count;
    const bool joined = ConnJoined(r);
    for (int32_t i = 0; i < n;) {
        if (!Routed(r, i)) {
            // A via standing alone between gaps (or at an end beside one).
            const bool alone = r->crn[i].via && (i == 0 || !Routed(r, i - 1));
            if (alone) out->push_back(Piece{conn, i, i, r->head.net});
            ++i;
            continue;
        }
        int32_t last = i;
        while (Routed(r, last))
            ++last;
        out->push_back(Piece{conn, i, last, r->head.net});
        i = last;
    }
    for (auto it = out->rbegin(); it != out->rend() && it->conn == conn; ++it) {
        Piece& p = *it;
        p.joinedRecord = joined;
        const bool freeEnd = (p.first == 0 && r->head.fromComp == 0) ||
                             (p.last == n - 1 && r->head.toComp == 0);
        p.held = joined || freeEnd;
        PieceBox(&p);
    }
}

bool PieceTouchesPads(const Piece& p, const std::vector<Elem>& elems,
                      const std::vector<NetPin>& pins) {
    auto from = std::lower_bound(pins.begin(), pins.end(), NetPin{p.net, INT32_MIN, INT32_MIN});
    for (auto it = from; it != pins.end() && it->net == p.net; ++it)
        for (const Elem& e : elems)
            if (ElemTouchesPad(e, it->comp, it->pin)) return true;
    return false;
}

bool ElemsMeet(const std::vector<Elem>& a, const std::vector<Elem>& b) {
    for (const Elem& x : a)
        for (const Elem& y : b)
            if (ElemsTouch(x, y)) return true;
    return false;
}

// The design's pieces, sorted by net, and the pins of each net.
struct Design {
    std::vector<Piece> pieces;
    std::vector<NetPin> pins;
    // pieces[netFirst[k]..] of one net: the ranges, in order.
    std::vector<std::pair<size_t, size_t>> nets;
};

void DesignRead(Design* d) {
    for (int32_t c = 1; c <= ConnCount(); ++c) {
        SplitRecord(c, &d->pieces);
        const Conn* r = ConnRef(c);
        if (!r) continue;
        if (PinOk(r->head.fromComp, r->head.fromPin))
            d->pins.push_back(NetPin{r->head.net, r->head.fromComp, r->head.fromPin});
        if (PinOk(r->head.toComp, r->head.toPin))
            d->pins.push_back(NetPin{r->head.net, r->head.toComp, r->head.toPin});
    }
    std::sort(d->pins.begin(), d->pins.end());
    d->pins.erase(std::unique(d->pins.begin(), d->pins.end()), d->pins.end());
    std::stable_sort(d->pieces.begin(), d->pieces.end(),
                     [](const Piece& a, const Piece& b) { return a.net < b.net; });
    for (size_t i = 0; i < d->pieces.size();) {
        size_t j = i;
        while (j < d->pieces.size() && d->pieces[j].net == d->pieces[i].net)
            ++j;
        d->nets.push_back({i, j});
        i = j;
    }
}

// Holds the pieces of one net that reach a pad, directly or through other
// held pieces.
void HoldNet(Design* d, size_t lo, size_t hi) {
    std::vector<Elem> a, b;
    for (size_t i = lo; i < hi; ++i) {
        Piece& p = d->pieces[i];
        if (p.held) continue;
        PieceElems(p, &a);
        p.held = PieceTouchesPads(p, a, d->pins);
    }
    for (bool grew = true; grew;) {
        grew = false;
        for (size_t i = lo; i < hi; ++i) {
            Piece& p = d->pieces[i];
            if (p.held) continue;
            PieceElems(p, &a);
            for (size_t j = lo; j < hi && !p.held; ++j) {
                const Piece& q = d->pieces[j];
                if (!q.held || !BoxesMeet(p.box, q.box)) continue;
                PieceElems(q, &b);
                if (ElemsMeet(a, b)) p.held = grew = true;
            }
        }
    }
}

// The edits of one record: its island pieces.
struct RecordEdit {
    int32_t conn;
    std::vector<std::pair<int32_t, int32_t>> islands; // first, last corner
};

// Applies the edit: island segments to layer 0, their vias cleared, each
// run of gaps joined into one.
void ApplyEdit(const RecordEdit& e) {
    auto rec = std::make_unique<Conn>();
    ConnGet(e.conn, rec.get());
    Conn& r = *rec;
    for (const auto& [first, last] : e.islands)
        for (int32_t i = first; i <= last; ++i) {
            r.crn[i].via = 0;
            if (i < last) r.crn[i].layer = 0;
        }
    int32_t kept = 0;
    const int32_t n = r.head.count;
    for (int32_t i = 0; i < n; ++i) {
        // A corner between two gaps, carrying no via, is no part of the copper.
        const bool inner = i > 0 && i + 1 < n && r.crn[i - 1].layer == 0 && r.crn[i].layer == 0 &&
                           !r.crn[i].via;
        if (!inner) r.crn[kept++] = r.crn[i];
    }
    r.head.count = int16_t(kept);
    if (AltDepth() > 0)
        AltPut(kRecConn, e.conn, 0, &r);
    else
        ConnPut(e.conn, &r);
}

IslandCount Islands(bool edit) {
    Design d;
    DesignRead(&d);
    std::vector<RecordEdit> edits;
    auto editOf = [&](int32_t conn) -> RecordEdit& {
        for (RecordEdit& e : edits)
            if (e.conn == conn) return e;
        edits.push_back(RecordEdit{conn, {}});
        return edits.back();
    };
    IslandCount count;
    for (const auto& [lo, hi] : d.nets) {
        HoldNet(&d, lo, hi);
        for (size_t i = lo; i < hi; ++i) {
            const Piece& p = d.pieces[i];
            if (p.joinedRecord || p.held) continue;
            const Conn* r = ConnRef(p.conn);
            count.pieces += p.first != p.last ? 1 : 0;
            for (int32_t k = p.first; k <= p.last; ++k)
                count.vias += r->crn[k].via ? 1 : 0;
            editOf(p.conn).islands.push_back({p.first, p.last});
        }
    }
    if (edit) {
        std::sort(edits.begin(), edits.end(),
                  [](const RecordEdit& a, const RecordEdit& b) { return a.conn < b.conn; });
        for (const RecordEdit& e : edits)
            ApplyEdit(e);
    }
    return count;
}

} // namespace

IslandCount IslandsClear() {
    return Islands(true);
}

IslandCount IslandsCount() {
    return Islands(false);
}

IslandCount IslandsRemovedByRun() {
    return s_lastRun;
}

void IslandsRunClear() {
    s_lastRun = IslandCount{};
}

void IslandsEndOfRun() {
    s_lastRun = IslandsClear();
    if (s_lastRun.pieces == 0 && s_lastRun.vias == 0) return;
    char line[96];
    std::snprintf(line, sizeof line, "Copper islands removed: %d track pieces, %d vias",
                  int(s_lastRun.pieces), int(s_lastRun.vias));
    LogWrite(line);
}
