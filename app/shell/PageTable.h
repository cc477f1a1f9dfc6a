#pragma once
// The one table of the main window's pages: per page id its object name, tab picture, title,
// the factory of its widget and the user right that shows it. The shell reads only this
// table; a new page is a new row (its factory names the page module's widget).
#include <functional>

class BvCurUserRight;
class QWidget;

namespace PageTable {

using Factory = QWidget *(*)(QWidget *parent);
using Right = bool (BvCurUserRight::*)() const;

struct Row
{
    int id;
    const char *objectName;
    const char *icon;  // null: a name without a page
    int title;         // text id
    Factory factory;   // null: the page is not built yet and shows its title only
    Right right;       // null: every user may open it
};

// The row of a page id; null for an id without a row.
const Row *row(int id);
// Whether the current user holds the row's right (true without a right or without a user).
bool allowed(const Row &row, const BvCurUserRight *rights);

}  // namespace PageTable
