#include "faceui/BvSearchPicWidget.h"

#include <QAction>
#include <QBuffer>
#include <QDateTime>
#include <QPixmap>
#include <QEvent>
#include <QMouseEvent>
#include <QSet>

#include "base/ResFun.h"
#include "base/XmlLanguage.h"
#include "face/FaceRecords.h"
#include "face/FaceOperateObj.h"
#include "faceui/BvFaceImageWidget.h"
#include "faceui/BvFacePicItem.h"
#include "faceui/BvRepeatVisitorsObj.h"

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
    clearTiles();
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
    if (BvFaceImageWidget *tile = faceTileById(id)) {
        tile->setChkState(!tile->isSel());
        return;
    }
    if (BvFacePicItem *item = itemById(id))
        item->setChecked(!item->isChecked());
}

void BvSearchPicWidget::setUnChecked(qint64 id)
{
    if (BvFaceImageWidget *tile = faceTileById(QVariant(id))) {
        tile->setChkState(false);
        return;
    }
    if (BvFacePicItem *item = itemById(QVariant(id)))
        item->setChecked(false);
}

bool BvSearchPicWidget::judgePic(const QVariant &id) const
{
    // A stranger is a capture that matched no library face.
    if (const BvFaceImageWidget *tile = faceTileById(id))
        return tile->m_matchedId != -1;
    const BvFacePicItem *item = itemById(id);
    return !item || item->record().value(QLatin1String("MatchedId")).toVariant().toLongLong() != -1;
}

void BvSearchPicWidget::compareName(const QString &text)
{
    for (BvFaceImageWidget *tile : m_faceTiles.keys()) {
        tile->setVisible(text.isEmpty() || tile->getTitleText().contains(text, Qt::CaseInsensitive));
        update();
    }
    for (BvFacePicItem *item : qAsConst(m_items)) {
        item->setVisible(text.isEmpty() || titleOf(item).contains(text, Qt::CaseInsensitive));
        update();
    }
}

void BvSearchPicWidget::DelSelPic()
{
    for (BvFaceImageWidget *tile : m_faceTiles.keys())
        if (tile->isSel()) {
            m_faceTiles.remove(tile);
            delete tile;
        }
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
    clearTiles();
    reportChecks();
}

void BvSearchPicWidget::clearTiles()
{
    qDeleteAll(m_items);
    m_items.clear();
    const QList<BvFaceImageWidget *> tiles = m_faceTiles.keys();
    m_faceTiles.clear();
    qDeleteAll(tiles);
}

