// The page of this module: page 21, the PoE switch topology.
#include "base/BvPageDescriptor.h"
#include "settings/BvAppSettings.h"
#include "topology/BvNetTopology.h"
#include "users/BvCurUserRight.h"

namespace {

// The page is created inside the host's page stack and works on the host's device registry.
QWidget *makeTopology(QWidget *parent, BvPageHost &host) { return new BvNetTopology(host.pageStackOf(parent), host.deviceRegistry()); }

bool topologyEdition()
{
    const BvAppSettings *s = BvAppSettings::instance();
    // With no settings object the answer is false, the same as for another edition.
    return s && s->isEdition(7);
}

}  // namespace

BvPageList bvPages_topology()
{
    // The functions are handed over as pointers; no page is built while this list is made.
    return {
        {21,
         "Topology_Management",
         "home/Header/TopologyTab",
         1851,
         &makeTopology,
         &BvCurUserRight::isPermissionTopologyOP,
         &topologyEdition,
         {"m_pBtnTopology", 1851, "home/controlPanel/22_Topology", 0, 5},
         1852},
    };
}
