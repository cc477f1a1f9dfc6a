// The searches of the remote playback page: the month search that marks the calendar's days
// with recordings, the day search that puts each checked channel's records on its window's
// row of the time bar, and the wait they run in (modal dialog, 30-s time-out, result message).
#include "playback/Widget_Playback.h"
#include "playback/Widget_Playback_Option.h"
#include "widgets/datetime/periodDateTimeEdit.h"

#include "base/DeviceJson.h"
#include "comm/BvDevParamWrap.h"
#include "devices/DeviceIteminfo.h"
#include "model/bvChannelData.h"
#include "model/bvTreeKinds.h"
#include "videowindow/PlaybackEnv.h"
#include "videowindow/Widget_Playback_TimeCtrl.h"
#include "sdkwrapper/DevEventTypes.h"
#include "sdkwrapper/DeviceTime.h"
#include "sdkwrapper/QDevDataEvent.h"
#include "sdkwrapper/devBase.h"
#include "settings/EditionFlags.h"
#include "tree/bvTreeModel.h"
#include "tree/bvTreeServices.h"
#include "widgets/calendar/BvCalendar.h"
#include "widgets/dialogs/WaitingDialog.h"
#include "widgets/filters/bvRecordTYpeWidget.h"
#include "base/XmlLanguage.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QStringList>
#include <QTimeEdit>
#include <QTimer>

#include <algorithm>
#include <atomic>

namespace {

std::atomic<quint64> s_searchTokens{0};

QByteArray searchJson(const QJsonObject &o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }

// "The device did not answer the record search in time."
constexpr int kTextNoAnswer = 13500;

}  // namespace

QString Widget_Playback::streamText() const
{
    return m_pStream->currentIndex() != 0 ? QStringLiteral("sub stream") : QStringLiteral("main stream");
}

quint32 Widget_Playback::recordMask() const { return m_pRecordTypes->getRecordType(false); }

Widget_Playback::SearchTag *Widget_Playback::findTag(void *user)
{
    const quint64 token = quint64(quintptr(user));
    for (SearchTag &t : m_tags) {
        if (t.token == token && token != 0)
            return &t;
    }
    return nullptr;
}

void Widget_Playback::onCalendarDateChanged()
{
    if (m_bWaiting)
        return;
    if (m_mode == PictureMode) {
        searchImagePlayBackbyMonth();
        return;
    }
    m_dayAfterMonth = true;
    searchCalendarRecFilesByMonth();
    // Without a month search to wait for, the day search follows at once; otherwise at its end.
    if (!m_bWaiting && m_dayAfterMonth) {
        m_dayAfterMonth = false;
        searchRecFilesByDay();
    }
}

