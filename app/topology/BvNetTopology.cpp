/*
 * Shows the network's switches as a tree that can be folded, zoomed, dragged, searched and
 * exported, or one path through it as a column. A refresh asks the online devices for their
 * broadcast information, OnAnalyseSwitchRes feeds the answers to the model, and the last answer,
 * the time-out or the waiting dialog's callback leads to buildAndDraw. The model holds the tree
 * and its fold state; the page keeps items and lines under the same node indexes, so a new build
 * has to be followed by draw. The view holds the controls and shows either the tree's scene or the
 * path's.
 */
#include "topology/BvNetTopology.h"

#include "base/ResFun.h"
#include "base/XmlLanguage.h"
#include "devices/DeviceIteminfo.h"
#include "devices/httpObj.h"
#include "face/FaceOperateObj.h"
#include "settings/BvAppSettings.h"
#include "topology/BvTopologyExport.h"
#include "topology/bvLineItem.h"
#include "topology/bvRectItem.h"
#include "topology/bvSwitchConfig.h"
#include "switches/SwitchPages.h"
#include "switches/config/bvDevicedetails.h"
#include "tree/BvEquipmentModel.h"
#include "widgets/buttons/SSToolButton.h"
#include "widgets/dialogs/WaitingDialog.h"
#include "widgets/messages/Model_MsgHelper.h"

#include <QAction>
#include <QGraphicsScene>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

// ---- view

