#include "VideoRenderWrapper.h"

#include "BvPlay/Video/AppleRender.h"
#include "BvPlay/Video/RenderTarget.h"
#include "BvPlay/Video/SafariRender.h"
#include "BvPlay/PlayLibState.h"
#include "SysMMTimerMngr.h"

#include <libyuv.h>

#include <cstring>
#include <unordered_map>

VideoRenderWrapper::VideoRenderWrapper() = default;
VideoRenderWrapper::~VideoRenderWrapper() = default;

int VideoRenderWrapper::SetPlayWnd(void* view)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!view) {
        m_window = nullptr;  // the old renderer stays
        return 0;
    }
    auto slot = BvPlayLookupRenderView(view);
    if (!slot)
        return -1;  // not a view the application registered: never dereferenced
    m_window = view;
    m_slot = slot;
    // Type 4 draws through the render view itself; the other types through the second
    // renderer's views, the fish-eye one while a combination is applied.
    if (bvplay::g_appType != 4)
        m_render = std::make_unique<CSafariRender>(view, std::move(slot), m_appliedFishMode != 41, nullptr, nullptr);
    else
        m_render = std::make_unique<CAppleRender>(view, std::move(slot), false, nullptr, nullptr);
    m_lastDrawSmall = false;
    return 0;
}

void VideoRenderWrapper::SetMessageCallback(BvPlayMessageCallback cb, void* user)
{
    m_message = cb;
    m_messageUser = user;
}

void VideoRenderWrapper::SetCallbacks(const ManyCallbacksParam& block)
{
    m_callbacks = block;
}

void VideoRenderWrapper::SetPictureCallback(BvPlayPictureCallback cb, void* user)
{
    m_pictureCallback = cb;
    m_pictureUser = user;
    m_lastDrawSmall = false;
}

size_t VideoRenderWrapper::BuildBmp(const __BV_PICTURE_S__* picture, std::vector<uint8_t>& out)
{
    const __BV_DEC_FRAME_S__& d = picture->dec;
    if (d.width <= 0 || d.height <= 0 || !d.yPlane || !d.uPlane || !d.vPlane)
        return 0;
    const size_t w = static_cast<size_t>(d.width), h = static_cast<size_t>(d.height);
    // Rows of a BMP are padded to whole 32-bit words; readers rely on it.
    const size_t row = (w * 3 + 3) & ~size_t(3);
    const size_t image = row * h;
    const size_t total = 54 + image;
    if (out.size() < total)
        out.resize(total);
    uint8_t* p = out.data();
    std::memset(p, 0, 54);
    auto put16 = [&](size_t at, uint32_t v) { p[at] = v & 0xFF; p[at + 1] = (v >> 8) & 0xFF; };
    auto put32 = [&](size_t at, uint32_t v) { put16(at, v & 0xFFFF); put16(at + 2, v >> 16); };
    p[0] = 'B';
    p[1] = 'M';
    put32(2, static_cast<uint32_t>(total));
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<uint32_t>(w));
    put32(22, static_cast<uint32_t>(-static_cast<int32_t>(h)));  // rows top-down
    put16(26, 1);
    put16(28, 24);
    put32(34, static_cast<uint32_t>(image));
    // RGB24 in libyuv's naming is B, G, R in memory: the BMP pixel order.
    if (libyuv::I420ToRGB24(d.yPlane, d.yStride, d.uPlane, d.uvStride, d.vPlane, d.uvStride, p + 54,
                            static_cast<int>(row), d.width, d.height) != 0)
        return 0;
    return total;
}

namespace {
std::mutex s_keptMutex;
std::unordered_map<long long, std::shared_ptr<std::vector<uint8_t>>> s_kept;
long long s_nextKey = 0;
}  // namespace

long long VideoRenderWrapper::KeepPicture(const BvPlayPictureRecord* picture)
{
    // `keepable` is only ever set by Draw, to its own buffer, for the callback's duration.
    if (!picture || !picture->keepable || !picture->bmp)
        return 0;
    const Bmp& bmp = *static_cast<const Bmp*>(picture->keepable);
    if (!bmp || bmp->data() != picture->bmp)
        return 0;
    std::lock_guard<std::mutex> lock(s_keptMutex);
    const long long key = ++s_nextKey;
    s_kept.emplace(key, bmp);
    return key;
}

