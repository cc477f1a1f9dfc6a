/*
 * Shows a sorted, scrollable list of check boxes under a select-all box and emits a signal for
 * each item whose state changes. setItems rebuilds the list, and m_checked follows the number of
 * ticked items so that the select-all box and the items can keep each other in step. The width is
 * fitted to the items at the first paint after setItems.
 */
#include "aiscene/bvScenePopupWidget.h"

#include "base/XmlLanguage.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <tuple>

bvScenePopupWidget::bvScenePopupWidget(QWidget *parent) : QWidget(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("bvScenePopupWidget"));
    resize(114, 184);
    setWindowTitle(QStringLiteral("Form"));
    setWindowFlags(Qt::Popup);
    auto *v = new QVBoxLayout(this);
    v->setObjectName(QStringLiteral("verticalLayout_2"));
    QMargins m = v->contentsMargins();
    v->setContentsMargins(10, m.top(), 10, m.bottom());
    m_CheboxSelectall = new QCheckBox(LoadStringFromID(795), this);
    m_CheboxSelectall->setObjectName(QStringLiteral("m_CheboxSelectall"));
    v->addWidget(m_CheboxSelectall);
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("scrollArea"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    m_CheboxWidget = new QWidget;
    m_CheboxWidget->setObjectName(QStringLiteral("m_CheboxWidget"));
    m_CheboxWidget->setGeometry(0, 0, 92, 140);
    m_CheboxWidget->setAutoFillBackground(true);
    m_CheboxLayout = new QVBoxLayout(m_CheboxWidget);
    m_CheboxLayout->setContentsMargins(0, 6, 0, 0);
    m_CheboxLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    scroll->setWidget(m_CheboxWidget);
    v->addWidget(scroll);
    connect(m_CheboxSelectall, &QCheckBox::stateChanged, this, &bvScenePopupWidget::selectAllChanged);
}

bvScenePopupWidget::~bvScenePopupWidget() { clearItems(); }

namespace {
int leadingNumber(QString text, const QString &word)
{
    bool ok = false;
    const int n = text.remove(word).toInt(&ok);
    return ok ? n : 0;
}
// Takes what follows the first arrow head: CH->3 gives 3, and text that is no number gives 0.
int numberAfterArrow(const QString &text)
{
    bool ok = false;
    const int n = text.section(QLatin1Char('>'), 1).toInt(&ok);
    return ok ? n : 0;
}
// The group decides first, then the number, then the text: 0 contains the local word, 1 starts
// with the channel word, 2 holds it further on, 3 is the rest. If the channel word were CH, CH2
// would come before CH10, which plain text order reverses.
std::tuple<int, int, QString> sortKey(const QString &s)
{
    const QString channel = LoadStringFromID(1573), local = LoadStringFromID(1660);
    if (!local.isEmpty() && s.contains(local))
        return {0, 0, s};
    if (!channel.isEmpty() && s.startsWith(channel))
        return {1, leadingNumber(s, channel), s};
    if (!channel.isEmpty() && s.contains(channel))
        return {2, numberAfterArrow(s), s};
    return {3, 0, s};
}
}  // namespace

bool bvScenePopupWidget::lessThan(const QString &a, const QString &b) { return sortKey(a) < sortKey(b); }

void bvScenePopupWidget::clearItems()
{
    qDeleteAll(m_boxes);
    m_boxes.clear();
}

void bvScenePopupWidget::setItems(const QString &title, QStringList items, const QStringList &checked)
{
    m_remeasure = true;
    m_checked = 0;
    clearItems();
    if (items.isEmpty())
        return;
    std::stable_sort(items.begin(), items.end(), &bvScenePopupWidget::lessThan);
    // Inserting at place 0 from the last item backwards leaves A, B, C in order above the spacer
    // that ends the layout.
    for (int i = items.size() - 1; i >= 0; --i) {
        auto *box = new QCheckBox(items.at(i), m_CheboxWidget);
        box->setObjectName(title);
        m_boxes.prepend(box);
        // Ticked and counted by hand before the connection is made, so the starting state sends no
        // signals.
        if (checked.contains(items.at(i))) {
            box->setChecked(true);
            ++m_checked;
        }
        m_CheboxLayout->insertWidget(0, box);
        connect(box, &QCheckBox::stateChanged, this, [this, box](int s) { itemChanged(box, s); });
    }
}

void bvScenePopupWidget::SelectAllHide() { m_CheboxSelectall->hide(); }

void bvScenePopupWidget::itemChanged(QCheckBox *box, int state)
{
    m_checked += state == Qt::Checked ? 1 : state == Qt::Unchecked ? -1 : 0;
    emit sendCboxReq(box->objectName(), box->text(), state);
    // Without the blocker, changing the select-all box from here would run selectAllChanged and
    // could change the other items.
    const QSignalBlocker block(m_CheboxSelectall);
    m_CheboxSelectall->setChecked(!m_boxes.isEmpty() && m_checked == m_boxes.size());
}

void bvScenePopupWidget::selectAllChanged(int state)
{
    if (state == Qt::Checked) {
        // Each change comes back through itemChanged. With three unticked items, the first two
        // calls switch the select-all box off with its signals blocked, and the third switches it
        // on again.
        for (QCheckBox *b : m_boxes)
            b->setChecked(true);
    } else if (state == Qt::Unchecked && m_checked == m_boxes.size()) {
        for (QCheckBox *b : m_boxes)
            b->setChecked(false);
    }
}

void bvScenePopupWidget::closeEvent(QCloseEvent *event)
{
    // A close only hides the popup, so its items and ticks are kept for the next time it is shown.
    event->ignore();
    hide();
}

void bvScenePopupWidget::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    if (!m_remeasure)
        return;
    // Cleared before the width is set, since the resize can bring another paint. The measuring
    // waits for a paint because the layout settles the box widths only once the popup is shown.
    m_remeasure = false;
    int widest = 0;
    for (QCheckBox *b : m_boxes)
        widest = std::max(widest, b->width());
    if (!m_boxes.isEmpty())
        setFixedWidth(widest + 40);
}
