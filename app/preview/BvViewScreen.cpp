/*
 * Keeps a pool of frames, places the first ones in a grid and binds channels to them. A frame's
 * position in m_frames is the window index that setChInofs and getChInfos exchange, so frames are
 * appended but not reordered. Drops, group requests and menu picks end in setChannel on a frame,
 * where null unbinds it. openChannel and openGroupRequest ask mayLiveView first, while
 * openChannels binds whatever it is given. setLayout has to run before single channels can be
 * opened, since openChannel does nothing without frames. A fitting layout is requested through
 * ChangeScreenLayoutRequest, and the receiver decides whether to call setLayout.
 */
#include "preview/BvViewScreen.h"

#include "base/MimeData.h"
#include "base/XmlLanguage.h"
#include "model/bvChannelData.h"
#include "model/bvTreeKinds.h"
#include "videowindow/BvVideoScreen.h"
#include "videowindow/BvVideoScreenLayout.h"
#include "videowindow/BvVideoScreenLayoutManager.h"
#include "preview/BvViewFrame.h"
#include "widgets/menus/BvWidgetAction.h"
#include "videowindow/GroupTreeDrag.h"
#include "tree/bvTreeModel.h"
#include "tree/bvTreeServices.h"
#include "users/BvCurUserRight.h"
#include "users/BvSession.h"
#include "widgets/menus/bvPopMenuWidget.h"
#include "widgets/messages/Model_MsgHelper.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGridLayout>
#include <QMouseEvent>

#include <atomic>

namespace {
// Raised before use, so the first screen gets 1. Frames receive the number along with their index,
// because an index alone is the same on two screens.
std::atomic<quint64> s_viewScreenSerial{0};
}  // namespace

BvViewScreen::BvViewScreen(QWidget *parent) : QFrame(parent), m_serial(++s_viewScreenSerial)
{
    // Without auto fill the Window colour set below would not be painted for a child widget.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::All, QPalette::Window, QColor(18, 27, 35));
    setPalette(pal);
    setAcceptDrops(true);

    m_menu = new bvPopMenuWidget(this);
    auto entry = [this](int text) {
        auto *a = new BvWidgetAction(m_menu);
        a->setText(LoadStringFromID(text));
        a->setActionSize(QSize(240, 40));
        m_menu->addAction(a);
        return a;
    };
    m_unbind = entry(558);
    m_unbindAll = entry(559);
    m_menu->addSeparator();
    m_main = entry(560);
    m_sub = entry(561);
    m_mobile = entry(562);
    connect(m_unbind, &QAction::triggered, this, &BvViewScreen::OnUnbindClick);
    connect(m_unbindAll, &QAction::triggered, this, &BvViewScreen::OnUnbindAllClick);
    connect(m_main, &QAction::triggered, this, &BvViewScreen::OnMainStreamClick);
    connect(m_sub, &QAction::triggered, this, &BvViewScreen::OnSubStreamClick);
    connect(m_mobile, &QAction::triggered, this, &BvViewScreen::OnMobileStreamClick);
}

// Creates a hidden frame whose index is the pool size before the append: with 4 frames present the
// new one gets 4, which is also its place in m_frames. Appending must stay tied to this, or the
// index a drag reports would name another frame.
BvViewFrame *BvViewScreen::newFrame()
{
    auto *f = new BvViewFrame(this, m_serial, m_frames.size());
    f->hide();
    connect(f, &BvViewFrame::frameDropped, this, [this](int from, BvViewFrame *to) {
        if (from >= 0 && from < m_frames.size())
            doSwitchViewFrame(m_frames[from], to);
    });
    // The filter sees a press before the frame does, so the frame is already selected if the press
    // travels on to the screen and opens the menu.
    f->installEventFilter(this);
    m_frames.append(f);
    return f;
}

void BvViewScreen::setLayout(BvVideoScreenLayout &layout)
{
    m_layout = &layout;
    for (BvViewFrame *f : m_frames)
        f->hide();
    // QWidget refuses a second layout while one is installed, so the old grid goes first. The
    // frames survive this because they are children of the screen, not of the grid. The QWidget
    // prefix is needed since the parameter hides layout().
    delete QWidget::layout();
    m_grid = new QGridLayout;
    m_grid->setContentsMargins(1, 1, 1, 1);
    m_grid->setHorizontalSpacing(0);
    m_grid->setVerticalSpacing(0);
    const QVector<BvVideoScreenLayout::Placement> places = layout.placements();
    m_shown = 0;
    for (const BvVideoScreenLayout::Placement &p : places) {
        if (m_shown >= kMaxFrames)
            break;
        // Existing frames are reused in order, bindings included: a change from 4 to 9 places
        // keeps frames 0 to 3 and creates five more.
        BvViewFrame *f = m_shown < m_frames.size() ? m_frames[m_shown] : newFrame();
        m_grid->addWidget(f, p.row, p.column, p.rowSpan, p.columnSpan);
        ++m_shown;
    }
    QWidget::setLayout(m_grid);
    // Frames beyond the layout stay hidden with their channels until a larger layout comes.
    for (int i = 0; i < m_shown; ++i)
        m_frames[i]->show();
}