bvGraphicsView::bvGraphicsView(QWidget *parent) : QGraphicsView(parent)
{
    setObjectName(QStringLiteral("m_pGraphicsView"));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setRenderHints(QPainter::SmoothPixmapTransform);
    viewport()->setMouseTracking(true);  // the full-name tool tips follow the mouse
    setTransformationAnchor(QGraphicsView::AnchorViewCenter);

    // The layout sits on the view itself, so the controls float over the picture: the path banner
    // in row 0, search and legend in row 1, the tool buttons at both edges of row 2, which takes
    // the spare height.
    auto *grid = new QGridLayout(this);
    grid->setColumnStretch(1, 1);
    auto *banner = new QHBoxLayout;
    m_pathLabel = new QLabel(QStringLiteral("Show Path"), this);
    m_pathLabel->setObjectName(QStringLiteral("m_pLabShowPath"));
    m_pathLabel->setMinimumWidth(100);
    m_closePath = new SSToolButton(this);
    m_closePath->setObjectName(QStringLiteral("m_pBtnClosePath"));
    m_closePath->setIconSize(QSize(16, 16));
    m_closePath->setBorderImage(ResFun::GetPngResUrlByName(QStringLiteral("common/tab_close"), true, QStringLiteral("svg")), 3,
                                16, 6, 0);
    banner->addStretch();
    banner->addWidget(m_pathLabel);
    banner->addWidget(m_closePath);
    banner->addStretch();
    grid->addLayout(banner, 0, 0, 1, 3);

    auto *top = new QHBoxLayout;
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("m_pLinePosi"));
    m_search->setPlaceholderText(QStringLiteral("Please enter the device Name/Ip"));
    m_search->setClearButtonEnabled(true);
    m_search->setMinimumSize(250, 35);
    m_search->setMaximumWidth(250);
    QAction *find = m_search->addAction(QIcon(ResFun::GetPngResUrlByName(QStringLiteral("preview/Zoom"), true, QStringLiteral("svg"))),
                                        QLineEdit::TrailingPosition);
    connect(find, &QAction::triggered, this, [this] { emit searchRequested(m_search->text()); });
    connect(m_search, &QLineEdit::returnPressed, this, [this] { emit searchRequested(m_search->text()); });
    top->addWidget(m_search);
    top->addStretch();
    const struct
    {
        const char *icon;
        const char *label;
        const char *picture;
        const char *text;
    } legend[] = {{"m_pLabOffLineIcon", "m_pLabOffLine", "Switch/switch_gray", "OffLine"},
                  {"m_pLabUnobstructedIcon", "m_pLabUnobstructed", "Switch/switch_blue", "OnLine"},
                  {"m_pLabCongestionIcon", "m_pLabCongestion", "Switch/switch_red", "Alarm"}};
    // The legend lies on the view's light picture: its words dark on it, not in the theme's dark
    // label boxes, each picture close to its word and the pairs apart, so that they read as pairs.
    for (const auto &l : legend) {
        auto *icon = new QLabel(this);
        icon->setObjectName(QLatin1String(l.icon));
        icon->setPixmap(QPixmap(ResFun::GetPngResUrlByName(QString::fromLatin1(l.picture), true, QStringLiteral("png"))));
        icon->setStyleSheet(QStringLiteral("background: transparent;"));
        auto *text = new QLabel(QString::fromLatin1(l.text), this);
        text->setObjectName(QLatin1String(l.label));
        text->setMinimumHeight(25);
        text->setStyleSheet(QStringLiteral("background: transparent; color: #333333;"));
        top->addSpacing(16);
        top->addWidget(icon);
        top->addSpacing(4);
        top->addWidget(text);
    }
    top->addSpacing(8);
    grid->addLayout(top, 1, 0, 1, 3);

    auto *left = new QVBoxLayout;
    left->addStretch();
    QPushButton *config = toolButton("Switch/Setup", QStringLiteral("Set the display level"));
    config->setObjectName(QStringLiteral("m_pBtnConfig"));
    m_configButton = config;
    m_config = new bvSwitchConfig(this);
    left->addWidget(config);
    grid->addLayout(left, 2, 0);
    auto *right = new QVBoxLayout;
    QPushButton *exp = toolButton("Switch/Export", QStringLiteral("ExportImage"));
    exp->setObjectName(QStringLiteral("m_pBtnExport"));
    QPushButton *path = toolButton("Switch/Showpath", QStringLiteral("ShowPath"));
    path->setObjectName(QStringLiteral("m_pBtnShowPath"));
    QPushButton *refresh = toolButton("Switch/Refresh", QStringLiteral("Refresh"));
    refresh->setObjectName(QStringLiteral("m_pBtnRefresh"));
    QPushButton *zin = toolButton("Switch/Zoom+", QStringLiteral("Zoom in"));
    zin->setObjectName(QStringLiteral("m_pBtnZoomIn"));
    QPushButton *zout = toolButton("Switch/Zoom-", QStringLiteral("Zoom out"));
    zout->setObjectName(QStringLiteral("m_pBtnZoomOut"));
    right->addWidget(exp);
    right->addWidget(path);
    right->addWidget(refresh);
    right->addStretch();
    right->addWidget(zin);
    right->addWidget(zout);
    grid->addLayout(right, 2, 2);
    grid->setRowStretch(2, 1);
    // What setPathShown hides while a path is on show. The legend is not in the list and stays
    // visible with both scenes.
    m_tools = {config, exp, path, refresh, zin, zout, m_search};

    connect(config, &QPushButton::clicked, this, &bvGraphicsView::setConfig);
    connect(exp, &QPushButton::clicked, this, &bvGraphicsView::exportClicked);
    connect(path, &QPushButton::clicked, this, &bvGraphicsView::pathClicked);
    connect(refresh, &QPushButton::clicked, this, &bvGraphicsView::refreshClicked);
    connect(zin, &QPushButton::clicked, this, [this] { emit setzoom(1); });
    connect(zout, &QPushButton::clicked, this, [this] { emit setzoom(-1); });
    connect(m_closePath, &QToolButton::clicked, this, &bvGraphicsView::closePathClicked);
    setPathShown(false);
}

QPushButton *bvGraphicsView::toolButton(const char *picture, const QString &tip)
{
    auto *b = new QPushButton(this);
    b->setFixedSize(36, 36);
    b->setIconSize(QSize(36, 36));
    b->setStyleSheet(QStringLiteral("background-color:#ffffff"));
    b->setIcon(QIcon(ResFun::GetPngResUrlByName(QString::fromLatin1(picture), true, QStringLiteral("png"))));
    b->setToolTip(tip);
    return b;
}

void bvGraphicsView::setPathShown(bool shown)
{
    for (QWidget *w : m_tools)
        w->setVisible(!shown);
    m_pathLabel->setVisible(shown);
    m_closePath->setVisible(shown);
}

