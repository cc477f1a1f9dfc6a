// The stream a live window asks for: the edition's model rule, the battery rule, the budget of
// main streams in the process and the mobile-stream fallback. A window holds at most one main
// place and gives back exactly the place it holds, so the count never goes negative.
#include "videowindow/PreviewVideo.h"

#include "comm/BvDevParamWrap.h"
#include "devices/DeviceIteminfo.h"
#include "model/bvNodeEnv.h"
#include "settings/EditionFlags.h"

bool PreviewVideo::takeMainPlace(bool unrefused)
{
    if (m_bHoldsMainPlace)
        return true;
    // No GPU decoding here, so a device's own main-stream limit never raises the budget.
    if (!unrefused && s_mainStreamNum >= kMainStreamBudget)
        return false;
    ++s_mainStreamNum;
    m_bHoldsMainPlace = true;
    return true;
}

void PreviewVideo::giveMainPlace()
{
    if (!m_bHoldsMainPlace)
        return;
    m_bHoldsMainPlace = false;
    --s_mainStreamNum;
}

int PreviewVideo::chooseStream(int wanted, bool atStart)
{
    BvDevParamWrap *wrap = m_pDevice ? m_pDevice->paramWrap() : nullptr;
    const bool battery = wrap && wrap->isBatterypowered(quint64(m_nChannel));
    int type = wanted;
    const auto editionRule = [&] {
        if (!wrap || !bvNodeEnv::editionFlag(EditionFlag::kTarvo))
            return;
        const QString model = wrap->m_DeviceNameType;
        if (model == QLatin1String("P735T4") || model == QLatin1String("W9163"))
            type = 0;
        else if (m_pDevice->m_nLoginStatus == 14)
            type = 1;
    };
    if (atStart)
        editionRule();
    if (battery)
        type = 0;
    if (!atStart)
        editionRule();

    switch (type) {
    case 0:
        // A battery channel always gets its main stream, but still counts.
        if (!takeMainPlace(battery)) {
            toast(284);
            type = 1;
        }
        break;
    case 2:
        if (!wrap || !wrap->isSupportMobileStream(quint64(m_nChannel)))
            type = 1;
        break;
    default:
        break;
    }
    if (type != 0)
        giveMainPlace();
    return type;
}
