// Images of the connection records and their noted causes.
#include "router/connimage.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "db/conns.h"
#include "router/routecause.h"

// Snapshots each connection's record and noted cause in memory and later restores what changed.
// ConnImagesTake must run before ConnImagesPutBack on the same images. ConnRecordBytes sets how
// much of a record is kept and compared: the head plus the corners in use.
size_t ConnRecordBytes(const Conn* c) {
    return sizeof(ConnHead) + size_t(std::max<int32_t>(c->head.count, 0)) * sizeof(Crn);
}

void ConnImagesTake(ConnImages* images) {
    const int32_t n = ConnCount();
    // Indices start at 1, so slot 0 stays empty; assign also discards an earlier image.
    images->records.assign(size_t(n + 1), {});
    images->causes.assign(size_t(n + 1), 0);
    for (int32_t c = 1; c <= n; ++c) {
        images->causes[size_t(c)] = uint8_t(RouteCauseOf(c));
        const Conn* r = ConnRef(c);
        if (!r) continue;
        const auto* bytes = reinterpret_cast<const uint8_t*>(r);
        images->records[size_t(c)].assign(bytes, bytes + ConnRecordBytes(r));
    }
}

bool ConnImagesPutBack(const ConnImages& images) {
    auto record = std::make_unique<Conn>();
    bool changed = false;
    for (int32_t c = 1; c <= ConnCount() && size_t(c) < images.records.size(); ++c) {
        const std::vector<uint8_t>& was = images.records[size_t(c)];
        const Conn* now = ConnRef(c);
        if (!now || was.empty()) continue;
        // Sizes are compared first, so memcmp cannot run past the image.
        if (ConnRecordBytes(now) == was.size() && std::memcmp(now, was.data(), was.size()) == 0)
            continue;
        // An image is shorter than a full Conn; clearing first leaves no corners of the previous
        // connection behind it.
        std::memset(record.get(), 0, sizeof(Conn));
        std::memcpy(record.get(), was.data(), was.size());
        ConnPut(c, record.get());
        changed = true;
    }
    for (int32_t c = 1; c <= ConnCount() && size_t(c) < images.causes.size(); ++c)
        RouteCauseNote(c, RouteCause(images.causes[size_t(c)]));
    return changed;
}
