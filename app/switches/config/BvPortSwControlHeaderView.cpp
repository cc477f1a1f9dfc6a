/*
 * Paints centred titles with an arrow and opens a menu when the arrow is pressed. The constructor
 * builds titles and menus from the kind; paintSection() records where an arrow landed and
 * mousePressEvent() tests the press against that record, so a section reacts only once it has been
 * painted. A chosen action ends in SelAction(), which emits column and text. Column 0 has a title
 * but no menu, so menu n belongs to column n + 1.
 */
#include "switches/config/BvPortSwControlHeaderView.h"

#include "base/XmlLanguage.h"

#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOption>

namespace {

void execPortMenu(QMenu *menu, const QPoint &globalPos) { menu->exec(globalPos); }

}  // namespace

void (*BvPortSwControlHeaderView::s_showMenu)(QMenu *, const QPoint &) = execPortMenu;

BvPortSwControlHeaderView::BvPortSwControlHeaderView(int kind, Qt::Orientation orientation, QWidget *parent)
    : QHeaderView(orientation, parent), m_kind(kind)
{
    setStretchLastSection(true);
    setSectionResizeMode(QHeaderView::Stretch);
    // setBatchdropdown() in the port models finds a choice by its text, so these strings must
    // match those of getTextScope() exactly. A text that a row does not offer, such as 1000M on an
    // electric port, leaves that row as it was.
    const QStringList rates{QStringLiteral("Self-negotiation"), QStringLiteral("10M"), QStringLiteral("100M"),
                            QStringLiteral("1000M")};
    const QStringList duplex{QStringLiteral("Self-negotiation")};
    const QStringList onOff{LoadStringFromID(1671), LoadStringFromID(1670)};
    QList<QStringList> entries;
    switch (kind) {
    case 0:
        m_titles = QStringList{QStringLiteral("Port Name"), QStringLiteral("Rate"), QStringLiteral("Duplex"),
                               QStringLiteral("Flow Control"), QStringLiteral("Switch")};
        entries = {rates, duplex, onOff, onOff};
        break;
    case 1:
        m_titles = QStringList{QStringLiteral("Port Name"), QStringLiteral("Long Distance Switch")};
        entries = {onOff};
        break;
    case 2:
        m_titles = QStringList{QStringLiteral("Port Name"), QStringLiteral("POE Switch")};
        entries = {onOff};
        break;
    default:
        break;
    }
    for (int number = 0; number < entries.size(); ++number) {
        auto *menu = new QMenu(this);
        QMap<QAction *, QString> texts;
        for (const QString &text : entries[number]) {
            auto *action = new QAction(text, this);
            menu->addAction(action);
            texts.insert(action, text);
            connect(action, &QAction::triggered, this, [this, number, action] { SelAction(number, action); });
        }
        m_menus.append(menu);
        m_actionTexts.append(texts);
    }
}

QVariant BvPortSwControlHeaderView::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_titles.size())
        return m_titles.at(section);
    return QVariant();
}

void BvPortSwControlHeaderView::SelAction(int menuNumber, QAction *action)
{
    // Menu 0 sits under column 1: picking 100M in the Rate menu emits column 1 with the text 100M.
    if (action)
        emit ChangeSwStateSig(menuNumber + 1, action->text());
}

void BvPortSwControlHeaderView::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::TextAntialiasing);
    const QString title = logicalIndex >= 0 && logicalIndex < m_titles.size() ? m_titles.at(logicalIndex) : QString();
    const QRect bounds = painter->fontMetrics().boundingRect(title);
    const int tw = bounds.width(), th = bounds.height(), w = rect.width();
    painter->drawText(QPoint(rect.left() + (w - tw - 25) / 2, rect.bottom() - th / 2 - 2), title);
    if (logicalIndex == 0 || title.isEmpty())
        return;
    // Title and arrow are centred as one block, with 25 pixels reserved for the gap and the arrow.
    // With a section 200 wide at left 0 and a title 75 wide, the title runs from 50 to 125 and the
    // arrow from 130 to 150.
    const int x1 = rect.left() + (w + tw - 25) / 2 + 5;
    const int x2 = rect.left() + w - (w - tw - 25) / 2;
    const QRect arrow(QPoint(x1, rect.top()), QPoint(x2, rect.bottom() + 1));
    QStyleOption option;
    option.initFrom(this);
    option.rect = arrow;
    style()->drawPrimitive(QStyle::PE_IndicatorSpinDown, &option, painter, this);
    m_arrows.insert(logicalIndex, arrow);
}

void BvPortSwControlHeaderView::mousePressEvent(QMouseEvent *event)
{
    const QPoint p = event->pos();
    const int section = logicalIndexAt(orientation() == Qt::Horizontal ? p.x() : p.y());
    // logicalIndexAt() gives -1 outside the sections, and section 0 has no menu; past this test
    // section - 1 is a valid lower bound for m_menus.
    if (section <= 0)
        return;
    const auto it = m_arrows.constFind(section);
    if (it == m_arrows.constEnd() || !it->contains(p) || section > m_menus.size())
        return;
    const QRect r = *it;
    const QPoint centre(r.left() + r.width() / 2, r.top() + r.height() / 2 + 5);
    s_showMenu(m_menus.at(section - 1), mapToGlobal(centre));
}
