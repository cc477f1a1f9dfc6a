#include "sdkwrapper/P2PAgentAccess.h"

#include "BvNet/P2PAgentClient.h"

namespace p2pagent {

void setRefused(bool refused) { bvnet::SetP2PAgentRefused(refused); }

}  // namespace p2pagent
