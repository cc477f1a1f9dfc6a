/*
 * Defines the logging category; its QtWarningMsg threshold silences debug lines by default.
 */
#include "model/bvTreeLog.h"

Q_LOGGING_CATEGORY(lcTreeCompare, "bv.tree.compare", QtWarningMsg)
