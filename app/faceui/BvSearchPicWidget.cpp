/*
 * Fills a wrapping grid with picture tiles and passes their signals on to the page. Every fill
 * starts with clearTiles, then makes its tiles through addFaceTile, which enters each one in
 * m_faceTiles with its record; selection, lookup, filtering and deletion all work from that map.
 * The map is ordered by tile pointer, so faceTiles walks the layout when the shown order matters.
 * Check states set during a fill are set before connectChecks, so they are not reported as user
 * changes. A fill ends with addPicFinish, when all its tiles are in place.
 */
#include "faceui/BvSearchPicWidget.h"

#include <QAction>
#include <QDateTime>
#include <QEvent>
#include <QJsonArray>
#include <QJsonValue>
#include <QMetaType>
#include <QMouseEvent>
#include <QSizePolicy>

#include "base/XmlLanguage.h"
#include "face/FaceOperateObj.h"
#include "face/FaceRecords.h"
#include "faceui/BvFaceImageWidget.h"
#include "faceui/BvRepeatVisitorsObj.h"
#include "widgets/layouts/BvFlowlayout.h"
#include "widgets/menus/bvPopMenuWidget.h"

namespace {

// Tile kind for snapped faces, read from the shared engine type at the time of the fill; tiles
// already shown keep the kind they were built with.
int faceKind() { return FaceOperateObj::s_EngineType != 0 ? 2 : 1; }

QString utcTimeOf(const QJsonObject &r)
{
    // The cast keeps the low 32 bits, so a value sent as -1 reads as 4294967295. With UTC on both
    // sides 86400 gives "1970-01-02 00:00:00" whatever the local zone.
    const quint32 secs = quint32(r.value(QLatin1String("StartTime")).toVariant().toLongLong());
    return QDateTime::fromSecsSinceEpoch(qint64(secs), Qt::UTC).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

QString channelOf(const QJsonObject &r, const char *prefix)
{
    // "Chn" counts from 0 and the label from 1: 0 with prefix "Ch" gives "Ch1". A record without
    // "Chn" also reads as 0.
    return QLatin1String(prefix) + QString::number(r.value(QLatin1String("Chn")).toInt() + 1);
}

QString similarityOf(const QJsonObject &r)
{
    // No "Similarity" gives a null text, which keeps an absent value apart from a real "0%".
    if (!r.contains(QLatin1String("Similarity")))
        return QString();
    // Six significant digits without trailing zeros: 87.5 gives "87.5%" and 87.123456 gives
    // "87.1235%".
    return QString::number(r.value(QLatin1String("Similarity")).toDouble(), 'g', 6) + QLatin1Char('%');
}

QByteArray pictureOf(const QJsonObject &r, const char *key)
{
    return FaceRecords::pictureBytes(r.value(QLatin1String(key)).toString());
}

}  // namespace

BvSearchPicWidget::BvSearchPicWidget(QWidget *parent) : QFrame(parent)
{
    qRegisterMetaType<QJsonObject>("QJsonObject");
    // Tiles flow left to right and wrap: the columns follow the grid's width.
    m_grid = new BvFlowlayout(this, -1, -1, -1);
    setLayout(m_grid);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_menu = new bvPopMenuWidget(this);
    QAction *compare = m_menu->addAction(LoadStringFromID(633));
    // The menu opens without blocking, so a new fill can delete the tile while the menu is up. The
    // QPointer then reads null, and the map test covers a tile that was taken out of the grid.
    connect(compare, &QAction::triggered, this, [this] {
        // Only for a tile that is still in the grid.
        if (!m_menuTile.isNull() && m_faceTiles.contains(m_menuTile.data()))
            emit quickCompareReq(m_menuTile->m_id);
    });
}

bool BvSearchPicWidget::eventFilter(QObject *watched, QEvent *event)
{
    // A right press on a face result remembers it and offers its quick comparison; every event
    // still reaches the tile.
    if (m_quickCompare && event->type() == QEvent::MouseButtonPress) {
        // The cast relies on the type test above: a MouseButtonPress event is a QMouseEvent.
        auto *press = static_cast<QMouseEvent *>(event);
        auto *tile = qobject_cast<BvFaceImageWidget *>(watched);
        if (press->button() == Qt::RightButton && tile && m_faceTiles.contains(tile)) {
            m_menuTile = tile;
            m_menu->popup(press->globalPos() + QPoint(2, 2));
        }
    }
    // The base filter returns false, so the press goes on to the tile after the menu has been
    // asked for.
    return QFrame::eventFilter(watched, event);
}

void BvSearchPicWidget::clearTiles()
{
    // The pointers are copied out and the map emptied before anything is deleted, so code that
    // runs during the deletions finds no entry for a dying tile.
    const QList<BvFaceImageWidget *> tiles = m_faceTiles.keys();
    m_faceTiles.clear();
    m_menuTile.clear();
    m_quickCompare = false;
    qDeleteAll(tiles);
}

// Common start of every tile: child of the grid, watched by eventFilter, placed in the layout and
// entered in the map. The record stored here is what the selection and information signals later
// hand out.
BvFaceImageWidget *BvSearchPicWidget::addFaceTile(const QJsonObject &record, const QByteArray &picture, int kind,
                                                  bool info)
{
    auto *tile = new BvFaceImageWidget(picture, kind, this, info);
    tile->installEventFilter(this);
    m_grid->addWidget(tile);
    m_faceTiles.insert(tile, record);
    // Connected before any handler a fill adds for the same signal. Qt runs slots in connection
    // order, so the outline has moved by the time showinfo is emitted.
    connect(tile, &BvFaceImageWidget::LeftbtnClicked, this, [this, tile] { SetSelPicEffect(tile); });
    return tile;
}

// Forwards a check change twice: first the bare state as picSelReq, then through selPicStatus with
// the tile's record. Call it after the initial check state has been set.
void BvSearchPicWidget::connectChecks(BvFaceImageWidget *tile)
{
    connect(tile, &BvFaceImageWidget::sendChkStatus, this, &BvSearchPicWidget::picSelReq);
    connect(tile, &BvFaceImageWidget::sendChkStatus, this, &BvSearchPicWidget::selPicStatus);
}

void BvSearchPicWidget::AddPicWidget(const QList<QJsonObject> &pics)
{
    clearTiles();
    // Has to follow clearTiles, which switches the quick comparison off; the other fills leave it
    // off.
    m_quickCompare = true;
    for (const QJsonObject &r : pics) {
        BvFaceImageWidget *tile = addFaceTile(r, pictureOf(r, "FaceImage"), faceKind(), false);
        tile->setTitleText(utcTimeOf(r));
        tile->setChNameText(channelOf(r, "Ch"));
        tile->setSimilarityText(similarityOf(r));
        tile->m_id = r.value(QLatin1String("UUId")).toVariant();
        connect(tile, &BvFaceImageWidget::picIsClick, this, &BvSearchPicWidget::picClickReq);
        connectChecks(tile);
    }
    // The new tiles replace whatever was checked before, so the page is told to reset its
    // select-all box.
    emit picSelReq(0);
    emit addPicFinish();
}

void BvSearchPicWidget::AddHVPicWidget(const QList<QJsonObject> &pics)
{
    clearTiles();
    for (const QJsonObject &r : pics) {
        BvFaceImageWidget *tile = addFaceTile(r, pictureOf(r, "ObjectImage"), 4, false);
        tile->setTitleText(utcTimeOf(r));
        tile->setChNameText(channelOf(r, "CH"));
        tile->m_id = r.value(QLatin1String("UUId")).toVariant();
        connect(tile, &BvFaceImageWidget::picIsClick, this, &BvSearchPicWidget::picClickReq);
        connectChecks(tile);
    }
    emit picSelReq(0);
    emit addPicFinish();
}

void BvSearchPicWidget::AddGrpFacePic(const QList<QJsonObject> &pics, const QMap<BvFaceImageWidget *, QJsonObject> &chosen)
{
    // Just the records are used. The tile pointers in the keys are not dereferenced, so they may
    // belong to another grid or to tiles already deleted.
    AddGrpFacePic(pics, chosen.values());
}

void BvSearchPicWidget::AddGrpFacePic(const QList<QJsonObject> &pics, const QList<QJsonObject> &chosen)
{
    clearTiles();
    for (const QJsonObject &r : pics) {
        BvFaceImageWidget *tile = addFaceTile(r, pictureOf(r, "Image1"), 3, false);
        tile->setTitleText(r.value(QLatin1String("Name")).toString());
        const QJsonValue id = r.value(QLatin1String("Id"));
        // Ids are compared as JSON values, so type counts as well: the number 5 does not match the
        // string "5".
        for (const QJsonObject &c : chosen)
            if (c.value(QLatin1String("Id")) == id) {
                tile->setChkState(true);  // before the connections: a member already chosen stays chosen
                break;
            }
        connectChecks(tile);
    }
    // Unlike the snapshot fills this one sends no picSelReq(0), since chosen members may already
    // be checked; selState gives the actual state.
    emit addPicFinish();
}

void BvSearchPicWidget::sortByRule(QList<QJsonObject> &pics)
{
    // Times are compared by the sign of their 32-bit difference, which also holds across a wrap:
    // 10 minus 4294967290 is 16, so 10 counts as the later one. This needs all times to lie within
    // 2^31 seconds, about 68 years, of each other.
    const auto timeOf = [](const QJsonObject &o) {
        return quint32(o.value(QLatin1String("StartTime")).toVariant().toLongLong());
    };
    // Exchange sort, earliest first: 300, 100, 200 becomes 100, 300, 200 in the first pass and
    // 100, 200, 300 in the second. The work grows with the square of the list, and records with
    // equal times may change their relative order.
    for (int i = 0; i < pics.size(); ++i)
        for (int j = i + 1; j < pics.size(); ++j)
            if (qint32(timeOf(pics.at(i)) - timeOf(pics.at(j))) > 0)
                pics.swapItemsAt(i, j);
}

void BvSearchPicWidget::AddDoubleClickedPic(QList<QJsonObject> &pics)
{
    sortByRule(pics);
    clearTiles();
    for (const QJsonObject &r : qAsConst(pics)) {
        BvFaceImageWidget *tile = addFaceTile(r, pictureOf(r, "FaceImage"), faceKind(), false);
        tile->setTitleText(utcTimeOf(r));
        tile->setChNameText(channelOf(r, "Ch"));
        tile->setSimilarityText(QString());
        tile->m_id = r.value(QLatin1String("UUId")).toVariant();
        connect(tile, &BvFaceImageWidget::picIsClick, this, &BvSearchPicWidget::picClickReq);
        connectChecks(tile);
    }
    emit picSelReq(0);
    emit addPicFinish();
}

// Builds the tile for both visitor fills, which differ in title and identifier. A null title
// leaves the tile's own title untouched, while an empty one is set. The label shows the number of
// captures, and m_matchedId is stored for judgePic.
void BvSearchPicWidget::addVisitorTile(BvRepeatVisitorsObj *visitor, const QString &title, const QVariant &id)
{
    const QJsonObject &face = visitor->m_snapFaceInfo;
    // "Image1" wins when the capture has both pictures.
    const char *key = face.contains(QLatin1String("Image1")) ? "Image1" : "FaceImage";
    BvFaceImageWidget *tile = addFaceTile(face, pictureOf(face, key), faceKind(), true);
    if (!title.isNull())
        tile->setTitleText(title);
    tile->setChNameText(LoadStringFromID(1859) + QLatin1Char(':') + QString::number(visitor->m_UUIds.size()));
    tile->setSimilarityText(QString());
    tile->m_id = id;
    tile->m_matchedId = visitor->m_nMatchedFaceId;
    connect(tile, &BvFaceImageWidget::picIsClick, this, &BvSearchPicWidget::picClickReq);
    connect(tile, &BvFaceImageWidget::DoubleClicked, this, &BvSearchPicWidget::picDoubleClickReq);
    connect(tile, &BvFaceImageWidget::OpenInfo, this, &BvSearchPicWidget::OpenInfoPage);
    connectChecks(tile);
}

void BvSearchPicWidget::AddRepeatVisitorsPic(QList<BvRepeatVisitorsObj *> &visitors, bool, int, int minCount)
{
    clearTiles();
    for (BvRepeatVisitorsObj *v : qAsConst(visitors)) {
        // With minCount 3 a visitor with two captures is left out; a null entry is skipped in the
        // same test.
        if (!v || v->m_UUIds.size() < minCount)
            continue;
        QString title;  // null: no title for a matched visitor without a record
        if (v->m_nMatchedFaceId == -1)
            title = LoadStringFromID(1009);
        else if (!v->m_matchedFaceInfo.isEmpty())
            title = v->m_matchedFaceInfo.value(QLatin1String("Name")).toString(QStringLiteral(""));
        // Identified by the representative capture's "UUId", whereas AddSearchPic uses the
        // visitor's m_key. Values passed to faceTileById must come from the same source as the
        // fill.
        addVisitorTile(v, title, v->m_snapFaceInfo.value(QLatin1String("UUId")).toVariant());
    }
    emit picSelReq(0);
    emit addPicFinish();
}

void BvSearchPicWidget::AddSearchPic(const QList<BvRepeatVisitorsObj *> &visitors, bool withName)
{
    clearTiles();
    for (BvRepeatVisitorsObj *v : visitors) {
        if (!v)
            continue;
        QString title;
        // Here the stranger flag decides the title, not the matched id as in AddRepeatVisitorsPic;
        // judgePic still goes by the matched id.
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
    const int kind = manage ? 6 : faceKind();
    if (manage) {
        // The add tile: a click on it asks for a new person (an empty record).
        BvFaceImageWidget *add = addFaceTile(QJsonObject(), BvFaceImageWidget::addPlaceholderPicture(), 6, false);
        // The add tile sits in the map with an empty record, so getSelPic passes over it even if
        // it gets checked.
        add->setChkState(false);
        add->setChkVisible(false);
        connect(add, &BvFaceImageWidget::LeftbtnClicked, this, [this, add] {
            if (add->kind() == 6)
                emit showinfo(m_faceTiles.value(add));
        });
    }
    for (const QJsonObject &p : persons) {
        BvFaceImageWidget *tile = addFaceTile(p, pictureOf(p, "Image1"), kind, false);
        tile->setTitleText(p.value(QLatin1String("Name")).toString());
        tile->setChNameText(channelOf(p, "Ch"));
        if (!manage && checkedIds.contains(p.value(QLatin1String("Id")).toVariant().toLongLong()))
            tile->setChkState(true);
        connect(tile, &BvFaceImageWidget::picIsClick, this, &BvSearchPicWidget::picClickReq);
        connectChecks(tile);
        connect(tile, &BvFaceImageWidget::LeftbtnClicked, this, [this, tile] {
            if (tile->kind() == 6)
                emit showinfo(m_faceTiles.value(tile));
        });
        if (manage) {
            // Makes one slot per signal: outline the tile, then emit the given signal with the
            // tile's record. The record is looked up when the slot runs, not when it is connected.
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
    // sender() names the tile only while this runs as a direct slot of the tile's signal; a plain
    // call finds no tile and does nothing.
    auto *tile = qobject_cast<BvFaceImageWidget *>(sender());
    if (!tile)
        return;
    // The flag goes into a copy. The stored record has to stay as given, because
    // setOnePicChkStates compares whole records.
    QJsonObject copy = m_faceTiles.value(tile);
    copy.insert(QStringLiteral("bFaceImage"), copy.contains(QLatin1String("FaceImage")));
    emit selPicObj(status, copy);
}

void BvSearchPicWidget::getSelPic(QList<QJsonObject> &out) const
{
    // Appends to the caller's list without emptying it, in map order rather than shown order.
    for (auto it = m_faceTiles.constBegin(); it != m_faceTiles.constEnd(); ++it)
        if (it.key()->isSel() && !it.value().isEmpty())
            out << it.value();
}

void BvSearchPicWidget::setAllPicChkStates(bool on)
{
    for (BvFaceImageWidget *tile : m_faceTiles.keys())
        tile->setChkState(on);
}

void BvSearchPicWidget::setOnePicChkStates(const QJsonObject &record)
{
    // The whole record must be equal, and the search ends at the first match, so of two identical
    // records one gets checked.
    for (auto it = m_faceTiles.constBegin(); it != m_faceTiles.constEnd(); ++it)
        if (it.value() == record) {
            it.key()->setChkState(true);
            return;
        }
}

BvFaceImageWidget *BvSearchPicWidget::faceTileById(const QVariant &id) const
{
    // Two invalid variants compare equal, so without the isValid test an invalid id would match a
    // tile that has none.
    for (auto it = m_faceTiles.constBegin(); it != m_faceTiles.constEnd(); ++it)
        if (it.key()->m_id.isValid() && it.key()->m_id == id)
            return it.key();
    return nullptr;
}

void BvSearchPicWidget::setChkStatus(const QVariant &id)
{
    if (BvFaceImageWidget *tile = faceTileById(id))
        tile->setChkState(!tile->isSel());
}

void BvSearchPicWidget::setUnChecked(qint64 id)
{
    // The number is wrapped in a variant and compared by value: 7 as qint64 equals the 7.0 a JSON
    // number may have become.
    if (BvFaceImageWidget *tile = faceTileById(QVariant(id)))
        tile->setChkState(false);
}

bool BvSearchPicWidget::judgePic(const QVariant &id) const
{
    const BvFaceImageWidget *tile = faceTileById(id);
    // An id with no tile gives true, so false reliably means a tile that is shown and has no
    // matched face.
    return !tile || tile->m_matchedId != -1;
}

void BvSearchPicWidget::SetSelPicEffect(BvFaceImageWidget *tile)
{
    if (!tile || tile->isSelectRes())
        return;
    // Clearing all before setting one keeps at most one tile outlined.
    for (BvFaceImageWidget *t : m_faceTiles.keys())
        t->setSelectRes(false);
    tile->setSelectRes(true);
}

void BvSearchPicWidget::compareName(const QString &text)
{
    // Hidden tiles keep their check and stay in the map, so getSelPic, selState and DelSelPic
    // still count them.
    for (BvFaceImageWidget *tile : m_faceTiles.keys())
        tile->setVisible(text.isEmpty() || tile->getTitleText().contains(text, Qt::CaseInsensitive));
    update();
}

void BvSearchPicWidget::DelSelPic()
{
    // keys() is a copy, which the loop needs because it removes entries from the map. Nothing is
    // emitted here, so a page has to read selState again afterwards.
    for (BvFaceImageWidget *tile : m_faceTiles.keys())
        if (tile->isSel()) {
            m_faceTiles.remove(tile);
            delete tile;  // leaves the layout with it
        }
}

void BvSearchPicWidget::DelAllPic() { clearTiles(); }

QList<BvFaceImageWidget *> BvSearchPicWidget::faceTiles() const
{
    QList<BvFaceImageWidget *> out;
    for (int i = 0; i < m_grid->count(); ++i)
        if (auto *tile = qobject_cast<BvFaceImageWidget *>(m_grid->itemAt(i)->widget()))
            if (m_faceTiles.contains(tile))
                out << tile;
    return out;
}

int BvSearchPicWidget::selState() const
{
    int checked = 0;
    for (BvFaceImageWidget *tile : m_faceTiles.keys())
        checked += tile->isSel() ? 1 : 0;
    // Zero is tested first, because in an empty grid 0 of 0 would otherwise read as all checked.
    // For three tiles: none gives 0, one gives 1, three give 2.
    return checked == 0 ? 0 : checked == m_faceTiles.size() ? 2 : 1;
}

BvFaceImageWidget *BvSearchPicWidget::menuTile() const { return m_menuTile.data(); }
