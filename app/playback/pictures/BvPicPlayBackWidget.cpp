/*
 * Builds the picture grid in slices on the event loop. Both public fill methods go through
 * startFill(), which drops the old tiles, queues the records and runs the first slice at once;
 * fillSome() then reschedules itself until the queue is empty. Each tile is also the key to its
 * source record, which is how a checked tile leads back to the data to export. Completion is
 * reported twice: once when the tiles exist, and again when their pictures are decoded.
 */
#include "playback/pictures/BvPicPlayBackWidget.h"

#include "playback/pictures/BvPlayBackImageWidget.h"
#include "playback/pictures/PlaybackPictureRecords.h"
#include "widgets/layouts/BvFlowlayout.h"

#include <QTimer>

BvPicPlayBackWidget::BvPicPlayBackWidget(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("m_pSearchPlayBackPic"));
    m_pLayout = new BvFlowlayout(this);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setStyleSheet(BvPlayBackImageWidget::borderStyleSheet());
}

void BvPicPlayBackWidget::clearTiles()
{
    // The tiles are also the keys of m_records, so both containers are emptied together and no
    // deleted pointer stays behind.
    for (BvPlayBackImageWidget *t : qAsConst(m_tiles)) {
        m_pLayout->removeWidget(t);
        delete t;
    }
    m_tiles.clear();
    m_records.clear();
}

void BvPicPlayBackWidget::addTile(BvPlayBackImageWidget *tile, const QJsonObject &record)
{
    connect(tile, &BvPlayBackImageWidget::sendImageChkStatus, this, &BvPicPlayBackWidget::picSelImageReq);
    connect(tile, &BvPlayBackImageWidget::decoded, this, [this] {
        // Without the check for pending records, a fill of 12 could report completion after its
        // first 5 tiles had decoded.
        if (m_pending.isEmpty() && decodedCount() == m_tiles.size())
            emit allDecoded();
    });
    if (m_tiles.isEmpty())
        tile->DrawColorRect();
    m_pLayout->addWidget(tile);
    tile->show();
    m_tiles << tile;
    m_records.insert(tile, record);
}

void BvPicPlayBackWidget::startFill(const QList<QJsonObject> &records, bool session)
{
    clearTiles();
    m_pending = records;
    m_pendingSession = session;
    // Raising the number makes a slice still queued for the previous fill return without touching
    // the new records.
    fillSome(++m_fill);
}

void BvPicPlayBackWidget::fillSome(quint64 fill)
{
    // A newer fill replaced this one.
    if (fill != m_fill)
        return;
    // With 5 tiles per turn, 12 records take three turns: 5, 5 and 2.
    for (int n = 0; n < kTilesPerTurn && !m_pending.isEmpty(); ++n) {
        const QJsonObject p = m_pending.takeFirst();
        if (m_pendingSession) {
            const QByteArray bytes = PlaybackPictures::decodePicture(p.value(QLatin1String("Image")).toString());
            addTile(new BvPlayBackImageWidget(bytes, p.value(QLatin1String("Channel")).toInt(),
                                              p.value(QLatin1String("Time")).toArray(), this),
                    p);
        } else {
            const QJsonObject pic = p.value(QLatin1String("picture")).toObject();
            const QByteArray bytes = PlaybackPictures::decodePicture(pic.value(QLatin1String("image")).toString());
            addTile(new BvPlayBackImageWidget(bytes, pic.value(QLatin1String("channel")).toString(),
                                              pic.value(QLatin1String("time")).toString(), this),
                    p);
        }
    }
    if (!m_pending.isEmpty()) {
        QTimer::singleShot(0, this, [this, fill] { fillSome(fill); });
        return;
    }
    emit addPicPlayBackFinish();
    // Covers tiles that were decoded before the queue ran empty, and an empty page, where 0 equals
    // 0.
    if (decodedCount() == m_tiles.size())
        emit allDecoded();
}

void BvPicPlayBackWidget::AddPlayBackPicWidget(const QList<QJsonObject> &pictures) { startFill(pictures, true); }

void BvPicPlayBackWidget::AddAPIPlayBackPicWidget(const QList<QJsonObject> &pictures) { startFill(pictures, false); }

void BvPicPlayBackWidget::getSelPlayBackImage(QList<QJsonObject> &out) const
{
    // The map is ordered by tile pointer, so the records may not follow grid order; checkedTiles()
    // does. Results are appended to whatever the list already holds.
    for (auto it = m_records.cbegin(); it != m_records.cend(); ++it)
        if (it.key()->isSelPic())
            out << it.value();
}

QList<BvPlayBackImageWidget *> BvPicPlayBackWidget::checkedTiles() const
{
    QList<BvPlayBackImageWidget *> out;
    for (BvPlayBackImageWidget *t : m_tiles)
        if (t->isSelPic())
            out << t;
    return out;
}

void BvPicPlayBackWidget::setAllImageChkStates(bool checked)
{
    for (BvPlayBackImageWidget *t : qAsConst(m_tiles))
        t->setChkState(checked);
}

int BvPicPlayBackWidget::decodedCount() const
{
    int n = 0;
    for (BvPlayBackImageWidget *t : m_tiles)
        n += t->isDecoded() ? 1 : 0;
    return n;
}