void Widget_Playback::searchRecFilesByDay()
{
    // One search at a time: a wait still open keeps its searches.
    if (m_bWaiting)
        return;
    if (m_mode != VideoMode) {
        searchPicturesOrTags();
        return;
    }
    // A new search replaces the rows a clip range was drawn on.
    if (m_clipMode)
        leaveClipMode();
    m_tags.clear();
    m_searchKind = DaySearch;
    m_pBtnSearch->setEnabled(false);
    auto refuse = [this](int text) {
        m_pBtnSearch->setEnabled(true);
        PlaybackEnv::toast(text);
    };
    const QList<bvChannelData *> channels = checkedChannels();
    if (channels.isEmpty())
        return refuse(1225);
    if (m_bSmart && channels.size() == 1) {
        if (const int text = smartRefusal(channels.first()))
            return refuse(text);
    }
    if (!m_pCalendar->curMonthHasRecord())
        return refuse(825);
    if (channels.size() > int(m_windows.size()))
        return refuse(285);
    if (m_bSync) {
        // Synchronised play mixes channels only of the family's own protocol: from the second
        // channel on, one of another vendor's device after a channel with a device is refused.
        bvChannelData *previous = nullptr;
        for (bvChannelData *ch : channels) {
            if (!ch)
                continue;
            DeviceIteminfo *d = ch->getDevice();
            if (previous && previous->getDevice() && d && d->FactoryType != 0)
                return refuse(278);
            previous = ch;
        }
    }
    if (anyPlaying())
        return refuse(826);
    if (m_bSmart && channels.size() >= 2)
        return refuse(1381);
    for (Widget_Playback_Video *w : qAsConst(m_windows)) {
        m_pTimeBar->ClearWndRecFile(w->getWndIndex());
        w->showVideoCtrlBar(false);
        w->clearChannel();
    }
    m_nextWindow = 0;
    m_answered = 0;
    int lastWindow = -1;
    for (bvChannelData *ch : channels) {
        if (!ch)
            continue;
        // Smart search works in the selected window.
        if (m_bSmart)
            m_nextWindow = currentWindow() ? currentWindow()->getWndIndex() : 0;
        if (search(ch, m_nextWindow, true))
            lastWindow = m_nextWindow;
        ++m_nextWindow;
    }
    // The layout grows to show every window that got a channel (never shrinks). Left as it was,
    // a search of more channels than it shows would put their records into hidden windows: the
    // time bar of the one-window layout draws the selected window's row alone, and play all or
    // synchronised play would start windows nobody sees. Opening a device's channels picks its
    // layout by the same rule.
    int shown = 0;
    for (Widget_Playback_Video *w : qAsConst(m_windows)) {
        if (w->getChannel())
            shown = std::max(shown, w->getWndIndex() + 1);
    }
    const int layout = layoutFor(shown);
    if (layoutCounts().value(m_layout) < shown)
        SetScreenLayout(layout);
    if (lastWindow >= 0 && !m_tags.isEmpty())
        startWait();
    else
        m_pBtnSearch->setEnabled(true);
}

bool Widget_Playback::search(bvChannelData *channel, int index, bool wholePicture)
{
    DeviceIteminfo *d = channel ? channel->getDevice() : nullptr;
    devBase *dev = d ? d->conn() : nullptr;
    if (!dev)
        return false;
    m_refused.fill(false);
    m_bRefused = false;
    channel->stopRemoteRecordSearch(d, 0);
    Widget_Playback_Video *w = window(index);
    if (!w)
        w = m_windows.value(0);
    if (!w)
        return false;
    w->setChannel(channel);
    m_searchDay = m_pCalendar->getSelectDate();
    const QString beginText = m_pPeriod ? m_pPeriod->getStartTime() : m_pOption->getStartTime();
    const QString endText = m_pPeriod ? m_pPeriod->getEndTime() : m_pOption->getEndTime();
    m_searchBegin = QTime::fromString(beginText, QStringLiteral("hh:mm:ss"));
    m_searchEnd = QTime::fromString(endText, QStringLiteral("hh:mm:ss"));
    const QString stream = m_bCompact ? m_pOption->getStreamType(d->isSupportSubType()) : streamText();
    const quint32 mask = m_bCompact ? quint32(m_pOption->getRecordType(d->isIPCDevice())) : recordMask();
    if (PlaybackEnv::edition(EditionFlag::kTarvo) && d->m_nLoginStatus == 14 && stream == QLatin1String("main stream"))
        PlaybackEnv::toast(1459);
    const QString begin = DeviceTime::toText(QDateTime(m_searchDay, m_searchBegin, Qt::UTC));
    const QString end = DeviceTime::toText(QDateTime(m_searchDay, m_searchEnd, Qt::UTC));
    w->setStartRecoedInfo(begin, end, stream, mask);
    if (m_searchEnd < m_searchBegin) {
        PlaybackEnv::toast(641);
        return false;
    }
    QJsonObject request{{"channel", qint64(channel->m_chNo)},
                        {"record type", qint64(mask)},
                        {"stream type", stream},
                        {"begin time", begin},
                        {"end time", end}};
    if (d->paramWrap() && d->paramWrap()->isNewRecordSearch())
        request.insert(QStringLiteral("detail info"), true);
    addSmartFields(request, wholePicture);
    const QByteArray json = searchJson(request);
    SearchTag tag;
    tag.token = ++s_searchTokens;
    tag.window = w->getWndIndex();
    tag.channelNo = channel->m_chNo;
    tag.channel = channel;
    _Record_Params_ params;
    params.owner = this;
    params.user = reinterpret_cast<void *>(quintptr(tag.token));
    params.json = json.constData();
    void *h = dev->searchRecordByDay(params);
    if (!h)
        return false;
    channel->setRecordDayID(h);
    m_tags << tag;
    return true;
}

