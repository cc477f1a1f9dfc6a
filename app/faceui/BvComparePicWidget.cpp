#include "faceui/BvComparePicWidget.h"

#include "faceui/bvAttendanceFaceImageWidget.h"
#include "base/XmlLanguage.h"
#include "face/FaceOperateObj.h"
#include "face/FaceRecords.h"
#include "widgets/layouts/BvFlowlayout.h"
#include "widgets/menus/bvPopMenuWidget.h"
#include "widgets/messages/Model_MsgHelper.h"

#include <QAction>
#include <QEvent>
#include <QJsonValue>
#include <QMetaType>
#include <QMouseEvent>
#include <QSizePolicy>

BvComparePicWidget::BvComparePicWidget(QWidget *parent) : QFrame(parent)
{
    qRegisterMetaType<QJsonObject>("QJsonObject");
    m_flow = new BvFlowlayout(this, -1, -1, -1);
    setLayout(m_flow);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // A tile's menu: its picture sent to the device again.
    m_menu = new bvPopMenuWidget(this);
    QAction *upload = m_menu->addAction(LoadStringFromID(1235));
    connect(upload, &QAction::triggered, this, [this] {
        if (!m_menuRemembered)
            return;
        // A remembered tile that has gone sends an empty record.
        emit uploadPicReq(m_menuTile.isNull() ? QJsonObject() : m_tiles.value(m_menuTile.data()));
    });
}

bool BvComparePicWidget::eventFilter(QObject *watched, QEvent *event)
{
    // Only tiles not yet on the device are watched; the press still reaches the tile.
    if (event->type() == QEvent::MouseButtonPress) {
        auto *press = static_cast<QMouseEvent *>(event);
        auto *tile = qobject_cast<bvAttendanceFaceImageWidget *>(watched);
        if (press->button() == Qt::RightButton && tile) {
            m_menuTile = tile;
            m_menuRemembered = true;
            m_menu->popup(tile->mapToGlobal(press->pos()) + QPoint(2, 2));
        }
    }
    return QFrame::eventFilter(watched, event);
}

void BvComparePicWidget::AddPicWidget(const QList<QJsonObject> &records, bool clear)
{
    if (clear) {
        const QList<bvAttendanceFaceImageWidget *> old = m_tiles.keys();
        m_tiles.clear();
        qDeleteAll(old);
    }
    for (const QJsonObject &r : records) {
        if (m_tiles.size() >= kMaxPictures) {
            // The strip holds so many and no more: say so, keep what is there.
            emit addPicFinish();
            if (FaceOperateObj::toastHook())
                FaceOperateObj::toastHook()(1419);
            else
                Msg().setMsg(LoadStringFromID(1419), 0, false);
            return;
        }
        QByteArray picture;
        for (const char *key : {"FaceImage", "Image1", "Image"}) {
            const QJsonValue v = r.value(QLatin1String(key));
            if (!v.isUndefined() && !v.isNull()) {
                picture = FaceRecords::pictureBytes(v.toString());
                break;
            }
        }
        auto *tile = new bvAttendanceFaceImageWidget(picture, m_mode, this);
        const QJsonValue uploadValue = r.value(QLatin1String("bUpload"));
        if (!uploadValue.isUndefined() && !uploadValue.isNull())
            tile->setUploadSuccess(uploadValue.toBool());
        if (!uploadValue.toBool())
            tile->installEventFilter(this);  // offers to send it again
        // Checked before the connections exist, so the strip reports nothing for it.
        tile->setChkState(r.value(QLatin1String("bSelOnUi")).toBool());
        connect(tile, &bvAttendanceFaceImageWidget::sendChkStatus, this, &BvComparePicWidget::picSelReq);
        connect(tile, &bvAttendanceFaceImageWidget::sendChkStatus, this, [this, tile](int state) {
            QJsonObject copy = m_tiles.value(tile);
            copy.insert(QStringLiteral("bSelOnUi"), state != 0);
            emit updataCurPicStatus(copy);
        });
        connect(tile, &bvAttendanceFaceImageWidget::LeftbtnClicked, this, [this, tile] { SetSelPicEffect(tile); });
        tile->setTitleText(QString::number(m_tiles.size() + 1));
        m_flow->addWidget(tile);
        m_tiles.insert(tile, r);
    }
    emit picSelReq(0);
    emit addPicFinish();
}

void BvComparePicWidget::getSelPic(QList<QJsonObject> &out, bool checkedOnly) const
{
    for (auto it = m_tiles.constBegin(); it != m_tiles.constEnd(); ++it)
        if (!checkedOnly || it.key()->isSel())
            out << it.value();
}

QList<QJsonObject> BvComparePicWidget::getSelPic(bool checkedOnly) const
{
    QList<QJsonObject> out;
    getSelPic(out, checkedOnly);
    return out;
}

void BvComparePicWidget::getAllPic(QList<QJsonObject> &out) const { getSelPic(out, false); }

void BvComparePicWidget::setAllPicChkStates(bool on)
{
    for (bvAttendanceFaceImageWidget *tile : m_tiles.keys())
        tile->setChkState(on);
}

void BvComparePicWidget::removeTile(bvAttendanceFaceImageWidget *tile)
{
    m_tiles.remove(tile);
    delete tile;  // leaves the layout with it
}

void BvComparePicWidget::delSelPic(QList<QJsonObject> &out)
{
    for (bvAttendanceFaceImageWidget *tile : m_tiles.keys())
        if (tile->isSel()) {
            out << m_tiles.value(tile);
            removeTile(tile);
        }
}

void BvComparePicWidget::delPicById(const QJsonObject &record)
{
    // A snapped face carries neither "Id" nor "SnapId": its "UUId" names it.
    const char *key = nullptr;
    for (const char *k : {"Id", "SnapId", "UUId"})
        if (record.contains(QLatin1String(k))) {
            key = k;
            break;
        }
    if (!key)
        return;
    const QJsonValue id = record.value(QLatin1String(key));
    for (bvAttendanceFaceImageWidget *tile : tiles())
        if (m_tiles.value(tile).value(QLatin1String(key)) == id) {
            removeTile(tile);
            break;
        }
    SortPic();
}

void BvComparePicWidget::SortPic()
{
    const QList<bvAttendanceFaceImageWidget *> shown = tiles();
    for (int i = 0; i < shown.size(); ++i)
        shown.at(i)->setTitleText(QString::number(i + 1));
}

void BvComparePicWidget::SetSelPicEffect(bvAttendanceFaceImageWidget *tile)
{
    if (!tile || tile->selectRes())
        return;
    for (bvAttendanceFaceImageWidget *t : m_tiles.keys())
        t->setSelectRes(false);
    tile->setSelectRes(true);
}

QList<bvAttendanceFaceImageWidget *> BvComparePicWidget::tiles() const
{
    QList<bvAttendanceFaceImageWidget *> out;
    for (int i = 0; i < m_flow->count(); ++i)
        if (auto *tile = qobject_cast<bvAttendanceFaceImageWidget *>(m_flow->itemAt(i)->widget()))
            if (m_tiles.contains(tile))
                out << tile;
    return out;
}
