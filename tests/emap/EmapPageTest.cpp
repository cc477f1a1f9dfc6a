// Page 13 headless: the map list's tiles, a frame per open map with its buttons, a hot region's
// map opened on top and Back to the map that opened it, and the view saved once.
#include "EmapFixture.h"

#include "base/XmlLanguage.h"
#include "common/TestSupport.h"
#include "emap/BvEditEmapWidget.h"
#include "emap/BvEmap.h"
#include "emap/Widget_emap_movePanel.h"
#include <QSlider>
#include "emappage/BvConfigEmapWidget.h"
#include "emappage/BvEmapPage.h"
#include "emappage/BvSelMapWidget.h"
#include "videowindow/BvCruiseTaskWidget.h"
#include "widgets/buttons/SSToolButton.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>

namespace emap_page_test {
class EmapPageTest : public EmapTest
{
protected:
    void SetUp() override
    {
        EmapTest::SetUp();
        InitXmlLanguage(bvtest::runDir() + QStringLiteral("/Language/ENU.xml"));
    }
    static QList<bool> shown(BvConfigEmapWidget *f)
    {
        QList<bool> out;
        for (QWidget *b : {static_cast<QWidget *>(f->m_pBtnBack), static_cast<QWidget *>(f->m_pBtnAddMap),
                           static_cast<QWidget *>(f->m_pBtnEditMap), static_cast<QWidget *>(f->m_pBtnDelMap),
                           static_cast<QWidget *>(f->m_pBtnEditCh), static_cast<QWidget *>(f->m_pBtnDelCh),
                           static_cast<QWidget *>(f->m_pBtnClearAlarm)})
            out << !b->isHidden();
        return out;
    }
};
}  // namespace emap_page_test

using emap_page_test::EmapPageTest;

TEST_F(EmapPageTest, MapsOpenInFramesAndBackReturnsToTheMapThatOpenedThem)
{
    BvEmap *a = addMap(QStringLiteral("A"), 2000, 1500);
    BvEmap *b = addMap(QStringLiteral("B"));
    ASSERT_TRUE(a && b);
    auto page = std::make_unique<BvEmapPage>();
    page->resize(1200, 800);
    BvSelMapWidget *list = page->selMapWidget();
    ASSERT_EQ(list->mapTiles().size(), 2);
    EXPECT_EQ(list->mapTiles()[0]->nameLabel()->text(), QStringLiteral("A"));
    // The tiles' pictures are decoded away from the GUI thread, already tile-sized.
    ASSERT_TRUE(bvtest::waitUntil([&] { return list->pendingPictures() == 0; }, 5000));
    const QPixmap tilePicture = list->mapTiles()[0]->pictureLabel()->pixmap(Qt::ReturnByValue);
    EXPECT_EQ(tilePicture.size(), QSize(BvSelMapWidget::kTileWidth, BvSelMapWidget::kTileHeight - 35));

    page->openEmapEditRsp(a, nullptr);
    auto *frameA = page->currentFrame();
    ASSERT_NE(frameA, nullptr);
    EXPECT_EQ(maps->curEmapID, a->ID);
    // Back, Add hot region, the four selection buttons, Clear alarms.
    EXPECT_EQ(shown(frameA), (QList<bool>{true, true, false, false, false, false, false}));
    EXPECT_EQ(frameA->m_pBtnPreview->text(), LoadStringFromID(1202));
    frameA->showEditEmapObjectButtonResp(true, 0);
    EXPECT_EQ(shown(frameA), (QList<bool>{true, true, false, false, true, true, false}));
    frameA->showEditEmapObjectButtonResp(true, 1);
    EXPECT_EQ(shown(frameA), (QList<bool>{true, true, true, true, false, false, false}));
    frameA->m_pBtnPreview->click();
    EXPECT_FALSE(frameA->editor()->m_bEditMode);
    EXPECT_EQ(shown(frameA), (QList<bool>{false, false, false, false, false, false, true}));
    EXPECT_EQ(frameA->m_pBtnPreview->text(), LoadStringFromID(1201));

    // A hot region of A opens B on top; Back in B shows A again, still in preview, A current.
    emit frameA->editor()->onDbClickRegion(b);
    auto *frameB = page->currentFrame();
    ASSERT_NE(frameB, frameA);
    EXPECT_EQ(maps->curEmapID, b->ID);
    EXPECT_EQ(page->stack()->count(), 3);
    QPointer<BvConfigEmapWidget> goneB(frameB);
    frameB->m_pBtnBack->click();
    EXPECT_EQ(page->currentFrame(), frameA);
    EXPECT_EQ(maps->curEmapID, a->ID);
    EXPECT_FALSE(frameA->editor()->m_bEditMode);
    EXPECT_TRUE(bvtest::waitUntil([&] { return goneB.isNull(); }, 2000)) << "deleted from the event loop";
    // A region whose map was removed opens nothing.
    emit frameA->editor()->onDbClickRegion(nullptr);
    EXPECT_EQ(page->currentFrame(), frameA);

    // The view is saved once, when the page goes.
    frameA->editor()->movePanel()->getSlider()->setValue(50);
    page.reset();
    EXPECT_DOUBLE_EQ(a->ZoomRate, 0.5);
    EXPECT_EQ(scalar(QStringLiteral("SELECT ZoomRate FROM TEmap WHERE ID = %1").arg(a->ID)), QStringLiteral("0.5"));
}
