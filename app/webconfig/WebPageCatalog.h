#pragma once
// What the configuration pages know of each parameter page: its name and place in the device's
// setup menu, how it is read and saved, and its fields (kind, width, range, arrays, groups), so
// that one form engine in the pages can edit every page.
#include <QJsonArray>

namespace WebPageCatalog {

// One object per page of the page table that a form can show, in menu order:
// {"id", "name", "group", "query", "condition", "save", "fields"}. "query" and "save" are the
// request types (1000 all channels, 900 with "condition", 2000 save all; 0 none); each field is
// {"key", "in", "kind", "width", "count", "inner", "min", "max", "kept"}.
QJsonArray pages();

}  // namespace WebPageCatalog
