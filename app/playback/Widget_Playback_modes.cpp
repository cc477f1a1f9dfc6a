// The page's picture and tag modes: three radio buttons over the left panel switch the right
// side between the playback wall (with its time and control bars), the stored-picture grid and
// the tag list, and the left side between the video tree (with stream, types and period), the
// picture tree with its own calendar and the tag tree. Each tree ticks channels in its own role;
// a mode's search takes the device of the first channel ticked in its tree and that device's
// ticked channels.
#include "playback/Widget_Playback.h"

#include "users/BvSession.h"
#include "devices/DeviceIteminfo.h"
#include "model/bvChannelData.h"
#include "videowindow/PlaybackEnv.h"
#include "videowindow/Widget_Playback_TimeCtrl.h"
#include "playback/pictures/BvPlaybackPictureMode.h"
#include "playback/tags/BvPlaybackTagList.h"
#include "widgets/calendar/BvCalendar.h"
#include "widgets/datetime/periodDateTimeEdit.h"
#include "playback/Widget_Playback_Option.h"
#include "playback/BvPlayBackModelDelege.h"
#include "model/bvTreeKinds.h"
#include "tree/BvTreeView.h"
#include "tree/bvTreeModel.h"
#include "tree/bvTreeModelProxy.h"
#include "tree/bvTreeServices.h"
#include "widgets/inputs/bvBaseLineEdit.h"
#include "base/XmlLanguage.h"
#include "base/ResFun.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QButtonGroup>
#include <QRadioButton>
#include <QAction>
#include <QHeaderView>
#include <QStackedWidget>

namespace {

// A tree of the page shows one playback role's tick as each row's check box.
class RoleCheckProxy : public bvTreeModelProxy
{
public:
    RoleCheckProxy(int role, QObject *parent) : bvTreeModelProxy(true, parent), m_role(role) {}
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::CheckStateRole && index.column() == 0)
            return sourceModel() ? sourceModel()->data(mapToSource(index), m_role) : QVariant();
        return bvTreeModelProxy::data(index, role);
    }
    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        if (role == Qt::CheckStateRole)
            return sourceModel() && sourceModel()->setData(mapToSource(index), value, m_role);
        return bvTreeModelProxy::setData(index, value, role);
    }
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        return bvTreeModelProxy::flags(index) | Qt::ItemIsUserCheckable;
    }

private:
    int m_role;
};

// One mode tree: the shared model through its own proxy, the delegate of that kind.
BvTreeView *modeTree(QWidget *parent, const char *name, int kind, int role, bvTreeModelProxy **proxyOut)
{
    auto *tree = new BvTreeView(parent);
    tree->setObjectName(QLatin1String(name));
    tree->setHeaderHidden(true);
    tree->setFocusPolicy(Qt::NoFocus);
    tree->setIconSize(QSize(24, 24));
    auto *proxy = new RoleCheckProxy(role, tree);
    proxy->setRexType(bvTreeKind::REXTYPE_PREVIEW);
    proxy->setDynamicSortFilter(true);
    if (bvTreeModel *model = bvTreeServices::treeModel())
        proxy->setSourceModel(model);
    tree->setModel(proxy);
    tree->setProxyModel(proxy);
    tree->setItemDelegate(new BvPlayBackModelDelege(kind, tree));
    tree->setChannelDragEnabled(true);
    tree->header()->setStretchLastSection(true);
    *proxyOut = proxy;
    return tree;
}

// A tree's filter field: its trailing magnifier runs the filter; typing alone does not.
bvBaseLineEdit *treeFilter(QWidget *parent, const char *name, QAction **action)
{
    auto *edit = new bvBaseLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setPlaceholderText(LoadStringFromID(764));
    edit->setClearButtonEnabled(true);
    *action = edit->addAction(QIcon(ResFun::GetPngResUrlByName(QStringLiteral("preview/Zoom"), true)),
                              QLineEdit::TrailingPosition);
    return edit;
}

