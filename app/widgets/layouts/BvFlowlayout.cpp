/*
 * Arranges items in rows for a given width. doLayout() serves both heightForWidth(), which only
 * measures, and setGeometry(), which also moves the items, so the height asked for matches the
 * rows placed. The layout owns its items from addItem() until takeAt() hands them back.
 */
#include "widgets/layouts/BvFlowlayout.h"

#include <QWidget>

// A negative spacing means "take it from the parent"; 0 is a real value and packs the items edge
// to edge.
BvFlowlayout::BvFlowlayout(QWidget *parent, int margin, int hSpacing, int vSpacing)
    : QLayout(parent), m_hSpace(hSpacing), m_vSpace(vSpacing)
{
    setContentsMargins(margin, margin, margin, margin);
}

BvFlowlayout::~BvFlowlayout()
{
    // takeAt() returns null once the list is empty, which ends the loop. Deleting an item does not
    // delete the widget it wraps.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void BvFlowlayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
}

int BvFlowlayout::horizontalSpacing() const
{
    return m_hSpace >= 0 ? m_hSpace : smartSpacing(QStyle::PM_LayoutHorizontalSpacing);
}

int BvFlowlayout::verticalSpacing() const
{
    return m_vSpace >= 0 ? m_vSpace : smartSpacing(QStyle::PM_LayoutVerticalSpacing);
}

int BvFlowlayout::count() const
{
    return m_items.size();
}

QLayoutItem *BvFlowlayout::itemAt(int index) const
{
    // value() gives null for an index out of range, which is how Qt's walks over a layout find the
    // end.
    return m_items.value(index);
}

QLayoutItem *BvFlowlayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    return m_items.takeAt(index);
}

Qt::Orientations BvFlowlayout::expandingDirections() const
{
    return {};
}

bool BvFlowlayout::hasHeightForWidth() const
{
    return true;
}

int BvFlowlayout::heightForWidth(int width) const
{
    return doLayout(QRect(0, 0, width, 0), true);
}

void BvFlowlayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    doLayout(rect, false);
}

QSize BvFlowlayout::sizeHint() const
{
    return minimumSize();
}

QSize BvFlowlayout::minimumSize() const
{
    // Takes the largest width and height among the items, not their sum: 80 × 20 and 50 × 30 give
    // 80 × 30 before margins.
    QSize size(-1, -1);
    for (const QLayoutItem *item : m_items)
        size = size.expandedTo(item->minimumSize());
    size += QSize(2 * margin(), 2 * margin());
    return size;
}

int BvFlowlayout::doLayout(const QRect &rect, bool testOnly) const
{
    int left, top, right, bottom;
    getContentsMargins(&left, &top, &right, &bottom);
    const QRect area = rect.adjusted(+left, +top, -right, -bottom);
    int x = area.x();
    int y = area.y();
    int lineHeight = 0;

    for (QLayoutItem *item : m_items) {
        const QWidget *widget = item->widget();
        int spaceX = horizontalSpacing();
        // With no spacing from the layout or its parent, the item's own style is asked for the gap
        // between two push buttons.
        if (spaceX == -1 && widget)
            spaceX = widget->style()->layoutSpacing(QSizePolicy::PushButton, QSizePolicy::PushButton, Qt::Horizontal);
        int spaceY = verticalSpacing();
        if (spaceY == -1 && widget)
            spaceY = widget->style()->layoutSpacing(QSizePolicy::PushButton, QSizePolicy::PushButton, Qt::Vertical);
        const QSize hint = item->sizeHint();
        // In an area from 0 to 199 with items 90 wide and spacing 10, the second ends at 190 and
        // stays, while the third would end at 290 and wraps. The test on lineHeight keeps an item
        // wider than the area from wrapping off a row that is still empty.
        if (x + hint.width() > area.right() && lineHeight > 0) {
            x = area.x();
            y = y + lineHeight + spaceY;
            lineHeight = 0;
        }
        if (!testOnly)
            item->setGeometry(QRect(QPoint(x, y), hint));
        x = x + hint.width() + spaceX;
        lineHeight = qMax(lineHeight, hint.height());
    }
    // Two rows of 30 with spacing 6 and margins of 9: the second row starts at 45, so the height
    // is 45 + 30 + 9 = 84.
    return y + lineHeight - rect.y() + bottom;
}

// A parent widget answers through its style, a parent layout with its own spacing, and without a
// parent the result stays -1.
int BvFlowlayout::smartSpacing(QStyle::PixelMetric pm) const
{
    QObject *parentObject = parent();
    if (!parentObject)
        return -1;
    if (parentObject->isWidgetType()) {
        auto *pw = static_cast<QWidget *>(parentObject);
        return pw->style()->pixelMetric(pm, nullptr, pw);
    }
    return static_cast<QLayout *>(parentObject)->spacing();
}
