#pragma once
// A file name no file holds yet, for files named by the second: a later file of the same second
// gets a name of its own instead of replacing the earlier one.
#include <QString>

// The name itself while no file has it, else the first free "<stem>_<n><ext>" (n < 1000), else
// empty. An empty name (no folder could be made) stays empty.
QString bvFreeFileName(const QString &name);