namespace {

int faceKind() { return FaceOperateObj::s_EngineType != 0 ? 2 : 1; }

QString utcTimeOf(const QJsonObject &r)
{
    const quint32 secs = quint32(r.value(QLatin1String("StartTime")).toVariant().toLongLong());
    return QDateTime::fromSecsSinceEpoch(qint64(secs), Qt::UTC).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

QString channelOf(const QJsonObject &r)
{
    return QStringLiteral("Ch") + QString::number(r.value(QLatin1String("Chn")).toInt() + 1);
}

}  // namespace

BvFaceImageWidget *BvSearchPicWidget::addFaceTile(const QJsonObject &record, const char *pictureKey, int kind,
                                                  bool info)
{
    const QByteArray picture = FaceRecords::pictureBytes(record.value(QLatin1String(pictureKey)).toString());
    auto *tile = new BvFaceImageWidget(picture, kind, this, info);
    tile->installEventFilter(this);
    m_grid->addWidget(tile);
    m_faceTiles.insert(tile, record);
    connect(tile, &BvFaceImageWidget::LeftbtnClicked, this, [this, tile] { SetSelPicEffect(tile); });
    return tile;
}

void BvSearchPicWidget::sortByRule(QList<QJsonObject> &pics)
{
    const auto timeOf = [](const QJsonObject &o) {
        return quint32(o.value(QLatin1String("StartTime")).toVariant().toLongLong());
    };
    for (int i = 0; i < pics.size(); ++i)
        for (int j = i + 1; j < pics.size(); ++j)
            if (qint32(timeOf(pics.at(i)) - timeOf(pics.at(j))) > 0)
                pics.swapItemsAt(i, j);
}

void BvSearchPicWidget::AddDoubleClickedPic(QList<QJsonObject> &pics)
{
    sortByRule(pics);
    clearTiles();
    m_kind = -1;
    for (const QJsonObject &r : qAsConst(pics)) {
        BvFaceImageWidget *tile = addFaceTile(r, "FaceImage", faceKind(), false);
        tile->setTitleText(utcTimeOf(r));
        tile->setChNameText(channelOf(r));
        tile->setSimilarityText(QString());
        tile->m_id = r.value(QLatin1String("UUId")).toVariant();
        connect(tile, &BvFaceImageWidget::picIsClick, this, &BvSearchPicWidget::picClickReq);
        connect(tile, &BvFaceImageWidget::sendChkStatus, this, &BvSearchPicWidget::picSelReq);
        connect(tile, &BvFaceImageWidget::sendChkStatus, this, &BvSearchPicWidget::selPicStatus);
    }
    emit picSelReq(0);
    emit addPicFinish();
}

void BvSearchPicWidget::addVisitorTile(BvRepeatVisitorsObj *visitor, const QString &title, const QVariant &id)
{
    const QJsonObject &face = visitor->m_snapFaceInfo;
    BvFaceImageWidget *tile =
        addFaceTile(face, face.contains(QLatin1String("Image1")) ? "Image1" : "FaceImage", faceKind(), true);
    if (!title.isNull())
        tile->setTitleText(title);
    tile->setChNameText(LoadStringFromID(1859) + QLatin1Char(':') + QString::number(visitor->m_UUIds.size()));
    tile->setSimilarityText(QString());
    tile->m_id = id;
    tile->m_matchedId = visitor->m_nMatchedFaceId;
    connect(tile, &BvFaceImageWidget::picIsClick, this, &BvSearchPicWidget::picClickReq);
    connect(tile, &BvFaceImageWidget::DoubleClicked, this, &BvSearchPicWidget::picDoubleClickReq);
    connect(tile, &BvFaceImageWidget::OpenInfo, this, &BvSearchPicWidget::OpenInfoPage);
    connect(tile, &BvFaceImageWidget::sendChkStatus, this, &BvSearchPicWidget::picSelReq);
    connect(tile, &BvFaceImageWidget::sendChkStatus, this, &BvSearchPicWidget::selPicStatus);
}

void BvSearchPicWidget::AddRepeatVisitorsPic(QList<BvRepeatVisitorsObj *> &visitors, bool, int, int minCount)
{
    clearTiles();
    m_kind = -1;
    for (BvRepeatVisitorsObj *v : qAsConst(visitors)) {
        if (!v || v->m_UUIds.size() < minCount)
            continue;
        QString title;  // null: no title for a matched visitor without a record
        if (v->m_nMatchedFaceId == -1)
            title = LoadStringFromID(1009);
        else if (!v->m_matchedFaceInfo.isEmpty())
            title = v->m_matchedFaceInfo.value(QLatin1String("Name")).toString(QStringLiteral(""));
        addVisitorTile(v, title, v->m_snapFaceInfo.value(QLatin1String("UUId")).toVariant());
    }
    emit picSelReq(0);
    emit addPicFinish();
}

void BvSearchPicWidget::AddSearchPic(const QList<BvRepeatVisitorsObj *> &visitors, bool withName)
{
    clearTiles();
    m_kind = -1;
    for (BvRepeatVisitorsObj *v : visitors) {
        if (!v)
            continue;
        QString title;
        if (withName)
            title = v->m_bStranger ? LoadStringFromID(1009)
                                   : v->m_matchedFaceInfo.value(QLatin1String("Name")).toString(QStringLiteral(""));
        addVisitorTile(v, title, v->m_key);
    }
    emit picSelReq(0);
    emit addPicFinish();
}

void BvSearchPicWidget::AddPicPersonSerach(const QList<QJsonObject> &persons, const QList<qint64> &checkedIds,
                                           bool manage)
{
    clearTiles();
    m_kind = -1;
    const int kind = manage ? 6 : faceKind();
    if (manage) {
        // The add tile: a click on it asks for a new person (an empty record).
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QPixmap(ResFun::GetPngResUrlByName(QStringLiteral("emap/AddMap"), true, QString())).save(&buffer, "PNG");
        auto *add = new BvFaceImageWidget(png, 6, this, false);
        add->installEventFilter(this);
        add->setChkState(false);
        add->setChkVisible(false);
        m_grid->addWidget(add);
        m_faceTiles.insert(add, QJsonObject());
        connect(add, &BvFaceImageWidget::LeftbtnClicked, this, [this, add] {
            SetSelPicEffect(add);
            if (add->kind() == 6)
                emit showinfo(m_faceTiles.value(add));
        });
    }
    for (const QJsonObject &p : persons) {
        BvFaceImageWidget *tile = addFaceTile(p, "Image1", kind, false);
        tile->setTitleText(p.value(QLatin1String("Name")).toString());
        tile->setChNameText(channelOf(p));
        if (!manage && checkedIds.contains(p.value(QLatin1String("Id")).toVariant().toLongLong()))
            tile->setChkState(true);
        connect(tile, &BvFaceImageWidget::picIsClick, this, &BvSearchPicWidget::picClickReq);
        connect(tile, &BvFaceImageWidget::sendChkStatus, this, &BvSearchPicWidget::picSelReq);
        connect(tile, &BvFaceImageWidget::sendChkStatus, this, &BvSearchPicWidget::selPicStatus);
        connect(tile, &BvFaceImageWidget::LeftbtnClicked, this, [this, tile] {
            if (tile->kind() == 6)
                emit showinfo(m_faceTiles.value(tile));
        });
        if (manage) {
            const auto relay = [this, tile](void (BvSearchPicWidget::*sig)(QJsonObject)) {
                return [this, tile, sig] {
                    SetSelPicEffect(tile);
                    if (tile->kind() == 6)
                        emit(this->*sig)(m_faceTiles.value(tile));
                };
            };
            connect(tile, &BvFaceImageWidget::setFaceInfoEdit, this, relay(&BvSearchPicWidget::ChangeFaceInfoSig));
            connect(tile, &BvFaceImageWidget::setFaceInfoDelete, this, relay(&BvSearchPicWidget::DeleteFaceInfoSig));
            connect(tile, &BvFaceImageWidget::setFaceInfoMoveTo, this, relay(&BvSearchPicWidget::MoveToFaceInfoSig));
        }
    }
    if (!manage)
        emit picSelReq(0);
    emit addPicFinish();
}

void BvSearchPicWidget::selPicStatus(int status)
{
    auto *tile = qobject_cast<BvFaceImageWidget *>(sender());
    if (!tile)
        return;
    QJsonObject copy = m_faceTiles.value(tile);
    copy.insert(QStringLiteral("bFaceImage"), copy.contains(QLatin1String("FaceImage")));
    emit selPicObj(status, copy);
}

void BvSearchPicWidget::getSelPic(QList<QJsonObject> &out) const
{
    for (auto it = m_faceTiles.constBegin(); it != m_faceTiles.constEnd(); ++it)
        if (it.key()->isSel() && !it.value().isEmpty())
            out << it.value();
}

void BvSearchPicWidget::setAllPicChkStates(bool on)
{
    for (BvFaceImageWidget *tile : m_faceTiles.keys())
        tile->setChkState(on);
    setAllChecked(on);
}

void BvSearchPicWidget::setOnePicChkStates(const QJsonObject &record)
{
    for (auto it = m_faceTiles.constBegin(); it != m_faceTiles.constEnd(); ++it)
        if (it.value() == record) {
            it.key()->setChkState(true);
            return;
        }
}

void BvSearchPicWidget::SetSelPicEffect(BvFaceImageWidget *tile)
{
    if (!tile || tile->isSelectRes())
        return;
    for (BvFaceImageWidget *t : m_faceTiles.keys())
        t->setSelectRes(false);
    tile->setSelectRes(true);
}

BvFaceImageWidget *BvSearchPicWidget::faceTileById(const QVariant &id) const
{
    for (auto it = m_faceTiles.constBegin(); it != m_faceTiles.constEnd(); ++it)
        if (it.key()->m_id.isValid() && it.key()->m_id == id)
            return it.key();
    return nullptr;
}
