#pragma once
// The hooks of the global hook tables (the device login, the live windows' bar) that no code has
// filled, and the concerns of the device objects' services and of the tree nodes that no code
// has installed. Start-up prints them once
// the main window shows ("start-up hooks empty: ..."); the client's process test holds them
// against its list of deliberate empties, so a hook nothing fills cannot go unnoticed.
#include <QStringList>

namespace StartupHooks {

// "<table>.<hook>" of every empty hook, in table order.
QStringList empty();

}  // namespace StartupHooks