// Works on frames that already exist, so the layout has to be set first. An index outside the pool
// is skipped, and frames not named in the map keep their channel.
void BvViewScreen::setChInofs(const QMap<bvChannelData *, qint64> &windows)
{
    for (auto it = windows.constBegin(); it != windows.constEnd(); ++it) {
        if (it.value() >= 0 && it.value() < m_frames.size())
            m_frames[int(it.value())]->setChannel(it.key());
    }
}

// Windows without a channel leave no entry, and entries already in the map are not cleared, so
// pass an empty one for a plain snapshot.
void BvViewScreen::getChInfos(ViewChMap &out) const
{
    for (int i = 0; i < m_shown && i < m_frames.size(); ++i) {
        if (bvChannelData *ch = m_frames[i]->channel())
            out[i] = ViewChInfo{ch->m_id, ch->m_streamType};
    }
}

void BvViewScreen::setSelectedFrame(BvViewFrame *frame)
{
    if (frame == m_selected)
        return;
    if (!frame) {
        if (m_selected)
            m_selected->setStyleSheet(QStringLiteral("BvViewFrame { border: 1px solid rgb(0, 0, 0);}"));
        m_selected = nullptr;
        return;
    }
    if (m_selected)
        m_selected->setStyleSheet(QStringLiteral(".BvViewFrame { border: 1px solid rgb(0, 0, 0); }"));
    frame->setStyleSheet(QStringLiteral(".BvViewFrame { border:1px solid rgb(255,210,55); }"));
    m_selected = frame;
}

// An installed liveViewRight function decides alone. Otherwise the current user's rights do, and
// with no such rights object the answer is no.
bool BvViewScreen::mayLiveView(bvChannelData *channel)
{
    if (BvVideoScreen::liveViewRight())
        return BvVideoScreen::liveViewRight()(channel);
    const BvCurUserRight *right = BvSession::curUserRight();
    return right && right->isPermissionChannelLiveview(channel);
}

void BvViewScreen::openChannel(bvChannelData *channel)
{
    if (m_frames.isEmpty() || !channel)
        return;
    if (!mayLiveView(channel)) {
        Msg().setMsg(LoadStringFromID(183), 0, false);
        return;
    }
    // With a frame selected the channel moves there: the first frame holding it is emptied before
    // the selected one takes it, replacing what that one showed.
    if (m_selected) {
        for (BvViewFrame *f : m_frames) {
            if (f->channel() == channel) {
                f->setChannel(nullptr);
                break;
            }
        }
        m_selected->setChannel(channel);
        return;
    }
    // Falls back to the last frame when none is free, so a full pool loses the last binding.
    // last() relies on the check for an empty pool above.
    BvViewFrame *target = m_frames.last();
    for (BvViewFrame *f : m_frames) {
        if (!f->channel()) {
            target = f;
            break;
        }
    }
    target->setChannel(channel);
    // The filled frame becomes the selected one, so a following openChannel replaces its channel
    // unless the selection changes first.
    setSelectedFrame(target);
}

void BvViewScreen::openGroupRequest(bvItemData *group)
{
    bvTreeModel *model = bvTreeServices::treeModel();
    if (!group || !model)
        return;
    // Refused channels do not stop the others. One refusal is reported with the channel's name,
    // several share one general message.
    QList<bvChannelData *> permitted;
    QList<bvChannelData *> refused;
    for (bvChannelData *ch : model->getAllChannel(group, 2))
        (mayLiveView(ch) ? permitted : refused) << ch;
    if (refused.size() == 1)
        Msg().setMsg(LoadStringFromID(282) + refused.first()->itemName() + QLatin1Char(' ') + LoadStringFromID(183), 0, false);
    else if (refused.size() > 1)
        Msg().setMsg(LoadStringFromID(254) + LoadStringFromID(183), 0, false);
    // -1 names no catalogue layout, so the layout is requested for the number of bound frames.
    openChannels(permitted, -1, true);
}

void BvViewScreen::openChannels(const QList<bvChannelData *> &channels, int layoutIndex, bool requestLayout)
{
    if (!channels.isEmpty() && !m_frames.isEmpty()) {
        // pos moves forward only, which is enough because nothing is unbound in this loop. With
        // frames A, empty, B, empty and the channels B, C, D, E, B is skipped, C goes to 1, D to
        // 3, and E gets the new frame 4.
        int pos = 0;
        for (bvChannelData *ch : channels) {
            bool bound = false;
            for (BvViewFrame *f : m_frames) {
                if (f->channel() == ch) {
                    bound = true;
                    break;
                }
            }
            if (bound)
                continue;
            while (pos < m_frames.size() && m_frames[pos]->channel())
                ++pos;
            if (pos >= m_frames.size()) {
                // At the limit the remaining channels are dropped without a message.
                if (m_frames.size() >= kMaxFrames)
                    break;
                newFrame();
            }
            m_frames[pos]->setChannel(ch);
        }
    }
    // Hidden frames count too, so a larger layout can bring their channels back into view. Earlier
    // bindings are included, not just the channels passed in.
    int count = 0;
    for (BvViewFrame *f : m_frames) {
        if (f->channel())
            ++count;
    }
    const BvVideoScreenLayoutManager *catalogue = BvVideoScreenLayoutManager::instance();
    // A valid catalogue index overrides the bound count: 5 channels opened with a layout of 9
    // windows request 9, not 5.
    if (catalogue && layoutIndex >= 0 && layoutIndex < catalogue->count())
        count = catalogue->getLayout(layoutIndex)->count();
    if (requestLayout)
        emit ChangeScreenLayoutRequest(count);
}