void Widget_Playback::searchCalendarRecFilesByMonth()
{
    m_monthDays.clear();
    m_searchKind = MonthSearch;
    m_monthStarted = 0;
    m_answered = 0;
    m_pCalendar->clearAllRecordFlag();
    m_monthMarks.clear();
    const QList<bvChannelData *> channels = checkedChannels();
    if (channels.isEmpty() || channels.size() > int(m_windows.size()))
        return;
    qDebug() << "search count:" << channels.size();
    m_tags.clear();
    // Every channel's request goes out before the one wait. The wait runs modally and takes the
    // answers in: a wait begun for the first channel would end at its answers, and the day search
    // its end posts would then find the next channel's wait running and be dropped.
    for (bvChannelData *ch : channels)
        sendMonthSearch(ch);
    if (m_monthStarted == 0)
        PlaybackEnv::toast(229);
    else
        startWait();
}

// One channel's month: its days with recordings are marked on the calendar at the wait's end.
void Widget_Playback::searchRecFilesByMonth(bvChannelData *channel)
{
    DeviceIteminfo *d = channel ? channel->getDevice() : nullptr;
    if (!d || !d->conn()) {
        if (!m_bWaiting && m_monthStarted == 0)
            PlaybackEnv::toast(229);
        return;
    }
    if (!m_bWaiting) {
        m_searchKind = MonthSearch;
        m_monthStarted = 0;
        m_answered = 0;
        m_tags.clear();
    }
    // A search already waiting takes this one in; a running dialog is never dropped.
    if (sendMonthSearch(channel) && !m_bWaiting)
        startWait();
}

bool Widget_Playback::sendMonthSearch(bvChannelData *channel)
{
    DeviceIteminfo *d = channel ? channel->getDevice() : nullptr;
    devBase *dev = d ? d->conn() : nullptr;
    if (!dev)
        return false;
    channel->stopRemoteRecordSearch(d, 1);
    const QDate shown = m_pCalendar->GetCurrentDate();
    // The stream is the one the operator sees: the options panel's in the compact layout, the
    // stream combo in the other, where the panel stays hidden and would keep its first choice.
    const QByteArray json = searchJson(QJsonObject{{"channel", qint64(channel->m_chNo)},
                                                {"record type", qint64(kAllTypes)},
                                                {"stream type", m_bCompact ? m_pOption->getStreamType(d->isSupportSubType()) : streamText()},
                                                {"time", shown.toString(QStringLiteral("yyyy-MM"))}});
    SearchTag tag;
    tag.token = ++s_searchTokens;
    tag.channelNo = channel->m_chNo;
    tag.channel = channel;
    _Record_Params_ params;
    params.owner = this;
    params.user = reinterpret_cast<void *>(quintptr(tag.token));
    params.json = json.constData();
    void *h = dev->searchRecordByMonth(params);
    if (!h)
        return false;
    channel->setRecordMonID(h);
    ++m_monthStarted;
    m_tags << tag;
    return true;
}

void Widget_Playback::startWait()
{
    if (m_bWaiting)
        return;
    m_bWaiting = true;
    m_pWaitTimer->start();
    if (waitSeam().run) {
        waitSeam().run(this);
        return;
    }
    auto *dlg = new WaitingDialog(this);
    m_pWait = dlg;
    dlg->Start();
    const QPoint at = m_pVideos->mapToGlobal(QPoint(int(m_pVideos->width() / 1.3) - dlg->width() / 2,
                                                    (m_pVideos->height() - dlg->height()) / 2));
    dlg->move(at);
    dlg->exec();
}

