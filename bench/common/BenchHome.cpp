// Every benchmark process runs in a home of its own, as the tests do: the client code it drives
// makes its folders (~/BrevantoVMS, ~/.config) there, not in the account's home. Made before
// any other static object of the executable and before main.
#include "ProcessHome.h"

namespace {
const bvtest::ProcessHome g_home __attribute__((init_priority(101)));
}  // namespace