void bvGraphicsView::setConfig()
{
    if (m_config->isVisible()) {
        m_config->hide();
        return;
    }
    m_config->InitStatus();
    // Beside the button, its bottom at the button's bottom, so it stays over the view.
    const QPoint g = m_configButton->mapToGlobal(QPoint(0, 0));
    m_config->adjustSize();
    m_config->move(g.x(), g.y() + m_configButton->height() - m_config->height());
    m_config->show();
}

// One event is one zoom step, however large its delta: 120 and 360 both send 1, -120 sends -1, and
// a purely horizontal turn sends nothing. The base class is not called, so the wheel does not
// scroll the picture.
void bvGraphicsView::wheelEvent(QWheelEvent *event)
{
    const int d = event->angleDelta().y();
    if (d != 0)
        emit setzoom(d > 0 ? 1 : -1);
    event->accept();
}

void bvGraphicsView::setDragItem(bvRectItem *item) { m_dragItem = item; }

bvRectItem *bvGraphicsView::dragItem() const { return static_cast<bvRectItem *>(m_dragItem.data()); }

void bvGraphicsView::mousePressEvent(QMouseEvent *event)
{
    QGraphicsView::mousePressEvent(event);
    if (event->button() == Qt::LeftButton) {
        m_lastPos = event->pos();
        m_pressed = true;
    }
}

void bvGraphicsView::mouseReleaseEvent(QMouseEvent *event)
{
    QGraphicsView::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton)
        m_pressed = false;
    if (event->button() != Qt::RightButton)
        return;
    // items() lists the topmost item first, so the menu opens for the uppermost node under the
    // mouse. The type test skips whatever is not a node and has to come before the cast.
    for (QGraphicsItem *item : items(event->pos()))
        if (item->type() == bvRectItem::Type) {
            emit nodeMenuRequested(static_cast<bvRectItem *>(item), event->globalPos() + QPoint(2, 0));
            return;
        }
}

void bvGraphicsView::mouseMoveEvent(QMouseEvent *event)
{
    QGraphicsView::mouseMoveEvent(event);
    if (m_pressed) {
        // The drag moves the top of the picture (and with it every item hung below it) by the
        // mouse's distance in scene units, whatever the zoom.
        const QPoint d = event->pos() - m_lastPos;
        // The last position moves along with each event, so d is the step since the previous one
        // and not since the press. With the view scaled by 1.1, a step of 10 pixels moves the top
        // item 10 scene units, which is 11 pixels on screen.
        m_lastPos = event->pos();
        if (bvRectItem *item = dragItem())
            item->moveBy(d.x(), d.y());
        viewport()->update();
    }
    if (QGraphicsItem *item = scene() ? scene()->itemAt(mapToScene(event->pos()), transform()) : nullptr)
        if (item->type() == bvRectItem::Type)
            static_cast<bvRectItem *>(item)->ShowCompleteName();
}

// ---- page

BvNetTopology::BvNetTopology(QWidget *parent, BvEquipmentModel *registry)
    : QWidget(parent)
    , m_registry(registry)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("BvNetTopology"));
    resize(534, 471);
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    m_view = new bvGraphicsView(this);
    grid->addWidget(m_view, 0, 0);
    m_scene = new QGraphicsScene(this);
    m_view->setScene(m_scene);
    m_level = m_view->config()->level();
    connect(m_view->config(), &bvSwitchConfig::setConfirmlevel, this, [this] { setLevelNum(m_view->config()->level()); });

    connect(m_view, &bvGraphicsView::setzoom, this, &BvNetTopology::slotZoom);
    connect(m_view, &bvGraphicsView::refreshClicked, this, &BvNetTopology::reGetTopology);
    connect(m_view, &bvGraphicsView::searchRequested, this, &BvNetTopology::setCenCer);
    connect(m_view, &bvGraphicsView::nodeMenuRequested, this, &BvNetTopology::onNodeMenu);
    connect(m_view, &bvGraphicsView::pathClicked, this, &BvNetTopology::openPathDialog);
    connect(m_view, &bvGraphicsView::closePathClicked, this, &BvNetTopology::restoreView);
    connect(m_view, &bvGraphicsView::exportClicked, this, &BvNetTopology::openExportDialog);
    connect(FaceOperateObj::shared(), &FaceOperateObj::SwitchBroadcastInfo_Req, this, &BvNetTopology::OnAnalyseSwitchRes);

    m_waitTimer = new QTimer(this);
    m_waitTimer->setSingleShot(true);
    m_waitTimer->setInterval(kAnswerWaitMs);
    connect(m_waitTimer, &QTimer::timeout, this, [this] {
        // Some device never answered: what came is drawn, and the operator is told.
        m_pending.clear();
        stopWaiting();
        buildAndDraw();
        Msg() << LoadStringFromID(10200);
    });
    m_startTimer = new QTimer(this);
    m_startTimer->setSingleShot(true);
    connect(m_startTimer, &QTimer::timeout, this, &BvNetTopology::reGetTopology);
    m_startTimer->start(kStartMs);
    // The details popup names the peers this page found on a switch's ports.
    bvDevicedetails::portPeers() = [this](const QString &mac, int count) { return getPortList(mac, count); };
}