// Folds or unfolds a group or device row; channels (4) and rows without a node (9) stay.
void toggleNode(BvTreeView *tree, bvTreeModelProxy *proxy, const QModelIndex &index)
{
    if (!tree || !proxy || !index.isValid())
        return;
    const int type = bvTreeModel::objectTypeFromIndex(proxy->mapToSource(index));
    if (type == 4 || type == 9)
        return;
    tree->setExpanded(index, !tree->isExpanded(index));
}

void applyFilter(BvTreeView *tree, bvTreeModelProxy *proxy, const QString &text)
{
    if (!tree || !proxy)
        return;
    proxy->setRegExp(QRegExp(text, Qt::CaseInsensitive, QRegExp::Wildcard));
    proxy->update();
    tree->expandAll();
}

// The checked channels' device (the first one's) and the numbers of its checked channels.
DeviceIteminfo *modeDevice(const QList<bvChannelData *> &channels, QList<int> *numbers)
{
    DeviceIteminfo *dev = nullptr;
    for (bvChannelData *ch : channels) {
        DeviceIteminfo *d = ch ? ch->getDevice() : nullptr;
        if (!d)
            continue;
        if (!dev)
            dev = d;
        if (d == dev)
            numbers->append(int(ch->m_chNo));
    }
    return dev;
}

}  // namespace

void Widget_Playback::buildModes(QBoxLayout *left, QWidget *controlBar)
{
    m_pModeControlBar = controlBar;
    auto *row = new QHBoxLayout;
    auto *group = new QButtonGroup(this);
    // No texts: the style sheet draws each button's picture. Single-device login has no modes.
    const char *names[] = {"m_pRadioVideo", "m_pRadioImage", "m_pRadioTag"};
    for (int i = 0; i < 3; ++i) {
        m_pModeButtons[i] = new QRadioButton(this);
        m_pModeButtons[i]->setObjectName(QLatin1String(names[i]));
        m_pModeButtons[i]->setVisible(BvSession::loginType == 0);
        group->addButton(m_pModeButtons[i], i);
        row->addWidget(m_pModeButtons[i]);
    }
    m_pModeButtons[VideoMode]->setChecked(true);
    m_pPictures = new BvPlaybackPictureMode(m_pVideosStack);
    if (BvSession::loginType == 0) {
        buildModeTrees(left);
        left->insertLayout(0, row);
        m_pPictures->setCalendar(m_pPicCalendar);
    } else {
        delete row;
        m_pPictures->setCalendar(m_pCalendar);
    }
    m_pTagList = new BvPlaybackTagList(m_pVideosStack);
    m_pVideosStack->addWidget(m_pPictures);
    m_pVideosStack->addWidget(m_pTagList);
    connect(group, &QButtonGroup::idClicked, this, &Widget_Playback::setMode);
    for (Widget_Playback_Video *w : qAsConst(m_windows))
        connect(w, &Widget_Playback_Video::SmartPlaySig, this, &Widget_Playback::smartPlayBackSig);
}

