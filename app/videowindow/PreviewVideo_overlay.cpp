// Alarm and recording pictures over a live window. They are uploaded to the session once and
// drawn by the play library for every rendered picture, from the overlay snapshot.
#include "videowindow/PreviewVideo.h"

#include "base/ResFun.h"
#include "comm/BvDevParamWrap.h"
#include "devices/DeviceIteminfo.h"
#include "model/bvChannelData.h"
#include "model/bvNodeEnv.h"
#include "settings/BvAppSettings.h"
#include "settings/EditionFlags.h"
#include "videowindow/VideoScreen.h"
#include "sdkwrapper/devBase.h"

#include <QFile>
#include <QtMultimedia/QSound>
#include <QResizeEvent>
#include <QTimer>

#include <algorithm>

namespace {

// The common picture set, in index order.
const char *const kCommonPictures[] = {"model/covered", "model/intelligent", "model/motion", "model/PIR",
                                       "model/recording", "model/IO", "model/PID", "model/LCD",
                                       "model/SOD", "model/PD", "model/FD", "model/CC"};

// The Tarvo set, in index order.
const char *const kTarvoPictures[] = {"model/Green_Motion", "model/Red_Motion", "model/Green_IO",
                                      "model/Red_IO",       "model/Green_Pir", "model/Red_Pir",
                                      "model/Continous",    "model/Red_Hdd",   "model/Red_preson"};

// One short side is enough: a 300 x 100 window counts as small although it is wide. The rect
// functions below then scale their 32-pixel icons against a 200 x 146 window.
bool isSmall(int w, int h) { return w < 201 || h < 147; }

// What a channel's record-status code says the recording is for.
bool isOneOf(int c, std::initializer_list<int> codes) { return std::find(codes.begin(), codes.end(), c) != codes.end(); }
// The lists overlap because one code can carry several causes: 10 and 17 are in the motion, IO and
// PIR lists, 14 in the PIR and smart lists.
bool bRedMotion(int c) { return isOneOf(c, {3, 5, 8, 10, 12, 13, 15, 17}); }
bool bRedIo(int c) { return isOneOf(c, {4, 5, 9, 10, 11, 13, 16, 17}); }
bool bRedPir(int c) { return isOneOf(c, {7, 8, 9, 10, 14, 15, 16, 17}); }
bool bRedSmart(int c) { return isOneOf(c, {6, 14, 18}); }

}  // namespace

// The result is a position in kCommonPictures, and so in m_picIds, which is filled in the same
// order: 187 gives 3, "model/PIR". Reordering that array means changing these numbers too. A code
// without a picture gives -1, which updatePreviewPic() ignores.
int PreviewVideo::alarmPictureIndex(int alarmCode)
{
    switch (alarmCode) {
    case 187: return 3;
    case 191: return 2;
    case 192: return 5;
    case 207: return 0;
    case 215: return 7;
    case 216: return 8;
    case 218: return 6;
    case 248: return 9;
    case 249: return 10;
    case 250: return 11;
    case 251: return 1;
    default: return -1;
    }
}

