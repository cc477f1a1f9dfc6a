/*
 * Joins the popup's frame to its video grid and gives each shown channel a single-shot timer. An
 * alarm enters through processAlarmPopup(), which shows the frame, has the grid place the channel
 * and starts the timer; onTimeout() stops the channel again. When the grid reports its last stop
 * through allPreviewStop, the timers are cleared and the frame hides.
 */
#include "preview/AlarmPopupWindow.h"

#include "base/XmlLanguage.h"
#include "preview/AlarmVideoScreen.h"
#include "settings/BvAppSettings.h"
#include "widgets/dialogs/Dialog_Base.h"
#include "widgets/dialogs/Widget_DialogBase.h"

#include <QTimer>
#include <QVBoxLayout>

AlarmPopupWindow::AlarmPopupWindow(QObject *parent) : QObject(parent)
{
    auto *content = new Widget_DialogBase;
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    m_screen = new AlarmVideoScreen(content);
    layout->addWidget(m_screen);
    m_screen->setLayout(4);
    m_frame = new Dialog_Base(content, LoadStringFromID(683), nullptr, false);
    m_frame->setModal(false);
    m_frame->setWindowModality(Qt::NonModal);
    m_frame->setAttribute(Qt::WA_ShowWithoutActivating);
    m_frame->move(200, 100);
    m_frame->hide();
    connect(m_frame, &Dialog_Base::sendCloseReq, m_screen, &AlarmVideoScreen::stopAllPreview);
    connect(m_screen, &AlarmVideoScreen::allPreviewStop, this, [this] {
        m_timers.clear();
        if (m_frame->isVisible())
            m_frame->hide();
    });
}

AlarmPopupWindow::~AlarmPopupWindow()
{
    m_timers.clear();
    // The frame was created without a parent, so it is deleted by hand.
    delete m_frame;
}

bool AlarmPopupWindow::isShown() const { return m_frame && m_frame->isVisible(); }

void AlarmPopupWindow::processAlarmPopup(bvChannelData *channel, int kind, const QDateTime &time)
{
    // An alarm that arrives now is dropped, not kept for later.
    if (!channel || Dialog_Base::countedFrameShown())
        return;
    if (!m_frame->isVisible()) {
        m_screen->setLayout(4);
        m_frame->show();
    }
    m_screen->setChannlePreview(channel, kind, time);
    if (!m_screen->shows(channel))
        return;  // every cell is taken
    std::unique_ptr<QTimer> &t = m_timers[channel];
    if (t && t->isActive())
        return;  // a channel already shown gets no more time
    if (!t) {
        t = std::make_unique<QTimer>();
        t->setSingleShot(true);
        connect(t.get(), &QTimer::timeout, this, [this, channel] { onTimeout(channel); });
    }
    const BvAppSettings *s = BvAppSettings::instance();
    t->start(m_showMs > 0 ? m_showMs : (s && s->isEdition(33) ? 60000 : 30005));
}

void AlarmPopupWindow::onTimeout(bvChannelData *channel)
{
    auto it = m_timers.find(channel);
    if (it != m_timers.end()) {
        // Taken out of the map first, because stopping the last channel below emits
        // allPreviewStop, which destroys every timer still in it.
        it->second.release()->deleteLater();  // this runs in the timer's own timeout
        m_timers.erase(it);
    }
    m_screen->stopChRecord(channel);
    m_screen->stopChPreview(channel);
}

void AlarmPopupWindow::closeChannel(bvChannelData *channel, bool modify)
{
    // The timer's slot holds the raw channel pointer, so it goes before the channel does.
    m_timers.erase(channel);
    emit m_screen->longOutClosedChannel(channel, modify);
    // This path does not pass through stopChPreview(), so the empty grid is tested for here.
    if (m_screen->shownCount() == 0 && m_frame->isVisible())
        m_frame->hide();
}