BvNetTopology::~BvNetTopology()
{
    // Answers that come after the page are nobody's.
    disconnect(FaceOperateObj::shared(), nullptr, this, nullptr);
    stopWaiting();
    // The hook is shared and its function captured this page, so it must not outlive the page.
    bvDevicedetails::portPeers() = nullptr;
}

// Gives null for a negative index, for one past the last build and for a node that draw did not
// place, so callers can pass a search result or a parent index straight in.
bvRectItem *BvNetTopology::itemOf(int node) const
{
    return node >= 0 && size_t(node) < m_items.size() ? m_items[size_t(node)] : nullptr;
}

void BvNetTopology::reGetTopology()
{
    // A fetch asked for before the page's own first one takes its place: the first one would
    // otherwise clear what this one's answers drew.
    m_startTimer->stop();
    // Done while m_items is still valid, as restoreView gives the view the item of node 0. It also
    // closes an open path, so that the answers are drawn on the scene in view.
    restoreView();
    m_model.clear();
    m_scene->clear();
    m_items.clear();
    m_lines.clear();
    m_asked.clear();
    m_pending.clear();
    if (m_registry)
        for (DeviceIteminfo *d : m_registry->devices()) {
            // A device skipped here is not waited for either, so one that is offline does not hold
            // the drawing back until the time-out.
            if (!d || !d->isOnlineDev() || !d->http() || d->m_IsHttps != 1)
                continue;
            m_asked.insert(quint64(d->ID));
            m_pending.insert(quint64(d->ID));
            d->http()->postAPI(QStringLiteral("/API/switch/broadcast/Get"), QJsonObject{{"version", "1.0"}}, 145,
                               kRequestTimeoutSec, -1);
        }
    if (m_asked.isEmpty()) {
        Msg() << LoadStringFromID(10201);
        return;
    }
    // A refresh during a running wait keeps the dialog that is already open. Its callback draws
    // what has come so far, as the time-out does, but without the message.
    if (!m_waitDlg)
        m_waitDlg = WaitingDialog::showModeless([this] {
            m_pending.clear();
            stopWaiting();
            buildAndDraw();
        });
    m_waitTimer->start();
}

void BvNetTopology::stopWaiting()
{
    m_waitTimer->stop();
    if (m_waitDlg)
        WaitingDialog::end(m_waitDlg);
    m_waitDlg = nullptr;
}

void BvNetTopology::OnAnalyseSwitchRes(QJsonObject obj, DeviceIteminfo *pdev, int res)
{
    // Only the devices asked in this refresh, each once, and only while they are configured.
    if (!pdev || !m_registry || m_registry->getDevItemByID(quint64(pdev->ID)) != pdev ||
        !m_pending.contains(quint64(pdev->ID)))
        return;
    m_pending.remove(quint64(pdev->ID));
    BvSwitchSource s;
    s.deviceId = quint64(pdev->ID);
    s.name = pdev->Name;
    s.address = pdev->Address;
    s.mac = pdev->m_strMac;
    s.ports = pdev->ChannelNum;
    // A failed request or a result other than success is passed on too, marked false, and counts
    // as an answer: of three devices asked, one failure and two good answers still lead straight
    // to the drawing.
    m_model.addAnswer(s, obj, res == 0 && obj.value(QLatin1String("result")).toString() == QLatin1String("success"));
    if (!m_pending.isEmpty())
        return;
    stopWaiting();
    buildAndDraw();
}