void Widget_Playback::customEvent(QEvent *event)
{
    const int type = int(event->type());
    auto *e = dynamic_cast<QDevDataEvent *>(event);
    if (!e)
        return;
    const QByteArray text = e->m_data ? QByteArray(e->m_data) : QByteArray();
    if (type == DevEvent::RemotePlay) {
        // The synchronised session's end.
        if (!m_bSync || !m_hSync || e->m_user != this)
            return;
        const QString status = DeviceJson::parse(text).object().value(QLatin1String("status")).toString();
        if (status == QLatin1String("record no data") || status == QLatin1String("file play end"))
            stopVideo();
        return;
    }
    if (type != DevEvent::RecordByDay && type != DevEvent::RecordByMonth)
        return;
    // Only the answers of a search still open: a late one after its wait is dropped here.
    SearchTag *tag = findTag(e->m_user);
    if (!tag || tag->ended)
        return;
    if (type == DevEvent::RecordByDay)
        onDayRecord(*tag, text);
    else
        onMonthDay(*tag, text);
}

void Widget_Playback::onDayRecord(SearchTag &tag, const QByteArray &text)
{
    QJsonParseError error{};
    const QJsonDocument doc = DeviceJson::parse(text, &error);
    if (text.isEmpty() || error.error != QJsonParseError::NoError) {
        tag.ended = true;
        ++m_answered;
        if (m_answered >= m_tags.size())
            stopWait();
        return;
    }
    if (doc.isNull() || !doc.isObject())
        return;
    const QJsonObject o = doc.object();
    // An empty object, the month search's form of the end, ends a day search too rather than
    // holding the wait to its time-out.
    if (o.isEmpty()) {
        tag.ended = true;
        ++m_answered;
        if (m_answered >= m_tags.size())
            stopWait();
        return;
    }
    if (o.value(QLatin1String("status")).toString() == QLatin1String("no authority")) {
        m_bRefused = true;
        if (tag.channelNo < quint64(m_refused.size()))
            m_refused[int(tag.channelNo)] = true;
        // A refused search says nothing more: it has ended (the device layer sends no end text
        // after a refusal, and the wait would last to its time-out).
        tag.ended = true;
        ++m_answered;
        if (m_answered >= m_tags.size())
            stopWait();
        return;
    }
    PbRecordDetail r;
    if (!PlaybackRecords::parseSpan(o.value(QLatin1String("time")).toString(), r.begin, r.end))
        return;
    r.type = o.value(QLatin1String("type")).toInt();
    r.size = o.value(QLatin1String("size")).toInt();
    if (!PlaybackRecords::clipToDay(r, m_searchDay, m_searchBegin, m_searchEnd))
        return;
    _recfile_info_t seg;
    seg.index = quint32(o.value(QLatin1String("index")).toVariant().toUInt());
    seg.colour = m_bSmart ? QColor(0, 85, 255) : getRecordFileFillColor(quint64(quint32(r.type)));
    seg.detail = r;
    auto stamp = [](const DateTime &t) {
        return QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
    };
    const QString span = o.value(QLatin1String("time")).toString();
    qDebug() << "customEvent" << "daysearch index:" << seg.index << "nType:" << r.type
             << "startTime:" << span.left(19) << "endTime" << span.mid(22, 19)
             << "StartTimestr" << stamp(r.begin) << "EndTimestr" << stamp(r.end);
    if (tag.window >= 0 && tag.window < m_pTimeBar->windowCount())
        m_pTimeBar->AddWndRecTime(tag.window, seg, unsigned(r.type));
}

