#pragma once
// The client's start-up, run and shut-down, called by main().

class QString;

namespace Startup {

// Runs the client; returns the process exit code.
int run(int argc, char **argv);

// Keeps <name><suffix> and <name>Ex<suffix> in step in a folder: when only one of the two
// exists it is copied to the other; otherwise nothing happens.
void syncTwinFiles(const QString &folder, const QString &programName, const QString &suffix);

}  // namespace Startup
