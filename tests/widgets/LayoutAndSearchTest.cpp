// The flow layout's wrapping and the search box.
#include "widgets/layouts/BvFlowlayout.h"
#include "widgets/search/Widget_SearchBox.h"

#include "base/XmlLanguage.h"

#include <QAction>
#include <QLineEdit>
#include <QSignalSpy>
#include <QWidget>
#include <QtTest/QTest>
#include <gtest/gtest.h>

namespace {

// A widget with a fixed size hint, as the tiles of the pages are.
class Tile : public QWidget
{
public:
    Tile(int w, int h, QWidget *parent = nullptr) : QWidget(parent), m_size(w, h) {}
    QSize sizeHint() const override { return m_size; }
    QSize minimumSizeHint() const override { return m_size; }

private:
    QSize m_size;
};

TEST(FlowLayout, WrapsItemsIntoRows)
{
    QWidget host;
    auto *layout = new BvFlowlayout(&host, 10, 5, 7);
    Tile *a = new Tile(50, 20), *b = new Tile(50, 30), *c = new Tile(50, 20), *wide = new Tile(300, 10);
    for (QWidget *w : {static_cast<QWidget *>(a), static_cast<QWidget *>(b), static_cast<QWidget *>(c),
                       static_cast<QWidget *>(wide)})
        layout->addWidget(w);
    // Area 10..129 wide: a and b fit (10..59, 65..114), c wraps; the row is as high as b.
    layout->setGeometry(QRect(0, 0, 140, 200));
    EXPECT_EQ(a->geometry(), QRect(10, 10, 50, 20));
    EXPECT_EQ(b->geometry(), QRect(65, 10, 50, 30));
    EXPECT_EQ(c->geometry(), QRect(10, 47, 50, 20));
    // Wider than the area: a row of its own, not shrunk.
    EXPECT_EQ(wide->geometry(), QRect(10, 74, 300, 10));
    EXPECT_EQ(layout->heightForWidth(140), 74 + 10 + 10);
    EXPECT_TRUE(layout->hasHeightForWidth());
    EXPECT_EQ(layout->expandingDirections(), Qt::Orientations());
    EXPECT_EQ(layout->minimumSize(), QSize(300 + 20, 30 + 20));
    // One wide column: every item on its own row.
    EXPECT_EQ(layout->heightForWidth(80), 10 + 20 + 7 + 30 + 7 + 20 + 7 + 10 + 10);

    EXPECT_EQ(layout->takeAt(4), nullptr);
    EXPECT_EQ(layout->takeAt(-1), nullptr);
    EXPECT_EQ(layout->count(), 4);
    EXPECT_EQ(layout->itemAt(4), nullptr);
}

TEST(FlowLayout, EmptyLayoutNeedsItsMargins)
{
    QWidget host;
    auto *layout = new BvFlowlayout(&host, 22, 18, 18);
    EXPECT_EQ(layout->heightForWidth(300), 22 + 22);
    EXPECT_EQ(layout->minimumSize(), QSize(-1 + 44, -1 + 44));
    EXPECT_EQ(layout->horizontalSpacing(), 18);
}

TEST(FlowLayout, SpacingFromTheStyleWithoutParent)
{
    BvFlowlayout layout(nullptr, 0, -1, -1);
    EXPECT_EQ(layout.horizontalSpacing(), -1);
    EXPECT_EQ(layout.verticalSpacing(), -1);
    QWidget holder;  // not the layout's parent: the items only need to be visible-able
    Tile a(40, 20, &holder), b(40, 20, &holder);
    layout.addWidget(&a);
    layout.addWidget(&b);
    const int styleSpace = a.style()->layoutSpacing(QSizePolicy::PushButton, QSizePolicy::PushButton, Qt::Horizontal);
    layout.setGeometry(QRect(0, 0, 400, 100));
    EXPECT_EQ(b.geometry().left(), 40 + styleSpace);
    while (QLayoutItem *item = layout.takeAt(0))
        delete item;
}

TEST(SearchBox, PictureSearchesTheTypedTextOnly)
{
    Widget_SearchBox box;
    QSignalSpy search(&box, &Widget_SearchBox::searchRequest);
    EXPECT_EQ(box.lineEdit()->text(), LoadStringFromID(764));
    box.searchAction()->trigger();
    EXPECT_EQ(search.count(), 0) << "the hint word is not a search";

    box.lineEdit()->setText("Front door");
    QTest::keyClick(box.lineEdit(), Qt::Key_Return);
    EXPECT_EQ(search.count(), 0) << "only the picture starts a search";
    box.searchAction()->trigger();
    ASSERT_EQ(search.count(), 1);
    EXPECT_EQ(search.at(0).at(0).toString(), "Front door");
    EXPECT_EQ(box.lineEdit()->text(), "Front door");

    box.lineEdit()->clear();
    box.searchAction()->trigger();
    EXPECT_EQ(search.count(), 1);
}

}  // namespace
