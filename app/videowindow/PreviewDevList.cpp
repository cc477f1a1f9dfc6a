/*
 * Shows a device's channels as list rows in one of two ways. After a single-device login the
 * constructor takes the login device and makes plain rows; a left press then records where a drag
 * may begin, a move past the drag distance runs it, and a right click fits the stream menu to the
 * channel under the cursor. Otherwise the list starts empty and is filled with check rows, whose
 * marks are read and set by row number. Drag, menu and icon updates take the row number as the
 * channel number on the login device.
 */
#include "videowindow/PreviewDevList.h"

#include "base/MimeData.h"
#include "base/ResFun.h"
#include "base/XmlLanguage.h"
#include "comm/BvDevParamWrap.h"
#include "devices/DeviceIteminfo.h"
#include "model/bvChannelData.h"
#include "model/bvNodeEnv.h"
#include "widgets/menus/BvWidgetAction.h"
#include "videowindow/GroupTreeDrag.h"
#include "settings/EditionFlags.h"
#include "tree/bvTreeModel.h"
#include "tree/bvTreeServices.h"
#include "users/BvSession.h"
#include "widgets/menus/bvPopMenuWidget.h"

#include <QActionGroup>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QMouseEvent>

// Types 3 and 4 count as having IP channels whatever their numbers; for other types the two counts
// decide: 16 channels with 16 analog gives false, 20 with 16 gives true.
bool IsDigtalDev(int devType, uint channelNum, uint analogNum)
{
    return devType == 3 || devType == 4 || channelNum != analogNum;
}

// Channel numbers are 0-based: with 16 analog channels of 20, channel 15 is still analog and 16 is
// the first IP one.
bool IsDigtalChannel(int devType, uint channelNum, uint analogNum, quint64 channel)
{
    // The same rule as the capability record's: the IP channels follow the analog ones.
    return IsDigtalDev(devType, channelNum, analogNum) && channel >= analogNum;
}

namespace {

constexpr QSize kPreviewDevListEntrySize(240, 35);
constexpr int kPreviewDevListRowHeight = 30;

const char kPreviewDevListIndicators[] =
    "QListWidget::indicator:unchecked{image:url(:/png/res/darkgreen/png/playback/Checkbox_unselected.svg);}"
    "QListWidget::indicator:checked{image:url(:/png/res/darkgreen/png/playback/Checkbox_selected.svg);}"
    "QListWidget::indicator:indeterminate{image:url(:/png/res/darkgreen/png/playback/"
    "Checkbox_partialselected.svg);}";

bool previewDevListEdition(int flag)
{
    return bvNodeEnv::editionFlag(flag);
}

}  // namespace

// The menu is built in both modes, but m_pDevice is set only after a single-device login; while it
// is null, contextMenuEvent and updateItemIcon do nothing.
PreviewDevList::PreviewDevList(QWidget *parent) : QListWidget(parent)
{
    setStyleSheet(QLatin1String(kPreviewDevListIndicators));
    if (singleDeviceMode()) {
        m_pDevice = NodeSession::get().loginDevice();
        setIconSize(QSize(24, 24));
        if (m_pDevice) {
            const int n = qMin(int(m_pDevice->ChannelNum), m_pDevice->m_ownChannels.size());
            for (int i = 0; i < n; ++i) {
                bvChannelData *c = m_pDevice->m_ownChannels.at(i);
                if (!c)
                    continue;
                QListWidgetItem *row = appendChannelRow(c, c->itemName(), false);
                row->setIcon(c->icon(PreviewIconRole));
            }
        }
    }
    m_pMenu = new bvPopMenuWidget(this);
    auto *group = new QActionGroup(this);
    group->setExclusive(false);
    const bool hdsd = m_pDevice && m_pDevice->paramWrap() && m_pDevice->paramWrap()->isUseHDAndSD();
    auto entry = [group](const QString &text) {
        auto *a = new BvWidgetAction(group);
        a->setText(text);
        a->setActionSize(kPreviewDevListEntrySize);
        group->addAction(a);
        return a;
    };
    m_pMainStream = entry(hdsd ? QStringLiteral("HD") : LoadStringFromID(238));
    m_pSubStream = entry(hdsd ? QStringLiteral("SD") : LoadStringFromID(243));
    m_pMobileStream = entry(LoadStringFromID(240));
    m_pMobileStream->setVisible(false);
    m_pMenu->addAction(m_pMainStream);
    m_pMenu->addAction(m_pSubStream);
    m_pMenu->addAction(m_pMobileStream);
    setContentsMargins(0, 0, 0, 0);
}