namespace {

// Makes `item` a child of `parent` where it stands in the scene.
void hangBelow(QGraphicsItem *item, QGraphicsItem *parent)
{
    // Read before the parent changes: setParentItem keeps the item's pos() but measures it from
    // the new parent, which would shift the item. An item at (300, 240) hung on a parent at (300,
    // 100) gets the position (0, 140) and does not move on screen.
    const QPointF at = item->scenePos();
    item->setParentItem(parent);
    item->setPos(parent->mapFromScene(at));
}

}  // namespace

// Rebuilds the tree's scene from the model in two passes: first each placed node and its line at
// their scene positions, then the nesting. clear() deletes the old items, so both tables are
// refilled with null before anything can look into them; entries of nodes without a place stay
// null.
void BvNetTopology::draw()
{
    m_scene->clear();
    m_items.assign(size_t(m_model.nodeCount()), nullptr);
    m_lines.assign(size_t(m_model.nodeCount()), nullptr);
    for (int i = 0; i < m_model.nodeCount(); ++i) {
        const BvTopologyNode &n = m_model.node(i);
        if (i != 0 && n.parent < 0)
            continue;  // not placed in this build
        auto *item = new bvRectItem(i, n.type, n.name, n.address, n.upPort);
        item->setPos(m_model.scenePos(i));
        m_scene->addItem(item);
        m_items[size_t(i)] = item;
        connect(item, &bvRectItem::toggleRequested, this, [this](int node) {
            m_model.toggleChildren(node);
            applyVisibility();
        });
        connect(item, &bvRectItem::detailsRequested, this, &BvNetTopology::openDetails);
        if (n.parent >= 0) {
            // The line runs from kLineTop below the upper node's position to half a node height
            // above this one's. Its own coordinates start at (0, 0) and end at down - up, so
            // setPos(up) puts it in place and the nesting below can move it as a unit.
            const QPoint up = m_model.scenePos(n.parent) + QPoint(0, BvSwitchTopology::kLineTop);
            const QPoint down = m_model.scenePos(i) - QPoint(0, BvSwitchTopology::kNodeHeight / 2);
            auto *line = new bvLineItem(QPoint(0, 0), down - up);
            line->setPos(up);
            m_scene->addItem(line);
            m_lines[size_t(i)] = line;
        }
        if (n.deviceId != 0 && m_registry) {
            if (DeviceIteminfo *d = m_registry->getDevItemByID(n.deviceId)) {
                item->setCurStatus(d->isOnlineDev() ? 0 : 2);
                // The item is the receiver, so Qt drops the connection when the next clear()
                // deletes it. The line above sets the state for now; the signal brings whatever
                // comes later.
                connect(d, &DeviceIteminfo::sendSwitchStatus, item, &bvRectItem::setCurStatus);
            }
        }
    }
    // Each node hangs below its line and each line below the upper node, as the tree is: the
    // placeholder on top carries the whole picture when it is dragged.
    for (int i = 1; i < m_model.nodeCount(); ++i) {
        // A pass of its own, because an upper node need not have the lower index and must exist
        // before anything hangs on it. hangBelow keeps scene positions, so the order in which
        // nodes are nested makes no difference.
        const int up = m_model.node(i).parent;
        if (up >= 0 && m_items[size_t(i)] && m_lines[size_t(i)] && itemOf(up)) {
            hangBelow(m_lines[size_t(i)], itemOf(up));
            hangBelow(m_items[size_t(i)], m_lines[size_t(i)]);
        }
    }
    // While a path is on show its top copy stays the one to drag; restoreView hands over node 0
    // when the path closes.
    if (m_view->scene() == m_scene)
        m_view->setDragItem(m_items[0]);
    m_model.setLevelNum(m_level);
    applyVisibility();
    // A tree drawn while a path shows is centred on its top when the path closes.
    m_treeCentre = m_items[size_t(m_model.top())]->sceneBoundingRect().center();
    if (m_view->scene() == m_scene)
        m_view->centerOn(m_treeCentre);
    emit treeShown();
}