void Widget_Playback::buildModeTrees(QBoxLayout *left)
{
    // The video page takes the video tree and the search block; the search row stays below.
    m_pTreeStack = new QStackedWidget(left->parentWidget());
    m_pTreeStack->setObjectName(QStringLiteral("m_ptreestackedwidget"));
    auto *videoBack = new QWidget(m_pTreeStack);
    videoBack->setObjectName(QStringLiteral("m_pVideoBack"));
    auto *vv = new QVBoxLayout(videoBack);
    vv->setContentsMargins(0, 0, 0, 0);
    QWidget *block = left->parentWidget()->findChild<QWidget *>(QStringLiteral("m_pSearchBlock"));
    for (QWidget *w : {static_cast<QWidget *>(m_pVideoFilter), static_cast<QWidget *>(m_pTree), block}) {
        if (!w)
            continue;
        left->removeWidget(w);
        vv->addWidget(w, w == m_pTree ? 1 : 0);
    }
    m_pTreeStack->addWidget(videoBack);

    auto *picBack = new QWidget(m_pTreeStack);
    picBack->setObjectName(QStringLiteral("m_pPicBack"));
    auto *pv = new QVBoxLayout(picBack);
    pv->setContentsMargins(0, 0, 0, 0);
    pv->setSpacing(3);
    m_pPicFilter = treeFilter(picBack, "m_PicFilter", &m_pPicFilterAction);
    m_pPicTree = modeTree(picBack, "m_pPicTreeView", 0, PicturePlaybackCheckRole, &m_pPicProxy);
    m_pPicCalendar = new BvCalendar(QDate::currentDate(), true, true, picBack);
    m_pPicCalendar->setObjectName(QStringLiteral("m_pPicCalendar"));
    m_pPicCalendar->setMinimumHeight(230);
    pv->addWidget(m_pPicFilter);
    pv->addWidget(m_pPicTree, 1);
    pv->addWidget(m_pPicCalendar);
    m_pTreeStack->addWidget(picBack);

    auto *tagBack = new QWidget(m_pTreeStack);
    tagBack->setObjectName(QStringLiteral("m_pTagBack"));
    auto *tv = new QVBoxLayout(tagBack);
    tv->setContentsMargins(0, 0, 0, 0);
    tv->setSpacing(3);
    m_pTagFilter = treeFilter(tagBack, "m_TagFilter", &m_pTagFilterAction);
    m_pTagTree = modeTree(tagBack, "m_pTagTreeView", 2, TagPlaybackCheckRole, &m_pTagProxy);
    tv->addWidget(m_pTagFilter);
    tv->addWidget(m_pTagTree, 1);
    m_pTreeStack->addWidget(tagBack);
    left->insertWidget(0, m_pTreeStack, 1);

    connect(m_pPicTree, &QTreeView::doubleClicked, this, &Widget_Playback::onImageDoubleClicked);
    connect(m_pTagTree, &QTreeView::doubleClicked, this, &Widget_Playback::onTagDoubleClicked);
    connect(m_pPicFilterAction, &QAction::triggered, this, &Widget_Playback::FilterImageOrg);
    connect(m_pTagFilterAction, &QAction::triggered, this, &Widget_Playback::FilterTagOrg);
    connect(m_pPicCalendar, &BvCalendar::dateChanged, this, &Widget_Playback::searchImagePlayBackbyMonth);
    if (bvTreeModel *model = bvTreeServices::treeModel()) {
        // Each tree starts with nothing ticked.
        model->resetImagePlaybackCheckLs();
        model->resetTagPlaybackCheckLs();
        connect(model, &bvTreeModel::UpdataImagePlayView, this, [this] {
            m_pPicTree->viewport()->update();
            if (m_mode == PictureMode)
                searchImagePlayBackbyMonth();
        });
        connect(model, &bvTreeModel::UpdataTagPlayView, this, [this] { m_pTagTree->viewport()->update(); });
    }
}

void Widget_Playback::onImageDoubleClicked(const QModelIndex &index) { toggleNode(m_pPicTree, m_pPicProxy, index); }

void Widget_Playback::onTagDoubleClicked(const QModelIndex &index) { toggleNode(m_pTagTree, m_pTagProxy, index); }

void Widget_Playback::FilterImageOrg() { applyFilter(m_pPicTree, m_pPicProxy, m_pPicFilter->text()); }

void Widget_Playback::FilterOrg() { applyFilter(m_pTree, m_pProxy, m_pVideoFilter->text()); }

void Widget_Playback::addVideoFilter(QWidget *parent, QVBoxLayout *layout)
{
    m_pVideoFilter = treeFilter(parent, "m_fiterChannel", &m_pVideoFilterAction);
    layout->addWidget(m_pVideoFilter);
    connect(m_pVideoFilterAction, &QAction::triggered, this, &Widget_Playback::FilterOrg);
}

void Widget_Playback::FilterTagOrg() { applyFilter(m_pTagTree, m_pTagProxy, m_pTagFilter->text()); }

QList<bvChannelData *> Widget_Playback::pictureChannels() const
{
    if (waitSeam().pictureChannels)
        return waitSeam().pictureChannels();
    QList<bvChannelData *> out;
    if (bvTreeModel *model = bvTreeServices::treeModel(); model && m_pPicTree)
        model->getPicChNoList(out);
    return out;
}

