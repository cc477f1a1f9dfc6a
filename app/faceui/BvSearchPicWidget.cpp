#include "faceui/BvSearchPicWidget.h"

#include <QAction>
#include <QEvent>
#include <QMouseEvent>
#include <QSet>

#include "base/XmlLanguage.h"
#include "face/FaceRecords.h"
#include "faceui/BvFacePicItem.h"

#include "widgets/layouts/BvFlowlayout.h"
#include "widgets/menus/bvPopMenuWidget.h"

BvSearchPicWidget::BvSearchPicWidget(QWidget *parent) : QWidget(parent)
{
    // Tiles flow left to right and wrap: the columns follow the grid's width.
    m_grid = new BvFlowlayout(this);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_menu = new bvPopMenuWidget(this);
    QAction *compare = m_menu->addAction(LoadStringFromID(633));
    connect(compare, &QAction::triggered, this, [this] {
        // Only for a tile that is still in the grid.
        if (!m_menuTile.isNull() && m_items.contains(m_menuTile.data()))
            emit quickCompareReq(m_menuTile->id());
    });
}

BvFacePicItem *BvSearchPicWidget::menuTile() const { return m_menuTile.data(); }

bool BvSearchPicWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress && m_kind == 0) {
        auto *press = static_cast<QMouseEvent *>(event);
        auto *tile = qobject_cast<BvFacePicItem *>(watched);
        if (press->button() == Qt::RightButton && tile && m_items.contains(tile)) {
            m_menuTile = tile;
            m_menu->popup(press->globalPos() + QPoint(2, 2));
        }
    }
    return QWidget::eventFilter(watched, event);
}

void BvSearchPicWidget::AddPicWidget(const QList<QJsonObject> &pics) { fill(pics, 0); }

void BvSearchPicWidget::AddHVPicWidget(const QList<QJsonObject> &pics) { fill(pics, 1); }

void BvSearchPicWidget::AddGrpFacePic(const QList<QJsonObject> &pics, const QList<QJsonObject> &chosen)
{
    fill(pics, 2, chosen);
}

void BvSearchPicWidget::AddRepeatVisitorsPic(const QList<QJsonObject> &pics) { fill(pics, 3); }

void BvSearchPicWidget::fill(const QList<QJsonObject> &pics, int kind, const QList<QJsonObject> &chosen)
{
    QSet<qint64> chosenIds;
    for (const QJsonObject &c : chosen)
        if (c.contains(QLatin1String("Id")))
            chosenIds.insert(c.value(QLatin1String("Id")).toVariant().toLongLong());
    qDeleteAll(m_items);
    m_items.clear();
    m_kind = kind;
    // A page is at most one page of tiles, whatever the caller hands over.
    const QList<QJsonObject> page = pics.mid(0, FaceRecords::kPageSize);
    for (int i = 0; i < page.size(); ++i) {
        auto *item = new BvFacePicItem(page.at(i), kind, this);
        m_grid->addWidget(item);
        item->installEventFilter(this);
        connect(item, &BvFacePicItem::clicked, this, [this, item](const QVariant &id) {
            for (BvFacePicItem *other : qAsConst(m_items))
                other->setSelected(other == item);
            emit picClickReq(id);
        });
        connect(item, &BvFacePicItem::quickCompare, this, &BvSearchPicWidget::quickCompareReq);
        connect(item, &BvFacePicItem::doubleClicked, this, &BvSearchPicWidget::picDoubleClickReq);
        if (kind == 2 && chosenIds.contains(page.at(i).value(QLatin1String("Id")).toVariant().toLongLong()))
            item->setChecked(true);  // before the connections: a face already chosen stays chosen
        connect(item, &BvFacePicItem::checkChanged, this, &BvSearchPicWidget::reportChecks);
        connect(item, &BvFacePicItem::checkChanged, this, [this, item](bool on) {
            QJsonObject r = item->record();
            r.insert(QStringLiteral("bFaceImage"), r.contains(QLatin1String("FaceImage")));
            emit selPicObj(on ? 2 : 0, r);
        });
        m_items.append(item);
    }
    reportChecks();
    emit addPicFinish();
}

QList<QJsonObject> BvSearchPicWidget::checkedRecords() const
{
    QList<QJsonObject> out;
    for (BvFacePicItem *item : m_items)
        if (item->isChecked())
            out << item->record();
    return out;
}

void BvSearchPicWidget::setAllChecked(bool on)
{
    for (BvFacePicItem *item : qAsConst(m_items))
        item->setChecked(on);
}

void BvSearchPicWidget::reportChecks()
{
    int checked = 0;
    for (BvFacePicItem *item : qAsConst(m_items))
        checked += item->isChecked() ? 1 : 0;
    emit picSelReq(checked == 0 ? 0 : checked == m_items.size() ? 2 : 1);
}

QString BvSearchPicWidget::titleOf(const BvFacePicItem *item)
{
    const QJsonValue name = item->record().value(QLatin1String("Name"));
    return name.isString() ? name.toString() : item->timeText();
}

BvFacePicItem *BvSearchPicWidget::itemById(const QVariant &id) const
{
    for (BvFacePicItem *item : m_items)
        if (item->id() == id)
            return item;
    return nullptr;
}

void BvSearchPicWidget::setChkStatus(const QVariant &id)
{
    if (BvFacePicItem *item = itemById(id))
        item->setChecked(!item->isChecked());
}

void BvSearchPicWidget::setUnChecked(qint64 id)
{
    if (BvFacePicItem *item = itemById(QVariant(id)))
        item->setChecked(false);
}

bool BvSearchPicWidget::judgePic(const QVariant &id) const
{
    // A stranger is a capture that matched no library face.
    const BvFacePicItem *item = itemById(id);
    return !item || item->record().value(QLatin1String("MatchedId")).toVariant().toLongLong() != -1;
}

void BvSearchPicWidget::compareName(const QString &text)
{
    for (BvFacePicItem *item : qAsConst(m_items)) {
        item->setVisible(text.isEmpty() || titleOf(item).contains(text, Qt::CaseInsensitive));
        update();
    }
}

void BvSearchPicWidget::DelSelPic()
{
    for (auto it = m_items.begin(); it != m_items.end();) {
        if ((*it)->isChecked()) {
            delete *it;
            it = m_items.erase(it);
        } else {
            ++it;
        }
    }
    reportChecks();
}

void BvSearchPicWidget::DelAllPic()
{
    qDeleteAll(m_items);
    m_items.clear();
    reportChecks();
}
