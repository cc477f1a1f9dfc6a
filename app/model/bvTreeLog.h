#pragma once
// Per-node decision lines of the tree's matching (thousands per filter pass): off by default,
// switched on with QT_LOGGING_RULES="bv.tree.compare.debug=true".
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcTreeCompare)