// Brings the items in line with the model after a draw, a fold or a change of level. No item is
// made or moved: folded nodes keep their place and are only hidden, each together with the line
// above it.
void BvNetTopology::applyVisibility()
{
    for (int i = 0; i < m_model.nodeCount(); ++i) {
        bvRectItem *item = itemOf(i);
        if (!item)
            continue;
        const bool shown = m_model.isShown(i);
        item->setVisible(shown);
        if (m_lines[size_t(i)])
            m_lines[size_t(i)]->setVisible(shown);
        item->setHasChildren(!m_model.node(i).children.isEmpty(), m_model.node(i).childrenShown);
    }
    // The view can centre and scroll only within the scene's rectangle, so a margin of 2000 lets
    // outer nodes be centred and the tree be dragged. A tree spanning 0 to 900 across gets -2000
    // to 2900.
    m_scene->setSceneRect(m_scene->itemsBoundingRect().adjusted(-2000, -2000, 2000, 2000));
}

// Zooms one step and counts it. The second factor is 1 / 1.1, so a step in and a step out cancel
// out. A refused step returns before the count, which keeps scale and count together. From 43 up
// to 75 there are 32 steps, a factor of about 21. The scale belongs to the view, so the tree and
// the path share it.
void BvNetTopology::slotZoom(int value)
{
    if (value > 0) {
        if (m_nZoomLevel >= 75) {
            Msg() << QStringLiteral("Maximum reached");
            return;
        }
        m_view->scale(1.1, 1.1);
    } else if (value < 0) {
        if (m_nZoomLevel <= 43) {
            Msg() << QStringLiteral("Minimum reached");
            return;
        }
        m_view->scale(0.9090909090909091, 0.9090909090909091);
    }
    m_nZoomLevel += value;
}

void BvNetTopology::setCenCer(const QString &text)
{
    if (text.isEmpty()) {
        Msg() << QStringLiteral("Please enter the device Name/Ip");
        return;
    }
    const int node = m_model.find(text);
    if (bvRectItem *item = itemOf(node)) {
        if (!item->isVisible()) {
            // A node under a folded switch is unfolded to be seen.
            for (int up = m_model.node(node).parent; up > 0; up = m_model.node(up).parent)
                if (!m_model.node(up).childrenShown)
                    m_model.toggleChildren(up);
            // The loop above walks up to, but not into, node 0 and touches only folded switches,
            // as toggling an open one would hide the node again. One call then shows all that was
            // unfolded.
            applyVisibility();
        }
        item->setSelected(true);
        m_view->centerOn(item);
        return;
    }
    Msg() << LoadStringFromID(10202).arg(text);
}

// Makes another node the top. Node 0 is refused along with indexes outside the model. The node is
// named to the model by its MAC, and when the model accepts it, the new top is stored for later
// builds and the tree drawn again.
void BvNetTopology::setRoot(int node)
{
    if (node <= 0 || node >= m_model.nodeCount())
        return;
    if (m_model.setRoot(m_model.node(node).mac)) {
        keepRoot();
        draw();
    }
}

void BvNetTopology::buildAndDraw()
{
    // The answers come in any order: the top kept from the last build (or the operator's choice)
    // stays the top while it answers; the first answer decides only when it does not.
    if (const BvAppSettings *s = BvAppSettings::instance())
        m_model.preferRoot(s->switchRoot.value());
    if (!m_model.build())
        return;
    keepRoot();
    draw();
}

void BvNetTopology::keepRoot()
{
    const int top = m_model.top();
    BvAppSettings *s = BvAppSettings::instance();
    // Writes only when the top has changed, so an ordinary refresh does not touch the settings.
    // buildAndDraw reads this value back through preferRoot.
    if (s && top >= 0 && top < m_model.nodeCount() && s->switchRoot.value() != m_model.node(top).mac)
        s->switchRoot.setValue(m_model.node(top).mac);
}

