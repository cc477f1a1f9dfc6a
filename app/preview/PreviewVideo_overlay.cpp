// Alarm and recording pictures over a live window. They are uploaded to the session once and
// drawn by the play library for every rendered picture, from the overlay snapshot.
#include "preview/PreviewVideo.h"

#include "base/ResFun.h"
#include "comm/BvDevParamWrap.h"
#include "devices/DeviceIteminfo.h"
#include "model/bvChannelData.h"
#include "videowindow/VideoScreen.h"
#include "sdkwrapper/devBase.h"

#include <QFile>
#include <QResizeEvent>
#include <QTimer>

#include <algorithm>

namespace {

// The common picture set, in index order.
const char *const kCommonPictures[] = {"model/covered", "model/intelligent", "model/motion", "model/PIR",
                                       "model/recording", "model/IO", "model/PID", "model/LCD",
                                       "model/SOD", "model/PD", "model/FD", "model/CC"};

// One short side is enough to count as small. At 200 by 146 the scaled icon just reaches its full
// 32 pixels; below that it shrinks with the picture.
bool isSmall(int w, int h) { return w < 201 || h < 147; }

}  // namespace

// The result indexes kCommonPictures and, after the upload, m_picIds, so the table's order and
// these numbers must change together: 191 gives 2, "model/motion". A code without a picture gives
// -1, which updatePreviewPic ignores.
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

// The icon sits 5 pixels from the top and right edges. A 400 x 300 window gives left 363, right
// 395, bottom 37; a 100 x 73 one gives left 95 - 16 = 79 and bottom 16 + 5 = 21. Both corner
// points belong to the QRect.
QRect PreviewVideo::alarmIconRect(int w, int h)
{
    const int right = w - 5, top = 5;
    int left = w - 37, bottom = 37;
    if (isSmall(w, h)) {
        left = w > 206 ? w - 37 : (w - 5) - w * 32 / 200;
        bottom = std::min(h * 32 / 146, 32) + 5;
    }
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

// With an alarm icon drawn, this one moves to its left with its right edge 2 pixels before it: an
// alarm left of 363 gives 329 to 361. A null alarmDrawn puts it in the corner itself.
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

void PreviewVideo::uploadPictures()
{
    devBase *dev = liveDev();
    if (!m_hPreview || !dev)
        return;
    QList<QByteArray> pngs;
    for (const char *name : kCommonPictures) {
        // A picture that cannot be read still adds an empty entry, which keeps the later ones at
        // their index.
        QFile f(ResFun::GetPngResUrlByName(QLatin1String(name), true));
        pngs << (f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray());
    }
    // Through the device object, which takes pictures only for a session it still runs.
    const QList<int> ids = dev->uploadPictureFromMemory(m_hPreview, pngs);
    // One id is stored for each picture, 0 where the device returned none, so m_picIds lines up
    // with alarmPictureIndex.
    for (int i = 0; i < pngs.size(); ++i)
        m_picIds << ids.value(i, 0);
}

void PreviewVideo::releasePictures()
{
    if (devBase *dev = m_hPreview ? liveDev() : nullptr) {
        for (int id : qAsConst(m_picIds))
            if (id > 0)
                dev->deletePicture(m_hPreview, id);
    }
    // The ids belong to the session, so they are forgotten even when there is no device left to
    // delete them from. An empty list also lets setShowOrHideLogo upload again.
    m_picIds.clear();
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
    // Each further alarm restarts the full display time.
    m_pAlarmIconTimer->start(kAlarmIconMs);
    m_bAlarmIconExpired = false;
    if (index < m_picIds.size() && m_picIds.at(index) > 0)
        m_pAlarmPic = m_picIds.at(index);
    publishOverlay();
}

void PreviewVideo::setShowOrHideLogo(bool hide)
{
    m_bHideLogo = hide;
    if (m_pChannel && m_pDevice && m_pDevice->paramWrap() && m_picIds.isEmpty())
        uploadPictures();
    publishOverlay();
}

void PreviewVideo::deleteRecordLogo()
{
    releasePictures();
    m_bHideLogo = true;
    publishOverlay();
}
