#include "emappage/BvSelMapWidget.h"

#include "base/BvDelivery.h"
#include "base/ResFun.h"
#include "base/XmlLanguage.h"
#include "emap/BvEMapsModel.h"
#include "emap/BvEmap.h"
#include "emap/EmapPicture.h"
#include "emappage/BvAddEmapWidget.h"
#include "videowindow/BvCruiseTaskWidget.h"
#include "widgets/dialogs/Dialog_Base.h"
#include "widgets/dialogs/Widget_ConfirmBox.h"
#include "widgets/layouts/BvFlowlayout.h"
#include "emap/EmapMessage.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QThreadPool>

BvSelMapWidget::BvSelMapWidget(QWidget *parent) : QFrame(parent)
{
    m_layout = new BvFlowlayout(this, 27, 20, 27);
    m_addTile = new BvCruiseTaskWidget(ResFun::GetPngResUrlByName(QStringLiteral("emap/AddMap"), true), false, this);
    m_addTile->setWidgetSize(QSize(kTileWidth, kTileHeight), false);
    m_addTile->installEventFilter(this);
    m_layout->addWidget(m_addTile);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setLayout(m_layout);
    Init();
    connect(this, &BvSelMapWidget::removeMapWidget, this,
            [](QWidget *tile) {
                tile->setParent(nullptr);
                delete tile;
            },
            Qt::QueuedConnection);
}

QList<BvCruiseTaskWidget *> BvSelMapWidget::mapTiles() const
{
    QList<BvCruiseTaskWidget *> out;
    for (int i = 0; i < m_layout->count(); ++i)
        if (auto *t = qobject_cast<BvCruiseTaskWidget *>(m_layout->itemAt(i)->widget()))
            if (t != m_addTile)
                out.append(t);
    return out;
}

void BvSelMapWidget::Init()
{
    for (auto it = m_tiles.begin(); it != m_tiles.end(); ++it) {
        m_layout->removeWidget(it.key());
        it.key()->setParent(nullptr);
        delete it.key();
    }
    m_tiles.clear();
    if (BvEMapsModel *model = BvEMapsModel::instance())
        for (BvEmap *m : model->toList())
            makeTile(m);
}

BvCruiseTaskWidget *BvSelMapWidget::makeTile(BvEmap *map)
{
    // No picture at construction: the decode runs on a pool thread.
    auto *tile = new BvCruiseTaskWidget(QString(), true, this);
    tile->setWidgetSize(QSize(kTileWidth, kTileHeight), true);
    connect(tile, &BvCruiseTaskWidget::ModifyOrDelReq, this, &BvSelMapWidget::ModifyOrDelRsp);
    tile->setNameText(map->Name);
    tile->installEventFilter(this);
    m_layout->addWidget(tile);
    m_tiles.insert(tile, map);
    loadPicture(tile, map->Path);
    return tile;
}

namespace {
// Two decodes at a time: a map picture decodes whole (up to 256 MiB) before it is scaled, so a
// list of large maps must not decode them all at once.
QThreadPool &tilePool()
{
    static QThreadPool *pool = [] {
        auto *p = new QThreadPool;
        p->setMaxThreadCount(2);
        return p;
    }();
    return *pool;
}
}  // namespace

void BvSelMapWidget::loadPicture(BvCruiseTaskWidget *tile, const QString &path)
{
    const QSize size(kTileWidth, kTileHeight - 35);
    ++m_pending;
    QPointer<BvCruiseTaskWidget> guard(tile);
    QPointer<BvSelMapWidget> self(this);
    tilePool().start([path, size, guard, self]() {
        const QImage image = EmapPicture::load(path, size);
        BvDelivery::run([image, guard, self]() {
            if (guard && !image.isNull())
                guard->pictureLabel()->setPixmap(QPixmap::fromImage(image));
            if (self && --self->m_pending == 0)
                emit self->picturesLoaded();
        });
    });
}

bool BvSelMapWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (!isEnabled())
        return QFrame::eventFilter(watched, event);
    if (event->type() == QEvent::MouseButtonPress && watched == m_addTile &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        addMaps();
    } else if (event->type() == QEvent::MouseButtonDblClick && watched != m_addTile &&
               static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        if (BvEmap *m = m_tiles.value(qobject_cast<QWidget *>(watched), nullptr))
            emit openEmapEdit(m, nullptr);
    }
    return QFrame::eventFilter(watched, event);
}

void BvSelMapWidget::addMaps()
{
    auto *content = new BvAddEmapWidget(nullptr, nullptr);
    Dialog_Base dialog(content, LoadStringFromID(1203), nullptr, true, 0);
    if (dialog.exec() != 1)
        return;
    BvEMapsModel *model = BvEMapsModel::instance();
    const QList<BvEmap *> maps = content->takeResults();
    for (int i = 0; i < maps.size(); ++i) {
        int failure = 0;
        if (!model || !model->addEmap(maps[i], &failure)) {
            EmapMessage::refuse(failure ? failure : 10002);
            qDeleteAll(maps.mid(i));
            return;
        }
        makeTile(maps[i]);
    }
}

void BvSelMapWidget::modifyMap(BvCruiseTaskWidget *tile)
{
    BvEmap *map = m_tiles.value(tile, nullptr);
    BvEMapsModel *model = BvEMapsModel::instance();
    if (!map || !model)
        return;
    auto *content = new BvAddEmapWidget(this, map);
    content->setParent(nullptr);
    Dialog_Base dialog(content, LoadStringFromID(1204), nullptr, true, 0);
    if (dialog.exec() != 1 || !model->modifyEmap(map))
        return;
    loadPicture(tile, map->Path);
    tile->setNameText(map->Name);
}

void BvSelMapWidget::deleteMap(BvCruiseTaskWidget *tile)
{
    BvEmap *map = m_tiles.value(tile, nullptr);
    BvEMapsModel *model = BvEMapsModel::instance();
    if (!map || !model)
        return;
    Dialog_Base dialog(new Widget_ConfirmBox(LoadStringFromID(1205)), LoadStringFromID(312), nullptr, true, 0);
    if (dialog.exec() != Widget_ConfirmBox::Yes)
        return;
    if (!model->removeEMap(map))
        return;
    m_tiles.remove(tile);
    m_layout->removeWidget(tile);
    tile->hide();
    emit removeMapWidget(tile);
    delete map;
}

void BvSelMapWidget::ModifyOrDelRsp(bool bMod)
{
    auto *tile = qobject_cast<BvCruiseTaskWidget *>(sender());
    if (!tile)
        return;
    if (bMod)
        modifyMap(tile);
    else
        deleteMap(tile);
}