void VideoRenderWrapper::ReleasePicture(long long key)
{
    // Given back under the lock that NextBmp counts the holders under: the receiver's last read
    // of the bytes comes before the library's next write into them.
    std::lock_guard<std::mutex> lock(s_keptMutex);
    s_kept.erase(key);
}

void VideoRenderWrapper::NextBmp()
{
    std::lock_guard<std::mutex> lock(s_keptMutex);
    if (m_bmp && m_bmp.use_count() == 1)
        return;
    // The current one is kept: it waits among the others (none of which is the current one, so
    // a single reference means nobody keeps it).
    if (m_bmp && m_bmpPool.size() < kBmpPool)
        m_bmpPool.push_back(std::move(m_bmp));
    m_bmp.reset();
    for (auto it = m_bmpPool.begin(); it != m_bmpPool.end(); ++it)
        if (it->use_count() == 1) {
            m_bmp = std::move(*it);
            m_bmpPool.erase(it);
            return;
        }
    m_bmp = std::make_shared<std::vector<uint8_t>>();
}

bool VideoRenderWrapper::DrawIsCheap(bool mayDefer)
{
    // A limited callback's pictures are drawn by the thread that has them: handing one out costs
    // less than the wake-up of a pool thread would, and the picture is still in this one's caches.
    if (m_pictureCallback)
        return m_pictureLimit.limited();
    if (!mayDefer)
        return false;
    const unsigned long long now = CSysMMTimerMngr::NowMs();
    const unsigned long long last = m_lastUpdateMs.load();
    return now >= last && now - last < kDisplayRefreshMs;
}

bool VideoRenderWrapper::FeedsOnlyLimitedCallback()
{
    return m_pictureCallback && !m_callbacks.beforeDisplay && m_pictureLimit.limited();
}

int64_t VideoRenderWrapper::RedrawAfterMs()
{
    // Waiting only for the limit to open would hand out the old picture just before the stream's
    // next one, which the limit then drops: a stale picture and a timer's and a pool thread's
    // wake-up every interval.
    return FeedsOnlyLimitedCallback() ? kRefreshMs + m_pictureLimit.dropsForMs() : 0;
}

int VideoRenderWrapper::Draw(__BV_PICTURE_S__* picture, std::vector<_CAPTURE_PICTURE_INFO_*>* captures,
                             bool mayDefer, unsigned long long* dueMs)
{
    if (!picture)
        return 0;
    if (m_callbacks.beforeDisplay) {
        const int rc = m_callbacks.beforeDisplay(picture, m_callbacks.user, captures);
        if (rc == 0)
            return 0;
        if (rc != 1)
            return -2;
    }
    if (m_pictureCallback) {
        // A paced callback: early pictures are dropped before any conversion.
        if (m_pictureLimit.dropNow())
            return 0;
        BvPlayPictureRecord rec {};
        const __BV_PICTURE_S__* shown = m_pictureLimit.scaled(picture);
        NextBmp();
        const size_t n = shown ? BuildBmp(shown, *m_bmp) : 0;
        if (n > 0) {
            rec.bmp = m_bmp->data();
            rec.length = static_cast<int32_t>(n);
            rec.time = picture->head.time;
            rec.keepable = &m_bmp;
        }
        m_pictureCallback(&rec, m_pictureUser);
        m_pictureLimit.handedOut();
        return 0;
    }
    const bool fishEye = (picture->head.extra & BV_FRAME_EXTRA_FISHEYE) != 0;
    if (fishEye != m_lastFishEye) {
        m_lastFishEye = fishEye;
        if (m_message)
            m_message(fishEye ? 34 : 35, m_messageUser);
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_render || !m_window) {
        m_lastDrawSmall = false;
        return 0;
    }
    if (!fishEye || m_requestedFishMode == 41) {
        if (m_appliedFishMode != 41)
            applyFishMode(41);
    } else if (m_appliedFishMode != m_requestedFishMode) {
        applyFishMode(m_requestedFishMode);
    }
    // Scaling and converting is most of a picture's cost after decoding; a picture that the
    // next one replaces before a screen could show it is not worth it.
    const unsigned long long now = CSysMMTimerMngr::NowMs();
    const unsigned long long last = m_lastUpdateMs.load();
    if (mayDefer && now >= last && now - last < kDisplayRefreshMs) {
        if (dueMs)
            *dueMs = last + kDisplayRefreshMs;
        return kDrawLater;
    }
    m_lastUpdateMs = now;
    bool handled = false;
    m_render->Update(picture, handled, captures);
    m_lastDrawSmall = m_render->LastDrawSmall() && !m_callbacks.beforeDisplay;
    return 0;
}