void BvViewScreen::doSwitchViewFrame(BvViewFrame *from, BvViewFrame *to)
{
    // Equal channels also cover a frame dropped on itself and two empty frames. An empty target is
    // fine: the channel then simply moves.
    if (!from || !to || from->channel() == to->channel())
        return;
    bvChannelData *moving = from->channel();
    from->setChannel(to->channel());
    to->setChannel(moving);
}

void BvViewScreen::OnUnbindClick()
{
    if (m_selected && m_selected->channel())
        m_selected->setChannel(nullptr);
}

void BvViewScreen::OnUnbindAllClick()
{
    for (BvViewFrame *f : m_frames)
        f->setChannel(nullptr);
}

void BvViewScreen::setSelectedStream(quint64 stream)
{
    if (!m_selected || !m_selected->channel())
        return;
    // The stream lives in the shared tree node, which the live page reads as well.
    bvChannelData *ch = m_selected->channel();
    // The stream is changed before the channel is bound again, so the frame is handed a channel
    // that already carries the new value.
    ch->m_streamType = stream;
    m_selected->setChannel(ch);
}

void BvViewScreen::OnMainStreamClick()
{
    setSelectedStream(0);
}

void BvViewScreen::OnSubStreamClick()
{
    setSelectedStream(1);
}

void BvViewScreen::OnMobileStreamClick()
{
    setSelectedStream(2);
}

// Selects on a press of whichever button and passes the event on, so the frame still gets the
// press it needs to start a drag.
bool BvViewScreen::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        if (auto *f = qobject_cast<BvViewFrame *>(watched))
            setSelectedFrame(f);
    }
    return QFrame::eventFilter(watched, event);
}

void BvViewScreen::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton) {
        const bvChannelData *ch = m_selected ? m_selected->channel() : nullptr;
        m_main->setEnabled(ch != nullptr);
        m_sub->setEnabled(ch != nullptr);
        m_mobile->setEnabled(ch != nullptr);
        if (ch) {
            // The stream in use is greyed out. A value other than 0 or 1 counts as mobile here.
            BvWidgetAction *current = ch->m_streamType == 0 ? m_main : ch->m_streamType == 1 ? m_sub : m_mobile;
            current->setEnabled(false);
        }
        m_unbind->setEnabled(true);
        m_unbindAll->setEnabled(true);
        m_menu->popup(event->globalPos());
    }
    event->ignore();
}

void BvViewScreen::dragEnterEvent(QDragEnterEvent *event)
{
    GroupTreeDrag::answer(event);
}

void BvViewScreen::dragMoveEvent(QDragMoveEvent *event)
{
    GroupTreeDrag::answer(event);
}

// Frame geometry is relative to the screen, so the point must be in the screen's own coordinates.
BvViewFrame *BvViewScreen::shownFrameAt(QPoint pos) const
{
    for (int i = 0; i < m_shown && i < m_frames.size(); ++i) {
        if (m_frames[i]->geometry().contains(pos))
            return m_frames[i];
    }
    return nullptr;
}

void BvViewScreen::dropEvent(QDropEvent *event)
{
    // Only payloads this process made; unknown IDs name nothing.
    const MimeData<GroupTreeDrag> *drag = GroupTreeDrag::of(event->mimeData());
    bvTreeModel *model = bvTreeServices::treeModel();
    if (!drag || !model) {
        event->ignore();
        return;
    }
    // The drop is accepted before the ID is looked up, so a node that no longer exists still ends
    // as an accepted move that binds nothing.
    event->setDropAction(Qt::MoveAction);
    event->accept();
    const GroupTreeDrag node = drag->value();
    if (node.kind == bvTreeKind::Channel) {
        bvChannelData *ch = model->getChForID(node.id);
        if (!ch || !ch->getDevice())
            return;
        // Selecting the frame under the cursor is what steers openChannel to it. A drop beside the
        // frames uses the current selection, or a free frame if there is none.
        if (BvViewFrame *f = shownFrameAt(event->pos()))
            setSelectedFrame(f);
        openChannel(ch);
    } else if (node.kind == bvTreeKind::Group) {
        bvItemData *group = model->getGroupByGrpID(node.id);
        if (!group)
            return;
        openGroupRequest(group);
        // Clearing the selection makes the next single channel look for a free frame instead of
        // replacing one of the group's.
        setSelectedFrame(nullptr);
    }
}
