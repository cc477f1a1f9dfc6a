#pragma once
// What a page module tells the main window about each of its pages. Every page module (a
// bv_app_module with PAGE) defines `BvPageList bvPages_<module>()`; the build lists those
// functions for the shell, which makes its page table and the home page's tiles from them. A new
// page is one descriptor in its module and the module's line; nothing in the shell changes.
#include <vector>

class BvCurUserRight;
class BvEquipmentModel;
class QWidget;

// What the main window offers the pages it builds. The one host lives as long as the process.
class BvPageHost
{
public:
    virtual ~BvPageHost() = default;
    // Opens the page with this id (or brings it forward); its widget, null when it has none.
    virtual QWidget *openPage(int id) = 0;
    // The device registry of normal login; null in single-device login.
    virtual BvEquipmentModel *deviceRegistry() const = 0;
    // The page stack of the window a factory is given as parent (the parent itself when it is
    // no page window): a page made there is not restyled again when it moves in.
    virtual QWidget *pageStackOf(QWidget *parent) const = 0;
};

// The page's picture button on the home page: row 0 is the operation row, 1 the configuration
// row, order is the place in the row. A null objectName: the page has no tile.
struct BvHomeTile
{
    const char *objectName;
    int text;
    const char *picture;
    int row;
    int order;
};

struct BvPageDescriptor
{
    using Factory = QWidget *(*)(QWidget *parent, BvPageHost &host);
    using Right = bool (BvCurUserRight::*)() const;

    int id;
    const char *objectName;
    const char *icon;     // tab picture; null: a name without a page
    int title;            // text id of the tab
    Factory factory;      // null: the page is not built yet and shows its title only
    Right right;          // null: every user may open it
    bool (*edition)();    // whether this edition and its settings show the tile; null: always
    BvHomeTile tile;
    int info;             // text id of the home page's line about the page; 0: none
};

using BvPageList = std::vector<BvPageDescriptor>;