QList<bvChannelData *> Widget_Playback::tagChannels() const
{
    if (waitSeam().tagChannels)
        return waitSeam().tagChannels();
    QList<bvChannelData *> out;
    bvTreeModel *model = bvTreeServices::treeModel();
    if (!model || !m_pTagTree)
        return out;
    for (bvChannelData *ch : model->getAllChannel(2))
        if (ch && ch->checkState(TagPlaybackCheckRole) == Qt::Checked)
            out << ch;
    return out;
}

void Widget_Playback::setMode(int mode)
{
    if (mode < VideoMode || mode > TagMode)
        return;
    // Only the panels change: what plays on the wall plays on behind the picture or tag list.
    m_mode = mode;
    m_pModeButtons[mode]->setChecked(true);
    if (m_pTreeStack)
        m_pTreeStack->setCurrentIndex(mode);
    m_pVideosStack->setCurrentWidget(mode == PictureMode ? static_cast<QWidget *>(m_pPictures)
                                     : mode == TagMode   ? static_cast<QWidget *>(m_pTagList)
                                                         : static_cast<QWidget *>(m_pVideos));
    m_pTimeBar->setVisible(mode == VideoMode);
    m_pModeControlBar->setVisible(mode == VideoMode);
    // Picture mode chooses its picture types in the options panel behind the search-config
    // button; the video tree's own types and the tag search need none.
    if (m_pTree) {
        m_pSearchConfigLab->setVisible(mode == PictureMode);
        m_pBtnSearchConfig->setVisible(mode == PictureMode);
        if (mode != PictureMode)
            m_pOption->hide();
    }
    // The one calendar marks the days of the mode shown: pictures and recordings lie on other
    // days, so a switch marks the month again for the new mode's ticked channels.
    if (mode == PictureMode)
        searchImagePlayBackbyMonth();
    else if (mode == VideoMode)
        searchCalendarRecFilesByMonth();
}

void Widget_Playback::searchImagePlayBackbyMonth()
{
    QList<int> numbers;
    // The month is asked of one device: channel names are the device's own ("CH1"), so only its
    // ticked channels go with it.
    DeviceIteminfo *dev = modeDevice(pictureChannels(), &numbers);
    const bool main = !dev || m_pOption->getStreamType(dev->isSupportSubType()) == QLatin1String("main stream");
    m_pPictures->searchImagePlayBackbyMonth(dev, numbers, main);
}

void Widget_Playback::searchPicturesOrTags()
{
    QList<int> numbers;
    if (m_mode == TagMode) {
        DeviceIteminfo *dev = modeDevice(tagChannels(), &numbers);
        m_pTagList->searchTags(dev, numbers);
        return;
    }
    const QList<bvChannelData *> channels = pictureChannels();
    DeviceIteminfo *dev = modeDevice(channels, &numbers);
    // The device and its channels are checked before the rights on them.
    if (!dev) {
        PlaybackEnv::toast(1225);
        return;
    }
    if (!dev->m_bPicPlayBack) {
        PlaybackEnv::toast(1226);
        return;
    }
    if (numbers.isEmpty()) {
        PlaybackEnv::toast(626);
        return;
    }
    QList<int> permitted;
    QString refused;
    for (bvChannelData *ch : channels) {
        if (!ch || ch->getDevice() != dev)
            continue;
        if (PlaybackEnv::mayPlay(ch))
            permitted << int(ch->m_chNo);
        else
            refused += ch->itemName() + QLatin1Char(' ');
    }
    if (!refused.isEmpty())
        PlaybackEnv::toastText(refused + QStringLiteral("No playback permission!"));
    if (permitted.isEmpty())
        return;
    const QString start = m_pPeriod ? m_pPeriod->getStartTime() : m_pOption->getStartTime();
    const QString end = m_pPeriod ? m_pPeriod->getEndTime() : m_pOption->getEndTime();
    BvCalendar *day = m_pPicCalendar ? m_pPicCalendar : m_pCalendar;
    // The options panel's types, in the bits of the device's kind (an IPC's differ).
    m_pPictures->searchPictures(dev, permitted, day->getSelectDate(), start, end,
                                m_pOption->getRecordType(dev->isIPCDevice()));
}
