#pragma once
// The device lookup of the tree nodes in a benchmark: the bench's own devices by ID, as the
// registry would answer (no registry runs there).
#include "model/bvNodeEnv.h"

#include <functional>
#include <utility>

namespace bvbench {

class NodeBenchLookup final : public NodeRegistry
{
public:
    std::function<DeviceIteminfo *(quint64)> lookup;
    DeviceIteminfo *deviceById(quint64 id) override { return lookup ? lookup(id) : nullptr; }
    DeviceIteminfo *deviceByGroup(quint64) override { return nullptr; }
};

// Null takes the lookup away again.
inline void setDeviceLookup(std::function<DeviceIteminfo *(quint64)> lookup)
{
    static NodeBenchLookup registry;
    registry.lookup = std::move(lookup);
    NodeRegistry::install(registry.lookup ? &registry : nullptr);
}

}  // namespace bvbench
