#include "emappage/BvEmapPage.h"

#include "base/BvPageDescriptor.h"
#include "base/MimeData.h"
#include "base/ResFun.h"
#include "base/XmlLanguage.h"
#include "emap/BvEMapsModel.h"
#include "emap/BvEditEmapWidget.h"
#include "emappage/BvConfigEmapWidget.h"
#include "emappage/BvSelMapWidget.h"
#include "model/bvChannelData.h"
#include "settings/BvAppSettings.h"
#include "model/bvTreeKinds.h"
#include "tree/bvTreeModel.h"
#include "tree/bvTreeModelProxy.h"
#include "tree/bvTreeServices.h"
#include "users/BvCurUserRight.h"
#include "widgets/inputs/bvBaseLineEdit.h"
#include "emap/BvEmap.h"

#include <QAction>
#include <QApplication>
#include <QDrag>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

// ---- tree --------------------------------------------------------------------------------

BvEmapTreeView::BvEmapTreeView(QWidget *parent) : QTreeView(parent)
{
    header()->setStretchLastSection(true);
    header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    header()->hide();
    setIconSize(QSize(21, 21));
}

quint64 BvEmapTreeView::dragChannelAt(const QPoint &point) const
{
    QModelIndex index = indexAt(point);
    if (m_proxy)
        index = m_proxy->mapToSource(index);
    if (!index.isValid() || bvTreeModel::objectTypeFromIndex(index) != bvTreeKind::Channel)
        return 0;
    auto *channel = static_cast<bvChannelData *>(bvTreeModel::objectPointFromIndex(index));
    if (!channel)
        return 0;
    BvEMapsModel *model = BvEMapsModel::instance();
    if (model && model->isExistCurChannel(channel->m_id))
        return 0;
    return channel->m_id;
}

void BvEmapTreeView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_press = event->localPos().toPoint();
    QTreeView::mousePressEvent(event);
}

void BvEmapTreeView::mouseMoveEvent(QMouseEvent *event)
{
    if ((event->buttons() & Qt::LeftButton) &&
        (event->localPos().toPoint() - m_press).manhattanLength() >= QApplication::startDragDistance()) {
        if (const quint64 id = dragChannelAt(m_press)) {
            bvTreeModel *tree = bvTreeServices::treeModel();
            bvChannelData *channel = tree ? tree->getChForID(id) : nullptr;
            // The channel's ID, readable only by this process (never an address).
            auto *data = new MimeData<quint64>(id, QLatin1String(BvEditEmapWidget::kDragFormat));
            auto *drag = new QDrag(this);
            drag->setMimeData(data);
            const QString picture = channel && channel->m_iconKind ? QStringLiteral("emap/emap-hotspot_ball")
                                                                   : QStringLiteral("emap/emap-hotspot");
            drag->setPixmap(QPixmap(ResFun::GetPngResUrlByName(picture, true))
                                .scaled(44, 44, Qt::IgnoreAspectRatio, Qt::FastTransformation));
            drag->exec(Qt::MoveAction);
        }
    }
    QTreeView::mouseMoveEvent(event);
}

void BvEmapModelDelege::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    if (!index.isValid())
        return;
    QStyledItemDelegate::initStyleOption(option, index);
    const QVariant v = index.data(EmapIconRole);
    if (!v.isValid() || v.isNull())
        return;
    option->index = index;
    option->features |= QStyleOptionViewItem::HasDecoration;
    if (v.canConvert<QIcon>() && v.userType() == QMetaType::QIcon) {
        option->icon = qvariant_cast<QIcon>(v);
    } else if (v.userType() == QMetaType::QPixmap) {
        option->icon = QIcon(qvariant_cast<QPixmap>(v));
    } else if (v.userType() == QMetaType::QImage) {
        option->icon = QIcon(QPixmap::fromImage(qvariant_cast<QImage>(v)));
    } else if (v.userType() == QMetaType::QColor) {
        QPixmap p(option->decorationSize);
        p.fill(qvariant_cast<QColor>(v));
        option->icon = QIcon(p);
    }
}

void BvEmapModelDelege::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem o(option);
    o.state &= ~QStyle::State_HasFocus;
    QStyledItemDelegate::paint(painter, o, index);
}

// ---- page --------------------------------------------------------------------------------

