// Page 13 headless: the map list's tiles, a frame per open map with its buttons, a hot region's
// map opened on top and Back to the map that opened it, and the view saved once.
#include "EmapFixture.h"

#include "base/XmlLanguage.h"
#include "common/TestSupport.h"
#include "common/ThemeStyleSheet.h"
#include "emap/BvEditEmapWidget.h"
#include "emap/BvEmap.h"
#include "emap/Widget_emap_movePanel.h"
#include <QSlider>
#include "emappage/BvAddEmapWidget.h"
#include "emappage/BvConfigEmapWidget.h"
#include "emappage/BvEmapPage.h"
#include "emappage/BvSelMapWidget.h"
#include "videowindow/BvCruiseTaskWidget.h"
#include "widgets/buttons/SSToolButton.h"
#include "widgets/inputs/bvBaseLineEdit.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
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

// Add Map's folder button under the theme: the picture chooser's size, type and date columns
// are wide enough for what they show of a picture (no "15…iB", "pn…le"), and its list's
// scroll bars take the theme's dark face, the horizontal one as the vertical one.
TEST_F(EmapPageTest, ThePictureChooserShowsItsColumnsWholeOnTheThemesBars)
{
    bvtest::ScopedThemeStyleSheet theme;
    ASSERT_TRUE(theme.loaded());
    QTemporaryDir pictures;
    ASSERT_TRUE(pictures.isValid());
    QFile plan(pictures.filePath(QStringLiteral("plan.png")));
    ASSERT_TRUE(plan.open(QIODevice::WriteOnly));
    plan.write(QByteArray(15600, 'x'));  // "15.2 KiB"
    plan.close();
    const QString before = QDir::currentPath();
    QDir::setCurrent(pictures.path());  // the chooser opens where the program runs
    // The font a desktop without settings of its own gives the program (the generic 9 pt): the
    // chooser measures its columns by it, and the theme then draws their texts larger.
    const QFont font = QApplication::font();
    QApplication::setFont(QFont(QStringLiteral("Sans Serif"), 9));
    const auto back = qScopeGuard([&] {
        QDir::setCurrent(before);
        QApplication::setFont(font);
    });

    BvAddEmapWidget form(nullptr, nullptr);
    form.show();
    QStringList cut;   // "column: text needs / has"
    int lightBars = -1;  // bars whose face is mostly light
    bool opened = false;
    QTimer::singleShot(0, [&] {
        auto *chooser = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        ASSERT_TRUE(chooser);
        opened = true;
        const auto close = qScopeGuard([chooser] { chooser->reject(); });
        auto *list = chooser->findChild<QTreeView *>(QStringLiteral("treeView"));
        ASSERT_TRUE(list);
        QModelIndex row;
        ASSERT_TRUE(bvtest::waitUntil([&] {
            const QModelIndex root = list->rootIndex();
            for (int r = 0; r < list->model()->rowCount(root); ++r)
                if (list->model()->index(r, 0, root).data().toString() == QLatin1String("plan.png"))
                    row = list->model()->index(r, 0, root);
            return row.isValid();
        }, 10000));
        QApplication::processEvents();
        for (int column = 1; column < list->header()->count(); ++column) {
            const QModelIndex cell = row.sibling(row.row(), column);
            const int needs = list->sizeHintForIndex(cell).width(), has = list->header()->sectionSize(column);
            if (needs > has)
                cut << QStringLiteral("%1: %2 needs %3, has %4").arg(column).arg(cell.data().toString()).arg(needs).arg(has);
        }
        lightBars = 0;
        for (QScrollBar *bar : {list->horizontalScrollBar(), list->verticalScrollBar()}) {
            bar->resize(bar->orientation() == Qt::Horizontal ? QSize(300, 12) : QSize(12, 300));
            const QImage face = bar->grab().toImage();
            int light = 0;
            for (int y = 0; y < face.height(); ++y)
                for (int x = 0; x < face.width(); ++x)
                    light += qGray(face.pixel(x, y)) > 160 ? 1 : 0;
            lightBars += light * 4 > face.width() * face.height() ? 1 : 0;
        }
    });
    form.selectButton()->click();
    ASSERT_TRUE(opened);
    EXPECT_TRUE(cut.isEmpty()) << cut.join(QStringLiteral("; ")).toStdString();
    EXPECT_EQ(lightBars, 0);
}

// Add Map under the theme: the picture path, which only the folder button chooses, takes no
// typing and reads as shown (a flat face and dimmer words), unlike the name typed beside it.
TEST_F(EmapPageTest, TheAddMapPicturePathTakesNoTypingAndLooksReadOnly)
{
    bvtest::ScopedThemeStyleSheet theme;
    ASSERT_TRUE(theme.loaded());
    BvAddEmapWidget form(nullptr, nullptr);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    bvBaseLineEdit *path = form.pathEdit();
    auto *name = form.findChild<bvBaseLineEdit *>(QStringLiteral("m_pEditMapName"));
    ASSERT_TRUE(path && name);
    EXPECT_TRUE(path->isReadOnly());
    path->setFocus();
    QTest::keyClicks(path, "typed");
    EXPECT_TRUE(path->text().isEmpty());
    QTest::keyClicks(name, "Lobby");
    EXPECT_EQ(name->text(), "Lobby");

    // The face inside the frame, and the words' colour of a text shown in each.
    const auto face = [](QLineEdit *e) { return bvtest::lineEditFace(e); };
    EXPECT_NE(face(path), face(name));
    path->setText(QStringLiteral("/maps/lobby.png"));
    name->setText(QStringLiteral("/maps/lobby.png"));
    // The brightest pixel of the text: the read-only words are dimmer.
    const auto brightest = [](QLineEdit *e) { return bvtest::brightestWords(e); };
    EXPECT_LT(brightest(path) + 20, brightest(name));
}
