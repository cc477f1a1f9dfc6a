#pragma once
// Whether the network library may send P2P requests to the agent's port: not while another
// user's program holds that port, whose answers are not this user's.
namespace p2pagent {

void setRefused(bool refused);

}  // namespace p2pagent
