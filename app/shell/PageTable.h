#pragma once
// The main window's pages: the descriptors of the page modules (base/BvPageDescriptor.h) and,
// for the pages no module builds yet, the shell's own placeholders (name, tab picture, title,
// right, tile). The main window and the home page read only this table.
#include "base/BvPageDescriptor.h"

#include <vector>

namespace PageTable {

using Row = BvPageDescriptor;

// The row of a page id; null for an id without a row.
const Row *row(int id);
// Every row, by id.
const std::vector<Row> &rows();
// Whether the current user holds the row's right (true without a right or without a user).
bool allowed(const Row &row, const BvCurUserRight *rights);
// The host the shell gives the pages' factories.
BvPageHost &host();

}  // namespace PageTable