void Widget_Playback::onMonthDay(SearchTag &tag, const QByteArray &text)
{
    const QJsonObject o = DeviceJson::parse(text).object();
    if (o.isEmpty()) {
        tag.ended = true;
        ++m_answered;
        if (m_answered >= m_monthStarted)
            stopWait();
        return;
    }
    if (o.value(QLatin1String("status")).toString() == QLatin1String("no authority")) {
        PlaybackEnv::toast(183);
        // Nothing follows a refusal: this channel's month search has ended.
        tag.ended = true;
        ++m_answered;
        if (m_answered >= m_monthStarted)
            stopWait();
        return;
    }
    MonthDay md;
    md.device = tag.channel ? tag.channel->m_deviceID : 0;
    md.channel = tag.channelNo;
    md.day = o.value(QLatin1String("day")).toInt();
    m_monthDays << md;
}

// The refused channels and those whose device never answered, each list with its reason.
void Widget_Playback::notifyForNoAuthority()
{
    PlaybackEnv::toastText(searchFailureText(true));
}

QString Widget_Playback::searchFailureText(bool withRefused) const
{
    const auto named = [](QList<quint64> channels, int textId) {
        std::sort(channels.begin(), channels.end());
        channels.erase(std::unique(channels.begin(), channels.end()), channels.end());
        QString text;
        for (quint64 n : qAsConst(channels))
            text += QStringLiteral("CH%1,").arg(n + 1);
        return text + LoadStringFromID(textId);
    };
    QStringList parts;
    if (withRefused && m_bRefused) {
        QList<quint64> refused;
        for (int n = 0; n < m_refused.size(); ++n) {
            if (m_refused[n])
                refused << quint64(n);
        }
        parts << named(refused, 183);
    }
    if (!m_timedOut.isEmpty())
        parts << named(m_timedOut, kTextNoAnswer);
    return parts.join(QLatin1Char(' '));
}

void Widget_Playback::stopWait()
{
    m_bResult = false;
    if (m_searchKind == DaySearch || m_searchKind == DropSearch) {
        int found = 0;
        Widget_Playback_Video *last = nullptr;
        for (const SearchTag &t : qAsConst(m_tags)) {
            if (m_pTimeBar->getAllRecFilesCount(t.window) > 0) {
                ++found;
                if (Widget_Playback_Video *w = window(t.window)) {
                    w->showVideoCtrlBar(true);
                    last = w;
                }
            }
        }
        // A dropped channel with records: the window under the mouse takes it as an entry, so
        // its floating bar is placed on it.
        if (m_searchKind == DropSearch && last)
            QCoreApplication::postEvent(last, new QEvent(QEvent::Enter));
        // A channel whose device never answered is named with the refused ones: "no record"
        // would tell the operator the day is empty when nobody looked.
        const bool failures = m_bRefused || !m_timedOut.isEmpty();
        if (found == 0) {
            if (failures)
                notifyForNoAuthority();
            else
                PlaybackEnv::toast(155);
        } else {
            if (m_searchKind == DaySearch && found < m_tags.size()) {
                if (failures)
                    notifyForNoAuthority();
                else
                    PlaybackEnv::toast(156);
            }
            m_bResult = true;
        }
    } else {
        const QDate shown = m_pCalendar->GetCurrentDate();
        for (const MonthDay &md : qAsConst(m_monthDays)) {
            const QDate date(shown.year(), shown.month(), md.day);
            if (date.isValid()) {
                m_pCalendar->setRecordFlag(date);
                m_monthMarks.insert(date);
            }
        }
        if (!m_timedOut.isEmpty()) {
            PlaybackEnv::toastText(searchFailureText(false));
            // With no day marked the day search that follows would only add "no records in
            // this month" to a month nobody answered for.
            if (m_monthMarks.isEmpty())
                m_dayAfterMonth = false;
        }
    }
    m_timedOut.clear();
    // Every search still open ends with the wait: none of its answers is used after this.
    for (const SearchTag &t : qAsConst(m_tags)) {
        if (!t.ended && t.channel)
            if (DeviceIteminfo *d = t.channel->getDevice())
                t.channel->stopRemoteRecordSearch(d, m_searchKind == MonthSearch ? 1 : 0);
    }
    m_tags.clear();
    Widget_Playback_Video *w = currentWindow();
    const bool controls = w && m_bResult && m_pTimeBar->getAllRecFilesCount(w->getWndIndex()) > 0;
    setControlBtnEnable(controls);
    // A clip range with its buttons disabled could never be finished or left.
    if (!controls && m_clipMode)
        leaveClipMode();
    m_pWaitTimer->stop();
    m_bWaiting = false;
    if (m_pWait) {
        m_pWait->dismiss();
        m_pWait = nullptr;
    }
    if (waitSeam().end)
        waitSeam().end(this);
    m_pBtnSearch->setEnabled(true);
    if (m_searchKind == MonthSearch && m_dayAfterMonth) {
        m_dayAfterMonth = false;
        QTimer::singleShot(0, this, &Widget_Playback::searchRecFilesByDay);
    }
}

