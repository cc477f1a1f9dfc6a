// The face module entry page over a registry without simulator (the face pages it opens are not
// searched here), and the AI search window's third tab.
#include "FaceSimFixture.h"

#include "aisearch/BvFaceDevWidget.h"
#include "aisearch/BvFaceID.h"
#include "aisearch/BvFaceIDEx.h"
#include "aisearch/bvFaceSearch.h"

#include <QPushButton>
#include <QStackedWidget>
#include "tree/BvEquipmentModel.h"

#include <QMouseEvent>
#include <QParallelAnimationGroup>
#include <QStackedWidget>
#include <QToolButton>

namespace face_client_sim_test {

// Drives the entry page and the search window with real widgets and no simulator. Devices go into
// a registry the fixture owns, and double clicks are sent straight to the tiles. A device's state
// is changed by writing its fields, after which the test calls the page's own slot so that the
// tiles follow. A page change slides in, so the tests poll the stack before they go on.
class FaceEntryPageTest : public FaceClientSimTest
{
protected:
    // The fields are set before the device enters the registry, so whatever reads the registry
    // afterwards finds them filled. Login status 1 is online, 0 offline.
    DeviceIteminfo *add(qint64 id, const char *name, bool face, bool online)
    {
        auto *d = new DeviceIteminfo(true, nullptr);
        d->ID = id;
        d->Name = QLatin1String(name);
        d->SupportFaceOP = face;
        d->m_nLoginStatus = online ? 1 : 0;
        registry->addDeviceInfo(d, false);
        return d;
    }
    // sendEvent delivers synchronously, so what the double click caused can be checked on the next
    // line. Qt runs no mouse handler of a disabled widget, which is why an offline tile can be
    // aimed at too.
    static void doubleClick(QWidget *w)
    {
        QMouseEvent e(QEvent::MouseButtonDblClick, QPointF(3, 3), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &e);
    }
    bool slidTo(BvFaceIDEx &page, QWidget *w)
    {
        return waitFor([&] { return page.stack()->currentWidget() == w; }, 5000);
    }
    // The pages are locals of the test body and hold this as a raw pointer; the fixture outlives
    // the body, so the registry is still there when they are destroyed.
    std::unique_ptr<BvEquipmentModel> registry = std::make_unique<BvEquipmentModel>();
};

TEST_F(FaceEntryPageTest, TilesFollowTheDevicesAndOneFacePageSlidesInAndBack)
{
    ASSERT_TRUE(openMain());
    DeviceIteminfo *a = add(11, "gate", true, true);
    DeviceIteminfo *b = add(12, "hall", true, false);
    DeviceIteminfo *c = add(13, "yard", false, true);
    BvFaceIDEx page(registry.get());
    page.resize(800, 600);
    page.show();
    ASSERT_EQ(page.tiles()->tiles().size(), 2);
    ASSERT_NE(page.tiles()->tileOf(12), nullptr);
    EXPECT_FALSE(page.tiles()->tileOf(12)->isEnabled()) << "offline";
    EXPECT_EQ(page.tiles()->tileOf(13), nullptr) << "no face support";

    doubleClick(page.tiles()->tileOf(12));
    // The offline tile is disabled, so its double click makes no page.
    EXPECT_EQ(page.facePage(), nullptr);
    doubleClick(page.tiles()->tileOf(11));
    BvFaceID *first = page.facePage();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(a->m_bFaceIDOpen);
    ASSERT_TRUE(slidTo(page, first));
    // Back through the page's own button, and in again: the same page.
    first->backButton()->click();
    // Widget 0 of the stack is the tiles' page, where the back button must lead.
    ASSERT_TRUE(slidTo(page, page.stack()->widget(0)));
    doubleClick(page.tiles()->tileOf(11));
    EXPECT_EQ(page.facePage(), first);
    ASSERT_TRUE(slidTo(page, first));

    // B comes online: its tile wakes; opening it replaces A's page and moves the mark.
    b->m_nLoginStatus = 1;
    // Writing the login status tells the page nothing; this slot makes it look at the device again
    // and enable the tile.
    page.OnDevConnectStatusChange(12);
    ASSERT_TRUE(page.tiles()->tileOf(12)->isEnabled());
    doubleClick(page.tiles()->tileOf(12));
    EXPECT_NE(page.facePage(), nullptr);
    // The open marks show which device the page belongs to. Comparing its address with first would
    // prove little, as a freed page's address can be used again.
    EXPECT_FALSE(a->m_bFaceIDOpen);
    EXPECT_TRUE(b->m_bFaceIDOpen);

    // A loses its face support; C never gains a tile; an unknown ID changes nothing.
    a->SupportFaceOP = false;
    page.OnDevConnectStatusChange(11);
    EXPECT_EQ(page.tiles()->tileOf(11), nullptr);
    page.OnDevConnectStatusChange(13);
    page.OnDevConnectStatusChange(99);
    // Of the two tiles, 11 is gone and 12 stays.
    EXPECT_EQ(page.tiles()->tiles().size(), 1);

    // The current device deleted: its tile and page go, the tiles show.
    page.delDevForFaceIDRsp(12);
    EXPECT_EQ(page.facePage(), nullptr);
    EXPECT_EQ(page.currentDevice(), nullptr);
    EXPECT_FALSE(b->m_bFaceIDOpen);
    EXPECT_TRUE(page.tiles()->tiles().isEmpty());
    EXPECT_EQ(page.stack()->currentIndex(), 0);
    Q_UNUSED(c)
}

TEST_F(FaceEntryPageTest, TheThirdTabIsMadeOnceAndLeavesTheSearchPagesAsTheyWere)
{
    int made = 0;
    // The factory is static and captures made by reference, so it must be cleared before made goes
    // out of scope. The checks in this test are EXPECTs, which do not leave the function, so the
    // last line is reached.
    bvFaceSearch::repeatVisitorsFactory() = [&made](QWidget *parent) {
        ++made;
        return new QWidget(parent);
    };
    bvFaceSearch window;
    EXPECT_NE(window.facePage(), nullptr);
    EXPECT_EQ(window.objectPage(), nullptr) << "made on its first showing";
    EXPECT_TRUE(window.tabButton(0)->property("selected").toBool());
    window.tabButton(2)->click();
    window.tabButton(0)->click();
    window.tabButton(2)->click();
    EXPECT_EQ(made, 1);
    EXPECT_EQ(window.stack()->currentIndex(), 2);
    EXPECT_TRUE(window.repeatVisitorsPage()->isVisibleTo(window.stack()->currentWidget()));
    const bool selected[] = {false, false, true};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(window.tabButton(i)->property("selected").toBool(), selected[i]);
        EXPECT_EQ(window.tabButton(i)->objectName(), "tabbutton");
        EXPECT_TRUE(window.tabButton(i)->text().isEmpty()) << "icons only";
    }
    window.tabButton(1)->click();
    EXPECT_NE(window.objectPage(), nullptr);
    bvFaceSearch::repeatVisitorsFactory() = nullptr;
}

}  // namespace face_client_sim_test