bool PreviewDevList::singleDeviceMode() const { return BvSession::loginType == 1; }

QListWidgetItem *PreviewDevList::appendChannelRow(bvChannelData *channel, const QString &text, bool checkable)
{
    // The same channel can be appended again, since addItemByDev keeps existing rows; without the
    // unique connection one icon signal would then run the slot several times.
    connect(channel, &bvChannelData::updateListItemIcon, this, &PreviewDevList::updateItemIcon,
            Qt::UniqueConnection);
    // A check row's item type names its channel (1-based) for the dialogs that read it back.
    auto *row = new QListWidgetItem(text, nullptr, checkable ? int(channel->m_chNo + 1) : int(QListWidgetItem::Type));
    if (checkable) {
        // Neither kind of row gets the drag flag, because mouseMoveEvent starts the drag itself.
        row->setFlags(Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
        row->setCheckState(Qt::Unchecked);
        row->setIcon(channel->icon(1));
    } else {
        row->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        row->setSizeHint(QSize(row->sizeHint().width(), kPreviewDevListRowHeight));
    }
    addItem(row);
    return row;
}

// The channels come from the tree model, so without a model no row is added. With chName true,
// channel number 0 reads "CH1".
void PreviewDevList::addItemByDev(DeviceIteminfo *device, bool chName)
{
    if (!device)
        return;
    QList<bvChannelData *> chs;
    if (bvTreeModel *model = bvTreeServices::treeModel())
        model->getChsForDev(quint64(device->ID), chs, -1, bvTreeModel::OwnChannels);
    setIconSize(QSize(24, 24));
    for (bvChannelData *c : chs)
        if (c)
            appendChannelRow(c, chName ? QStringLiteral("CH%1").arg(c->m_chNo + 1) : c->itemName(), true);
}

void PreviewDevList::getChNo(QList<int> &out) const
{
    for (int i = 0; i < count(); ++i)
        if (item(i)->checkState() == Qt::Checked)
            out << i;
}

// Appends to out without clearing it, as getChNo does. With the first and third rows checked this
// adds 1 and 3, where getChNo adds 0 and 2.
void PreviewDevList::getChNos(QList<int> &out) const
{
    for (int i = 0; i < count(); ++i)
        if (item(i)->checkState() == Qt::Checked)
            out << i + 1;
}

// Every row is written, so an empty list unchecks them all.
void PreviewDevList::setChNo(const QList<int> &rows)
{
    for (int i = 0; i < count(); ++i)
        item(i)->setCheckState(rows.contains(i) ? Qt::Checked : Qt::Unchecked);
}

// Works in three steps: rename the rows both sides have, append check rows for extra channels,
// drop surplus rows from the end. With 4 rows and 6 channels, rows 0 to 3 are renamed and two
// appended; with 2 channels, rows 3 and 2 go. Renamed rows keep their check marks.
void PreviewDevList::updataChannelName(QList<bvChannelData *> channels)
{
    const int n = qMin(count(), channels.size());
    for (int i = 0; i < n; ++i)
        if (channels.at(i))
            item(i)->setText(channels.at(i)->itemName());
    for (int i = n; i < channels.size(); ++i)
        if (bvChannelData *c = channels.at(i))
            appendChannelRow(c, c->itemName(), true);
    while (count() > channels.size()) {
        QListWidgetItem *row = item(count() - 1);
        // The pressed row must not be remembered once it is deleted.
        if (row == m_pPressedItem)
            m_pPressedItem = nullptr;
        removeItemWidget(row);
        // takeItem hands the row's ownership to the caller, so it has to be deleted here.
        delete takeItem(count() - 1);
    }
}

void PreviewDevList::updateItemIcon(int chNo)
{
    bvChannelData *c = m_pDevice ? m_pDevice->getDevRemoteChannel(chNo) : nullptr;
    if (c && chNo < count())
        item(chNo)->setIcon(c->icon(PreviewIconRole));
}

// ---- drag to the wall and the stream menu (single-device login only) ----------------------

QMimeData *PreviewDevList::dragData(int row, bvChannelData *channel)
{
    GroupTreeDrag payload;
    payload.kind = bvTreeKind::Channel;
    payload.id = channel ? channel->m_id : 0;
    auto *mime = new MimeData<GroupTreeDrag>(payload, QLatin1String(GroupTreeDrag::kFormat));
    // The wall opens the login device's channel of this row.
    mime->setText(QString::number(row));
    return mime;
}

void PreviewDevList::runDrag(QDrag *drag) { drag->exec(Qt::MoveAction); }

void PreviewDevList::mousePressEvent(QMouseEvent *event)
{
    QListWidget::mousePressEvent(event);
    if (event->button() == Qt::LeftButton) {
        m_pressPos = event->localPos().toPoint();
        m_pPressedItem = itemAt(m_pressPos);
    }
}

void PreviewDevList::mouseMoveEvent(QMouseEvent *event)
{
    QListWidget::mouseMoveEvent(event);
    if (!singleDeviceMode() || !(event->buttons() & Qt::LeftButton)
        || (event->pos() - m_pressPos).manhattanLength() < QApplication::startDragDistance())
        return;
    // Looks up the row where the button went down, not the one under the cursor now, which may
    // already be a neighbour once the drag distance is passed.
    const QModelIndex index = indexAt(m_pressPos);
    if (!index.isValid() || !index.model())
        return;
    auto *drag = new QDrag(this);
    drag->setMimeData(dragData(index.row(), m_pDevice ? m_pDevice->getDevRemoteChannel(index.row()) : nullptr));
    const QPixmap pic(ResFun::GetPngResUrlByName(QStringLiteral("model/ch_online"), true));
    if (!pic.isNull())
        drag->setPixmap(pic.scaledToWidth(20));
    runDrag(drag);
    // The drag swallows the button release, so the view would otherwise stay in the state its own
    // move handling put it in.
    setState(QAbstractItemView::NoState);
}

// Sets every entry's visibility and enabled state anew each time, as the previous menu may have
// been for another channel. The mobile entry needs an IP channel, factory type 0, the channel's
// mobile stream capability and no battery power. A click beside the rows opens no menu.
void PreviewDevList::contextMenuEvent(QContextMenuEvent *event)
{
    if (!singleDeviceMode() || !m_pDevice)
        return;
    QListWidgetItem *row = itemAt(event->pos());
    bvChannelData *ch = row ? m_pDevice->getDevRemoteChannel(this->row(row)) : nullptr;
    if (!ch)
        return;
    DeviceIteminfo *d = ch->getDevice();
    BvDevParamWrap *caps = d ? d->paramWrap() : nullptr;
    const quint64 n = ch->m_chNo;
    const bool battery = caps && caps->isBatterypowered(n);
    m_pMobileStream->setVisible(IsDigtalChannel(m_pDevice->DevType, m_pDevice->ChannelNum, m_pDevice->AnalogNum, n)
                                && m_pDevice->FactoryType == 0 && caps && caps->isSupportMobileStream(n)
                                && !battery);
    m_pSubStream->setVisible(!battery);
    if (battery)
        ch->m_streamType = 0;  // a battery camera streams only its main stream
    // Runs after the general rules because it overrides them: the main entry stays only with relay
    // mode 0 and a device not of the 4K type, and one device model loses all three entries.
    if (previewDevListEdition(EditionFlag::kTarvo)) {
        BvDevParamWrap *own = m_pDevice->paramWrap();
        m_pMainStream->setVisible(m_pDevice->m_nRelayMode == 0 && !(own && own->isSupport4KType()));
        if (own && own->m_DeviceNameType == QLatin1String("P735T4")) {
            m_pMainStream->setVisible(false);
            m_pSubStream->setVisible(false);
            m_pMobileStream->setVisible(false);
        }
    }
    // The stream in use cannot be chosen again: with type 1, the sub entry is disabled and the
    // other two are enabled.
    m_pMainStream->setEnabled(ch->m_streamType != 0);
    m_pSubStream->setEnabled(ch->m_streamType != 1);
    m_pMobileStream->setEnabled(ch->m_streamType == 0 || ch->m_streamType == 1);
    m_pMenu->popup(event->globalPos());
}