void BvNetTopology::setLevelNum(int level)
{
    // Remembered for the trees drawn later; the one on show only has its nodes shown or hidden,
    // with no new build.
    m_level = level;
    m_model.setLevelNum(level);
    applyVisibility();
}

void BvNetTopology::paintEvent(QPaintEvent *event)
{
    const QBrush bg(QPixmap(ResFun::GetPngResUrlByName(QStringLiteral("Switch/background"), true, QStringLiteral("png"))));
    m_scene->setBackgroundBrush(bg);
    if (m_pathScene)
        m_pathScene->setBackgroundBrush(bg);
    QWidget::paintEvent(event);
}

// Shows one column of copies on a second scene, leaving the tree's items as they are. An empty
// path changes nothing on the view. A second call while a path is open replaces the column.
void BvNetTopology::showPath(int nvr, int ipc, bool animate)
{
    const QVector<int> column = m_model.path(nvr, ipc);
    if (column.isEmpty())
        return;
    if (!m_pathScene)
        m_pathScene = new QGraphicsScene(this);
    m_pathScene->clear();
    // The copies hang below each other through their lines; the top copy carries the column.
    // A copy carries the node's type, name and address only: no port (the switch above it in
    // the column need not be the one it hangs on), no device and no seen devices. Each copy
    // with one below it folds the rest of the column by itself.
    bvRectItem *top = nullptr;
    bvRectItem *above = nullptr;
    for (int k = 0; k < column.size(); ++k) {
        const BvTopologyNode &n = m_model.node(column[k]);
        auto *copy = new bvRectItem(column[k], n.type, n.name, n.address, 0);
        if (!above) {
            m_pathScene->addItem(copy);
            top = copy;
        } else {
            auto *line = new bvLineItem(QPoint(0, 0), QPoint(0, BvSwitchTopology::kLineBottom - BvSwitchTopology::kLineTop),
                                        above);
            line->setPos(0, BvSwitchTopology::kLineTop);
            if (animate)
                line->setAnimation();
            copy->setParentItem(line);
            // The line starts kLineTop below the copy above, and this copy lies kChildY - kLineTop
            // below the line's start, so each copy stands exactly kChildY under the last: copy k
            // at k * kChildY.
            copy->setPos(0, BvSwitchTopology::kChildY - BvSwitchTopology::kLineTop);
            above->setHasChildren(true, true);
            connect(above, &bvRectItem::toggleRequested, above, &bvRectItem::setChildHide);
        }
        above = copy;
    }
    // The main tree's place in the view, given back when the path closes: setting a scene on
    // the view centres it on that scene's rectangle, which for the tree lies below its top.
    if (m_view->scene() == m_scene)
        m_treeCentre = m_view->mapToScene(m_view->viewport()->rect()).boundingRect().center();
    m_view->setScene(m_pathScene);
    m_view->setDragItem(top);
    // The copies stand at 0 to (size - 1) * kChildY, so half of that is the middle: with four
    // copies, 1.5 * kChildY.
    m_view->centerOn(0, (column.size() - 1) * BvSwitchTopology::kChildY / 2.0);
    m_view->setPathShown(true);
}

void BvNetTopology::restoreView()
{
    // Read before the scene is set, which would make the answer false every time. When the tree is
    // already in view, as on an ordinary refresh, its place is left alone.
    const bool fromPath = m_view->scene() != m_scene;
    m_view->setScene(m_scene);
    m_view->setDragItem(itemOf(0));
    m_view->setPathShown(false);
    if (fromPath)
        m_view->centerOn(m_treeCentre);
}

// Writes whichever scene is in view, so an open path exports as the path. The background picture
// is swapped for white during the writing and put back whether or not it succeeded.
bool BvNetTopology::exportPdf(const QString &path)
{
    QString error;
    const QBrush bg = m_view->scene()->backgroundBrush();
    m_view->scene()->setBackgroundBrush(Qt::white);
    const bool ok = BvTopologyExport::writePdf(m_view->scene(), path, &error);
    m_view->scene()->setBackgroundBrush(bg);
    return ok;
}