bool VideoRenderWrapper::ReductionSize(const __BV_FRAME_S__& frame, int& bw, int& bh)
{
    if ((frame.extra & BV_FRAME_EXTRA_FISHEYE) != 0)
        return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    return !m_callbacks.beforeDisplay && !m_pictureCallback && m_render && m_window &&
           m_render->ReductionSize(frame.video.width, frame.video.height, bw, bh);
}

int VideoRenderWrapper::GetPlayPicSize(int* w, int* h)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_render) {
        if (w)
            *w = m_render->pictureWidth();
        if (h)
            *h = m_render->pictureHeight();
    }
    return 0;
}

#define BV_WITH_RENDER(expr)                          \
    do {                                              \
        std::lock_guard<std::mutex> lock(m_mutex);    \
        if (m_render)                                 \
            expr;                                     \
    } while (0)

int VideoRenderWrapper::SetOsdString(int index, const __osd_info_t& info)
{
    BV_WITH_RENDER(m_render->SetOsdString(index, info));
    return 0;
}

int VideoRenderWrapper::RemoveOsdstring(int index)
{
    BV_WITH_RENDER(m_render->RemoveOsdstring(index));
    return 0;
}

int VideoRenderWrapper::GetAllOsdstring(__osd_info_t* entries, bool* used)
{
    BV_WITH_RENDER(m_render->GetAllOsdstring(entries, used));
    return 0;
}

int VideoRenderWrapper::RegisterDrawFun(BvPlayDrawFun fn, void* user, void* window)
{
    BV_WITH_RENDER(m_render->RegisterDrawFun(fn, user, window));
    return 0;
}

int VideoRenderWrapper::AdjustViewArea(int l, int r, int t, int b)
{
    BV_WITH_RENDER(m_render->AdjustViewArea(l, r, t, b));
    return 0;
}

int VideoRenderWrapper::RenderActualProportion(int mode)
{
    BV_WITH_RENDER(m_render->RenderActualProportion(mode));
    return 0;
}

int VideoRenderWrapper::RegisterBeforeRenderCallback(BvPlayBeforeRenderCallback cb, void* user)
{
    BV_WITH_RENDER(m_render->RegisterBeforeRenderCallback(cb, user));
    return 0;
}

int VideoRenderWrapper::RegisterSdkwrapperDrawCallback(BvPlayWrapperDrawCallback cb, void* user)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_render)
        return -1;
    return m_render->RegisterSdkwrapperDrawCallback(cb, user);
}

int VideoRenderWrapper::SetZoomCallback(const BvPlayZoomCallbackParam* p)
{
    BV_WITH_RENDER(m_render->SetZoomCallback(p));
    return 0;
}

void VideoRenderWrapper::applyFishMode(int mode)
{
    // The second renderer's views are made for one side of 41: crossing it makes the other
    // variant, which takes over what the interface set on the old one.
    auto* safari = dynamic_cast<CSafariRender*>(m_render.get());
    if (safari && safari->fishEyeView() != (mode != 41) && m_slot) {
        auto next = std::make_unique<CSafariRender>(m_window, m_slot, mode != 41, nullptr, nullptr);
        next->TakeStateOf(*safari);
        m_render = std::move(next);
    }
    m_appliedFishMode = mode;
    m_render->FishSetMode(mode);
}

int VideoRenderWrapper::FishSetMode(int mode)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_requestedFishMode = mode;
    if (m_render && m_appliedFishMode != 41)
        applyFishMode(mode);
    return 0;
}

int VideoRenderWrapper::FishControl(void* request)
{
    BV_WITH_RENDER(if (m_appliedFishMode != 41) m_render->FishControl(request));
    return 0;
}

#undef BV_WITH_RENDER