// The searches still open when the wait runs out are stopped and their channels named at the
// end: the device did not answer them (a window that already holds records keeps its search,
// as it did answer).
void Widget_Playback::searchTimeOut()
{
    m_timedOut.clear();
    for (SearchTag &t : m_tags) {
        if (t.ended)
            continue;
        if (m_searchKind != MonthSearch && m_pTimeBar->getAllRecFilesCount(t.window) > 0)
            continue;
        m_timedOut << t.channelNo;
        if (!t.channel)
            continue;
        if (DeviceIteminfo *d = t.channel->getDevice())
            t.channel->stopRemoteRecordSearch(d, m_searchKind == MonthSearch ? 1 : 0);
    }
    stopWait();
}

void Widget_Playback::openDragDevResp(bvItemData *group)
{
    bvTreeModel *model = bvTreeServices::treeModel();
    auto *g = qobject_cast<bvGroupData *>(group);
    if (!model || !g)
        return;
    QList<bvChannelData *> channels;
    model->getChnsByGroupID(channels, g->m_id);
    std::sort(channels.begin(), channels.end(), [](bvChannelData *a, bvChannelData *b) { return a->m_chNo < b->m_chNo; });
    for (bvChannelData *ch : qAsConst(channels)) {
        for (Widget_Playback_Video *w : qAsConst(m_windows)) {
            if (w->isPlaying() && w->getChannel() == ch) {
                PlaybackEnv::toast(1299);
                return;
            }
        }
    }
    // Those the user may play, up to the window count; the others are named once.
    QList<bvChannelData *> allowed, denied;
    for (bvChannelData *ch : qAsConst(channels)) {
        if (allowed.size() >= int(m_windows.size()))
            break;
        (PlaybackEnv::mayPlay(ch) ? allowed : denied) << ch;
    }
    if (m_bSync) {
        if (m_hSync)
            PlaybackEnv::toast(1299);
        else
            openCurDevChannels(allowed);
        return;
    }
    if (!denied.isEmpty()) {
        const QString head = denied.size() == 1 ? LoadStringFromID(282) + denied.first()->itemName() + ' '
                                                : LoadStringFromID(254);
        PlaybackEnv::toastText(head + LoadStringFromID(183));
    }
    openCurDevChannels(allowed);
}

void Widget_Playback::removeMonthDays(bvChannelData *channel)
{
    if (!channel)
        return;
    const QDate shown = m_pCalendar->GetCurrentDate();
    QList<MonthDay> own;
    for (const MonthDay &md : qAsConst(m_monthDays))
        if (md.device == channel->m_deviceID && md.channel == channel->m_chNo)
            own << md;
    for (const MonthDay &md : qAsConst(own)) {
        bool shared = false;
        for (const MonthDay &other : qAsConst(m_monthDays))
            shared = shared || (other.day == md.day && !(other.device == md.device && other.channel == md.channel));
        const QDate date(shown.year(), shown.month(), md.day);
        if (!shared && date.isValid()) {
            m_pCalendar->clearRecordFlag(date);
            m_monthMarks.remove(date);
        }
        m_monthDays.removeOne(md);
    }
}