// Top right corner, 5 pixels from the edges. At 704 x 576 the corners are (667, 5) and (699, 37).
// At 150 x 100 the width shrinks to 150 * 32 / 200 = 24 and the height to 100 * 32 / 146 = 21,
// giving (121, 5) and (145, 26).
QRect PreviewVideo::alarmIconRect(int w, int h)
{
    const int right = w - 5, top = 5;
    int left = w - 37, bottom = 37;
    if (isSmall(w, h)) {
        // A window that is small only in height keeps the full icon width; scaling by a width
        // above 206 would make the icon wider than 32.
        left = w > 206 ? w - 37 : (w - 5) - w * 32 / 200;
        bottom = std::min(h * 32 / 146, 32) + 5;
    }
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

// The recording icon sits 2 pixels left of the alarm icon, or takes its corner when alarmDrawn is
// null. At 704 x 576 beside an alarm icon whose left is 667, it spans 633 to 665.
QRect PreviewVideo::recordIconRect(int w, int h, const QRect *alarmDrawn)
{
    const int right = alarmDrawn ? alarmDrawn->left() - 2 : w - 5, top = 5;
    int left = right - 32, bottom = 37;
    if (isSmall(w, h)) {
        left = w > 206 ? right - 32 : right - w * 32 / 200;
        bottom = std::min(h * 32 / 146, 32) + 5;
    }
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

// Each slot gets a kind, 0 meaning that nothing is drawn there; tarvoPictureIndex() turns slot and
// kind into a picture. Slot 0 is shared by motion and smart, and motion wins. Record code 10
// alone, with no disk mark due, gives {2, 2, 2, 0, 0}.
std::array<int, 5> PreviewVideo::tarvoSlotKinds(const TarvoInputs &in)
{
    std::array<int, 5> kinds {0, 0, 0, 0, 0};
    const int c = in.recordCode;
    bool motionDrawn = true;
    if (bRedMotion(c) || in.motion == 2)
        kinds[0] = 2;
    else if (bRedSmart(c) || in.smart == 2)
        kinds[0] = 3;
    else
        motionDrawn = false;
    const bool ioRed = bRedIo(c);
    if (ioRed)
        kinds[1] = 2;
    else if (in.ioFlag)
        kinds[1] = 1;
    if (bRedPir(c)) {
        kinds[2] = 2;
    } else if (in.pirFlag) {
        kinds[2] = 1;
        if ((c == 1 || in.record == 2) && !motionDrawn && !ioRed)
            kinds[3] = 1;
    }
    if (in.p735 ? in.firstHdd != 1 : in.hddState >= 2)
        kinds[4] = 1;
    return kinds;
}

// Rows are slots, columns are kinds: slot 0 with kind 3 gives 8, "model/Red_preson". A pair
// without a picture gives 0, which is also a real picture's index, so the caller has to skip kind
// 0 beforehand.
int PreviewVideo::tarvoPictureIndex(int slot, int kind)
{
    static const int index[5][4] = {{-1, 0, 1, 8}, {-1, 2, 3, -1}, {-1, 4, 5, -1}, {-1, 6, -1, -1}, {-1, 7, -1, -1}};
    if (slot < 0 || slot > 4 || kind < 1 || kind > 3 || index[slot][kind] < 0)
        return 0;
    return index[slot][kind];
}

// Slots run from the bottom right corner to the left, 32 pixels apart. At 704 x 576 slot 1 spans
// 635 to 667 across and 539 to 571 down; at 150 x 100 it spans 97 to 121 and 74 to 95.
QRect PreviewVideo::tarvoSlotRect(int w, int h, int slot)
{
    const int o = 32 * slot;
    int left = w - o - 37, right = w - o - 5, top = h - 37;
    const int bottom = h - 5;
    if (isSmall(w, h)) {
        const int a = w * o / 200 + 5, b = w * (o + 32) / 200 + 5;
        // Scaled positions are taken only when they do not exceed the full-size ones, so a wide
        // but low window keeps its 32-pixel spacing.
        if (b - 5 <= o + 32) {
            left = w - b;
            right = w - a;
        }
        top = (h - 5) - h * 32 / 146;
    }
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

bool PreviewVideo::tarvoEdition()
{
    return bvNodeEnv::editionFlag(EditionFlag::kTarvo);
}

void PreviewVideo::fillTarvoOverlay(PreviewOverlay &overlay, int w, int h) const
{
    BvDevParamWrap *wrap = m_pDevice ? m_pDevice->paramWrap() : nullptr;
    // tarvoPictureIndex() returns up to 8 and the list is read with at(), so all nine entries must
    // be there.
    if (!m_pChannel || !wrap || m_bHideLogo || !m_bFrameArrived || m_tarvoPicIds.size() < 9)
        return;
    const int ch = int(m_pChannel->m_chNo);
    const ChnStatusInfo *entry = ch >= 0 && ch < wrap->m_chnStatus.size() ? wrap->m_chnStatus.at(ch) : nullptr;
    if (!entry)
        return;  // no status entry of the channel yet
    TarvoInputs in;
    in.recordCode = m_pChannel->m_recordState;
    in.motion = entry->mdState;
    in.smart = entry->smartState;
    in.record = entry->recState;
    in.ioFlag = wrap->getRecFlag(ch, 192);
    in.pirFlag = wrap->getRecFlag(ch, 187);
    in.p735 = wrap->m_DeviceNameType == QLatin1String("P735T4");
    const ChnStatusInfo *first = wrap->m_chnStatus.value(0, nullptr);
    // Without an entry for the first channel the state counts as 1, which draws no disk mark for a
    // P735T4.
    in.firstHdd = first ? first->hddState : 1;
    in.hddState = m_nHddState;
    const std::array<int, 5> kinds = tarvoSlotKinds(in);
    for (int slot = 0; slot < 5; ++slot) {
        if (!kinds[size_t(slot)])
            continue;
        const QRect r = tarvoSlotRect(w, h, slot);
        overlay.tarvoPicture[slot] = m_tarvoPicIds.at(tarvoPictureIndex(slot, kinds[size_t(slot)]));
        // The overlay takes fractions of the window, not pixels; without the float casts the
        // integer division would lose them.
        overlay.tarvoRect[slot] = bv_rect {float(r.left()) / w, float(r.top()) / h, float(r.right()) / w,
                                           float(r.bottom()) / h};
    }
}

// Each set is uploaded only while its id list is empty, so repeated calls do not upload it twice.
// A set whose pictures failed still fills its list, with zeros, and is not tried again until
// releasePictures() clears it.
void PreviewVideo::uploadPictures()
{
    devBase *dev = liveDev();
    if (!m_hPreview || !dev)
        return;
    // Through the device object, which takes pictures only for a session it still runs.
    const auto upload = [&](const auto &names, QList<int> &ids) {
        QList<QByteArray> pngs;
        for (const char *name : names) {
            // A file that does not open still adds an empty entry, so later pictures keep their
            // index.
            QFile f(ResFun::GetPngResUrlByName(QLatin1String(name), true));
            pngs << (f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray());
        }
        const QList<int> got = dev->uploadPictureFromMemory(m_hPreview, pngs);
        // A short answer or a negative id becomes 0, "no picture": for three names, an answer of
        // 7, -1 is stored as 7, 0, 0.
        for (int i = 0; i < pngs.size(); ++i)
            ids << qMax(got.value(i, 0), 0);
    };
    if (m_picIds.isEmpty())
        upload(kCommonPictures, m_picIds);
    if (m_tarvoPicIds.isEmpty() && (tarvoEdition() || (m_pDevice && !m_pDevice->isIPCDevice())))
        upload(kTarvoPictures, m_tarvoPicIds);
}

// Ids belong to the session in m_hPreview, so this has to run before that handle is cleared;
// afterwards the ids are only forgotten, not deleted from the session.
void PreviewVideo::releasePictures()
{
    if (devBase *dev = m_hPreview ? liveDev() : nullptr) {
        for (const QList<int> &ids : {m_picIds, m_tarvoPicIds})
            for (int id : ids)
                if (id > 0)
                    dev->deletePicture(m_hPreview, id);
    }
    m_picIds.clear();
    m_tarvoPicIds.clear();
    m_pAlarmPic = 0;
}

void PreviewVideo::updatePreviewPic(int alarmCode, int on)
{
    const int index = alarmPictureIndex(alarmCode);
    if (index < 0 || !m_hPreview)
        return;
    BvDevParamWrap *wrap = m_pDevice ? m_pDevice->paramWrap() : nullptr;
    if (wrap && wrap->isNormalWireless())
        return;
    if (!on)
        return;  // the picture stays until it expires
    // A further alarm restarts the running timer, so the display time counts from the latest one.
    m_pAlarmIconTimer->start(kAlarmIconMs);
    m_bAlarmIconExpired = false;
    if (index < m_picIds.size() && m_picIds.at(index) > 0)
        m_pAlarmPic = m_picIds.at(index);
    publishOverlay();
}

// True hides, false shows. After deleteRecordLogo() the lists are empty, so the next call uploads
// the pictures again if a session runs.
void PreviewVideo::setShowOrHideLogo(bool hide)
{
    m_bHideLogo = hide;
    // The sets a start uploads (a recorder's Tarvo set too, which only the Tarvo edition draws).
    if (m_pChannel && m_pDevice && m_pDevice->paramWrap() && (m_picIds.isEmpty() || m_tarvoPicIds.isEmpty()))
        uploadPictures();
    publishOverlay();
}

void PreviewVideo::deleteRecordLogo()
{
    releasePictures();
    m_bHideLogo = true;
    publishOverlay();
}

// One switch shared by all windows. It is empty until someone sets it, and an empty switch means
// no sound.
std::function<bool()> &PreviewVideo::alarmSoundSwitch()
{
    static std::function<bool()> on;
    return on;
}

// Shared by all windows and replaceable through the returned reference; QSound plays the file by
// default.
std::function<void(const QString &)> &PreviewVideo::soundPlayer()
{
    static std::function<void(const QString &)> play = [](const QString &file) { QSound::play(file); };
    return play;
}

bool PreviewVideo::isPersonSoundPending() const { return m_pPersonSoundTimer->isActive(); }

void PreviewVideo::onPersonAlarmSound()
{
    // The emptiness test comes first because calling an empty std::function throws. Alarms that
    // arrive while the timer runs are dropped and do not prolong it.
    if (!alarmSoundSwitch() || !alarmSoundSwitch()() || m_pPersonSoundTimer->isActive())
        return;
    m_pPersonSoundTimer->start(kPersonSoundMs);
}