BvEmapPage::BvEmapPage(QWidget *parent) : QFrame(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("BvEmapPage"));
    resize(999, 723);
    auto *row = new QHBoxLayout(this);
    row->setSpacing(5);
    row->setContentsMargins(2, 2, 2, 2);
    auto *left = new QVBoxLayout;
    m_FilterEdit = new bvBaseLineEdit(this);
    m_FilterEdit->setObjectName(QStringLiteral("m_FilterEdit"));
    m_FilterEdit->setMinimumHeight(35);
    m_pTreeView = new BvEmapTreeView(this);
    m_pTreeView->setObjectName(QStringLiteral("m_pTreeView"));
    left->addWidget(m_FilterEdit);
    left->addWidget(m_pTreeView);
    m_pStackedWidget = new QStackedWidget(this);
    m_pStackedWidget->setObjectName(QStringLiteral("m_pStackedWidget"));
    m_pSelMapPage = new QWidget(m_pStackedWidget);
    m_pSelMapPage->setObjectName(QStringLiteral("m_pSelMapPage"));
    auto *listColumn = new QVBoxLayout(m_pSelMapPage);
    listColumn->setSpacing(5);
    listColumn->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(m_pSelMapPage);
    scroll->setObjectName(QStringLiteral("scrollArea"));
    scroll->setWidgetResizable(true);
    auto *contents = new QWidget;
    contents->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    auto *contentsColumn = new QVBoxLayout(contents);
    contentsColumn->setSpacing(0);
    contentsColumn->setContentsMargins(0, 0, 0, 0);
    m_pSelMapWidget = new BvSelMapWidget(contents);
    m_pSelMapWidget->setObjectName(QStringLiteral("m_pSelMapWidget"));
    contentsColumn->addWidget(m_pSelMapWidget);
    scroll->setWidget(contents);
    listColumn->addWidget(scroll);
    m_pStackedWidget->addWidget(m_pSelMapPage);
    m_pStackedWidget->setCurrentIndex(0);
    row->addLayout(left, 1);
    row->addWidget(m_pStackedWidget, 4);

    m_FilterEdit->setPlaceholderText(LoadStringFromID(764));
    m_FilterEdit->setClearButtonEnabled(true);
    m_search = new QAction(QIcon(ResFun::GetPngResUrlByName(QStringLiteral("preview/Zoom"), true)), QString(), m_FilterEdit);
    m_FilterEdit->addAction(m_search, QLineEdit::TrailingPosition);
    m_proxy = new bvTreeModelProxy(true, nullptr);
    m_proxy->setRexType(bvTreeKind::REXTYPE_NORMAL);
    if (bvTreeModel *tree = bvTreeServices::treeModel())
        m_proxy->setSourceModel(tree);
    m_proxy->setDynamicSortFilter(true);
    m_pTreeView->setModel(m_proxy);
    m_pTreeView->setProxyModel(m_proxy);
    m_pTreeView->setItemDelegate(new BvEmapModelDelege(m_pTreeView));
    m_pTreeView->setFocusPolicy(Qt::NoFocus);
    m_pTreeView->setDragEnabled(true);
    m_pTreeView->setAcceptDrops(true);

    connect(m_pSelMapWidget, &BvSelMapWidget::openEmapEdit, this, &BvEmapPage::openEmapEditRsp);
    connect(this, &BvEmapPage::removeConfigWidget, this,
            [](QWidget *w) {
                w->setParent(nullptr);
                delete w;
            },
            Qt::QueuedConnection);
    connect(m_pTreeView, &QTreeView::clicked, this, &BvEmapPage::pressTreeChannel);
    connect(m_search, &QAction::triggered, this, &BvEmapPage::SearchFilter);
}

BvEmapPage::~BvEmapPage()
{
    if (!m_saved)
        emit saveSig();
    // The frames' editors go first: the tree view's proxy outlives them.
    while (m_pStackedWidget->count() > 1) {
        QWidget *w = m_pStackedWidget->widget(m_pStackedWidget->count() - 1);
        m_pStackedWidget->removeWidget(w);
        delete w;
    }
    m_pTreeView->setModel(nullptr);
    delete m_proxy;
}