void Widget_Playback::setPlaybackTick(bvChannelData *channel, bool on)
{
    bvTreeModel *model = bvTreeServices::treeModel();
    const QModelIndex index = model && channel ? model->getModelIndex(channel) : QModelIndex();
    if (index.isValid())
        model->setData(index, on ? Qt::Checked : Qt::Unchecked, PlaybackCheckQuietRole);
    if (!on)
        removeMonthDays(channel);
}

// Each channel goes into the next window that does not play; the layout then shows them all.
void Widget_Playback::openCurDevChannels(const QList<bvChannelData *> &channels)
{
    QList<Widget_Playback_Video *> ordered = m_windows;
    std::sort(ordered.begin(), ordered.end(),
              [](Widget_Playback_Video *a, Widget_Playback_Video *b) { return a->getWndIndex() < b->getWndIndex(); });
    int cursor = 0;
    for (bvChannelData *ch : channels) {
        while (cursor < ordered.size() && ordered[cursor]->isPlaying())
            ++cursor;
        if (cursor >= ordered.size())
            break;
        Widget_Playback_Video *w = ordered[cursor];
        if (bvChannelData *old = w->getChannel()) {
            if (old != ch)
                setPlaybackTick(old, false);
        }
        setPlaybackTick(ch, true);
        w->setSelected(true);
        searchResponseByDrag(ch, w);
        ++cursor;
    }
    int shown = 0;
    for (Widget_Playback_Video *w : qAsConst(m_windows)) {
        if (w->getChannel())
            shown = std::max(shown, w->getWndIndex() + 1);
    }
    SetScreenLayout(layoutFor(shown));
}

void Widget_Playback::onTreeDrop(Widget_Playback_Video *w, int kind, quint64 id)
{
    bvTreeModel *model = bvTreeServices::treeModel();
    if (!model || !w)
        return;
    if (kind == 2) {
        openDragDevResp(model->getGroupByGrpID(id));
        return;
    }
    bvChannelData *ch = model->getChForID(id);
    if (kind != 3 || !ch)
        return;
    w->setSelected(true);
    if (bvChannelData *old = w->getChannel()) {
        const QModelIndex oi = model->getModelIndex(old);
        if (oi.isValid())
            model->setData(oi, Qt::Unchecked, PlaybackCheckQuietRole);
        removeMonthDays(old);
    }
    const QModelIndex ni = model->getModelIndex(ch);
    if (ni.isValid())
        model->setData(ni, Qt::Checked, PlaybackCheckQuietRole);
    searchResponseByDrag(ch, w);
}

void Widget_Playback::searchResponseByDrag(bvChannelData *channel, Widget_Playback_Video *w)
{
    if (m_bSync && m_hSync) {
        PlaybackEnv::toast(1299);
        return;
    }
    if (m_bSmart) {
        if (const int text = smartRefusal(channel)) {
            m_pBtnSearch->setEnabled(true);
            PlaybackEnv::toast(text);
            return;
        }
    }
    // The month's marks first (the wait runs to its end), then this window's day.
    searchRecFilesByMonth(channel);
    if (m_bWaiting)
        return;
    m_tags.clear();
    m_searchKind = DropSearch;
    m_answered = 0;
    if (w->isPlaying())
        w->stop();
    m_pTimeBar->ClearWndRecFile(w->getWndIndex());
    w->setChannel(channel);
    // A freshly dropped channel is searched over the whole picture.
    if (search(channel, w->getWndIndex(), true)) {
        startWait();
        if (!m_bWaiting && m_pTimeBar->getAllRecFilesCount(w->getWndIndex()) > 0)
            w->play();
    }
    m_pCalendar->setEnabled(!anyPlaying());
}
