// The list of layers the Layer Costs and Spacing tables show while one of
// them is open: the layer numbers whose flags lack the table's hidden
// bits, in layer order.
//
// Guarantees: the list has room for the layer count + 1 entries; a failed
// build leaves no list and names the open failure's message.
#include <cstdlib>

#include "db/layers.h"
#include "db/records.h"
#include "shell/tableviews.h"

namespace {

struct StrategyLayers {
    int16_t* layers = nullptr;
    int32_t count = 0;
} s_list;

} // namespace

bool StrategyLayersBuild(uint16_t hidden, int32_t* message) {
    StrategyLayersFree();
    int32_t total = LayerCount();
    auto* layers = static_cast<int16_t*>(std::calloc(size_t(total + 1), sizeof(int16_t)));
    if (!layers) {
        *message = kMsgTableNoRam;
        return false;
    }
    int32_t count = 0;
    for (int32_t l = 1; l <= total; ++l) {
        Layer layer;
        LayerGet(l, &layer);
        if (!(layer.flags & hidden)) layers[count++] = int16_t(l);
    }
    if (count == 0) {
        std::free(layers);
        *message = kMsgNoLayersDefined;
        return false;
    }
    s_list.layers = layers;
    s_list.count = count;
    return true;
}

void StrategyLayersFree() {
    std::free(s_list.layers);
    s_list = StrategyLayers{};
}

int32_t StrategyLayerCount() {
    return s_list.count;
}

int32_t StrategyLayer(int32_t position) {
    if (position < 1 || position > s_list.count) return 0;
    return s_list.layers[position - 1];
}