BvConfigEmapWidget *BvEmapPage::currentFrame() const
{
    return qobject_cast<BvConfigEmapWidget *>(m_pStackedWidget->currentWidget());
}

void BvEmapPage::savedata()
{
    m_saved = true;
    emit saveSig();
}

void BvEmapPage::SearchFilter()
{
    m_proxy->setRegExp(QRegExp(m_FilterEdit->text(), Qt::CaseInsensitive, QRegExp::FixedString));
    m_proxy->update();
    m_pTreeView->expandAll();
}

void BvEmapPage::openEmapEditRsp(BvEmap *pEmap, QWidget *prevWidget)
{
    if (!pEmap)
        return;
    const int w = m_pStackedWidget->width(), h = m_pStackedWidget->height();
    auto *frame = new BvConfigEmapWidget(this);
    frame->m_prevWidget = prevWidget ? prevWidget : m_pSelMapPage;
    frame->resize(w, h);
    frame->initEditEmapWidget(pEmap, w, h);
    frame->SetEmapID();
    connect(frame, &BvConfigEmapWidget::onBackReq, this, &BvEmapPage::goBackPrevWidgetRsp);
    connect(frame, &BvConfigEmapWidget::openRegionReq, this, &BvEmapPage::openEmapEditRsp);
    connect(this, &BvEmapPage::saveSig, frame, &BvConfigEmapWidget::saveData);
    connect(this, &BvEmapPage::onTreeChannelSig, frame, &BvConfigEmapWidget::onTreeChannelClicked);
    connect(frame, &BvConfigEmapWidget::pressEmapObjSig, this, &BvEmapPage::pressObjectResponse);
    m_pStackedWidget->addWidget(frame);
    m_pStackedWidget->setCurrentWidget(frame);
}

void BvEmapPage::goBackPrevWidgetRsp(QWidget *prevWidget)
{
    auto *from = qobject_cast<QWidget *>(sender());
    if (m_pStackedWidget->indexOf(prevWidget) < 0)
        return;
    if (auto *frame = qobject_cast<BvConfigEmapWidget *>(prevWidget))
        frame->SetEmapID();
    m_pStackedWidget->setCurrentWidget(prevWidget);
    if (from && from != prevWidget) {
        m_pStackedWidget->removeWidget(from);
        from->hide();
        emit removeConfigWidget(from);
    }
}

void BvEmapPage::pressTreeChannel(const QModelIndex &index)
{
    const QModelIndex source = m_proxy->mapToSource(index);
    if (!source.isValid() || bvTreeModel::objectTypeFromIndex(source) != bvTreeKind::Channel ||
        m_pStackedWidget->currentIndex() == 0)
        return;
    if (auto *channel = static_cast<bvChannelData *>(bvTreeModel::objectPointFromIndex(source)))
        emit onTreeChannelSig(channel->m_id);
}

void BvEmapPage::pressObjectResponse(quint64 channelID)
{
    bvTreeModel *tree = bvTreeServices::treeModel();
    bvChannelData *channel = tree && channelID ? tree->getChForID(channelID) : nullptr;
    if (!channel)
        return;
    const QModelIndex index = m_proxy->mapFromSource(tree->indexFromObject(channel));
    if (!index.isValid())
        return;
    const QModelIndex parent = index.parent(), grand = parent.parent();
    if (grand.isValid() && !m_pTreeView->isExpanded(grand))
        m_pTreeView->expand(grand);
    if (parent.isValid() && !m_pTreeView->isExpanded(parent))
        m_pTreeView->expand(parent);
    m_pTreeView->setCurrentIndex(index);
}

// ---- page table --------------------------------------------------------------------------

namespace {
QWidget *makeEmapPage(QWidget *parent, BvPageHost &host)
{
    return new BvEmapPage(host.pageStackOf(parent));
}

bool emapEdition()
{
    const BvAppSettings *s = BvAppSettings::instance();
    return !(s && (s->isEdition(79) || s->isEdition(67) || s->isEdition(83)));
}
}  // namespace

BvPageList bvPages_emappage()
{
    return {
        {13, "Emap_Config", "home/Header/MapTab", 1236, &makeEmapPage, &BvCurUserRight::isPermissionEmapOP, &emapEdition,
         {"m_pBtnEmap", 1236, "home/controlPanel/14_Map", 1, 8}, 1237},
    };
}
