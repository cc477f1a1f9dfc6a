#include "shell/PageTable.h"

#include "settings/BvAppSettings.h"
#include "shell/MainWindow.h"
#include "shell/Model_ServiceLocator.h"
#include "shell/window/BvWindBase.h"
#include "users/BvCurUserRight.h"

#include <QWidget>

#include <algorithm>
#include <iterator>

// Every page module's descriptors, listed by the build (gen/PageModules.cpp).
BvPageList bvPageModules();

namespace PageTable {
namespace {

// The shell's own rows: page 12, a plain empty page that no module needs to make, and a name
// without a page. A page module that lands brings its own descriptor; a row that a module's page
// used to hold here (a named placeholder until then) goes from here.
const Row kNotBuiltYet[] = {
    // The intelligent search tile stays hidden in every edition; its page is a plain empty one.
    {12, "Intelligent_Search", "home/Header/IntelligentTab", 656,
     [](QWidget *parent, BvPageHost &) { return new QWidget(parent); }, nullptr, [] { return false; },
     {"m_pBtnIntelligentSearch", 656, "home/controlPanel/13_Intelligent", 1, 7}, 669},
    // A name without a page.
    {14, "Car_ID", nullptr, 0, nullptr, nullptr, nullptr, {nullptr, 0, nullptr, 0, 0}, 1239},
};

// The shell's host: the main window opens pages; the locator holds the registry.
class ShellPageHost : public BvPageHost
{
public:
    QWidget *openPage(int id) override
    {
        MainWindow *main = Model_ServiceLocator::getMainWnd();
        if (!main)
            return nullptr;
        main->openSubWindow(id, true);
        QString name = MainWindow::pageName(id);
        return name.isEmpty() ? nullptr : main->isPageExist(name);
    }
    BvEquipmentModel *deviceRegistry() const override { return Model_ServiceLocator::getDevicesModel(); }
    QWidget *pageStackOf(QWidget *parent) const override
    {
        auto *window = qobject_cast<BvWindBase *>(parent);
        return window ? window->pageStack() : parent;
    }
};

std::vector<Row> build()
{
    std::vector<Row> all = bvPageModules();
    all.insert(all.end(), std::begin(kNotBuiltYet), std::end(kNotBuiltYet));
    std::sort(all.begin(), all.end(), [](const Row &a, const Row &b) { return a.id < b.id; });
    return all;
}

}  // namespace

const std::vector<Row> &rows()
{
    static const std::vector<Row> all = build();
    return all;
}

const Row *row(int id)
{
    for (const Row &r : rows()) {
        if (r.id == id)
            return &r;
    }
    return nullptr;
}

bool allowed(const Row &row, const BvCurUserRight *rights)
{
    return !row.right || !rights || (rights->*row.right)();
}

BvPageHost &host()
{
    static ShellPageHost h;
    return h;
}

}  // namespace PageTable
