/*
 * Draws decoded pictures into a registered view, either as converted RGB with text over it or
 * through fish-eye correction. CSafariRender picks one of the two views when it is built and
 * forwards pictures and fish-eye requests to it. A picture passes through the view's Update, which
 * locks the slot, checks that the target is still there and draws between BeginFrame and EndFrame.
 * The slot's mutex is taken before the mutexes used while drawing, and new code must keep that
 * order.
 */
#include "SafariRender.h"

#include "AppleRender.h"
#include "BvPlay/FishEye/FishCorrect.h"

#include <libyuv.h>

#include <algorithm>
#include <cstring>

namespace {
// One draw at a time over all plain views, as the views share the drawing machinery.
std::mutex s_renderMutex;
}  // namespace

AppleRenderImplView::AppleRenderImplView(std::shared_ptr<RenderTargetSlot> parent, CBaseRender* render)
    : m_parent(std::move(parent)), m_pBaseRender(render)
{
}

bool AppleRenderImplView::Init_(int width, int height, int yStride)
{
    if (width <= 0 || height <= 0 || yStride < width)
        return false;
    // Buffers are kept while the size stays the same. A picture with padded rows also needs the
    // scratch buffer, so it goes on to the allocation while that is still empty.
    if (width == m_nPicWidth && height == m_nPicHeight &&
        (yStride == width || !m_pPixelsTemp.empty()))
        return true;
    const size_t area = size_t(width) * size_t(height);
    if (area > size_t(16384) * 16384)
        return false;
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_nPicWidth = width;
    m_nPicHeight = height;
    m_pPixels.assign(area * 4, 0);
    // Packed I420 takes one and a half bytes a pixel, so two are enough: 1920 x 1080 uses 3110400
    // of 4147200 bytes.
    if (yStride != width)
        m_pPixelsTemp.assign(area * 2, 0);
    return true;
}

int AppleRenderImplView::Update(const __BV_DEC_FRAME_S__& pic)
{
    // Chroma rows hold half as many samples as luma rows, so a 1920 wide picture needs a uvStride
    // of at least 960.
    if (!pic.yPlane || !pic.uPlane || !pic.vPlane || pic.uvStride < pic.width / 2)
        return -1;
    if (!Init_(pic.width, pic.height, pic.yStride))
        return -1;
    const int w = pic.width, h = pic.height;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        // The chroma planes exchanged: libyuv's RGB24 is B, G, R in memory, this gives R, G, B.
        if (pic.yStride == w) {
            libyuv::I420ToRGB24(pic.yPlane, pic.yStride, pic.vPlane, pic.uvStride, pic.uPlane, pic.uvStride,
                                m_pPixels.data(), w * 3, w, h);
        } else {
            if (m_pPixelsTemp.size() < size_t(w) * h * 2)
                return -1;
            // Padded rows are packed into one block, Y then U then V, before conversion.
            uint8_t* y = m_pPixelsTemp.data();
            uint8_t* u = y + size_t(w) * h;
            uint8_t* v = u + size_t(w / 2) * (h / 2);
            for (int r = 0; r < h; ++r)
                std::memcpy(y + size_t(r) * w, pic.yPlane + size_t(r) * pic.yStride, size_t(w));
            if (h >= 2)
                for (int r = 0; r < h / 2; ++r) {
                    std::memcpy(u + size_t(r) * (w / 2), pic.uPlane + size_t(r) * pic.uvStride, size_t(w / 2));
                    std::memcpy(v + size_t(r) * (w / 2), pic.vPlane + size_t(r) * pic.uvStride, size_t(w / 2));
                }
            libyuv::I420ToRGB24(y, w, v, w / 2, u, w / 2, m_pPixels.data(), w * 3, w, h);
        }
    }
    // The native view redraws on the main thread later; this one draws into the view's back
    // buffer now, which the view's delivery then shows on the GUI thread.
    std::lock_guard<std::mutex> slotLock(m_parent->mutex);
    // The conversion is already done here, so pixels() returns the new picture even when the view
    // has gone and this gives -1.
    if (!m_parent->target)
        return -1;
    return DrawPicture(m_parent->target);
}

int AppleRenderImplView::DrawPicture(CRenderTarget* target)
{
    std::lock_guard<std::mutex> renderLock(s_renderMutex);
    int vw = 0, vh = 0;
    target->ViewSize(&vw, &vh);
    // A view without an area, such as a collapsed one, counts as success with nothing drawn.
    if (vw <= 0 || vh <= 0)
        return 0;
    RECT pic, blt;
    m_pBaseRender->GetPicRectAndBltRect(pic, blt, RECT {0, 0, vw, vh});
    // A black background: the picture comes as one RGB quad over it.
    static uint8_t black[4] = {0, 0, 0, 0}, grey[2] = {128, 128};
    // Luma 0 with both chroma samples at the neutral 128 is black; two by two pixels are the
    // smallest picture with whole chroma samples, and it is stretched over the view.
    __BV_DEC_FRAME_S__ background = {};
    background.yPlane = black;
    background.uPlane = grey;
    background.vPlane = grey + 1;
    background.width = 2;
    background.height = 2;
    background.yStride = 2;
    background.uvStride = 1;
    target->SetPictureIdentity(0);
    if (target->BeginFrame(background, RECT {0, 0, 2, 2}, RECT {0, 0, vw, vh}) != 0)
        return -1;
    const int w = m_nPicWidth, h = m_nPicHeight;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_rgba.resize(size_t(w) * h * 4);
        const uint8_t* s = m_pPixels.data();
        uint8_t* d = m_rgba.data();
        for (size_t i = 0, n = size_t(w) * h; i < n; ++i, s += 3, d += 4) {
            d[0] = s[0];
            d[1] = s[1];
            d[2] = s[2];
            d[3] = 255;
        }
    }
    // The quad spans (left, top) to (width − left, height − top): centred as the rectangle is.
    const bv_rect quad {float(blt.left) / vw, float(blt.top) / vh, float(vw - blt.left) / vw,
                        float(vh - blt.top) / vh};
    // Only the visible part of the picture (the view area) fills the quad.
    const int pl = std::clamp(int(pic.left), 0, w), pt = std::clamp(int(pic.top), 0, h);
    const int pr = std::clamp(int(pic.right), pl, w), pb = std::clamp(int(pic.bottom), pt, h);
    // The start moves to the first visible pixel while the stride stays that of the whole picture.
    // With w 1920, pl 480 and pt 270 the offset is (270 * 1920 + 480) * 4 = 2075520 bytes. An area
    // outside the picture clamps to nothing and leaves the background.
    if (pr > pl && pb > pt)
        target->DrawImage(m_rgba.data() + (size_t(pt) * w + pl) * 4, pr - pl, pb - pt, w * 4, quad, 1.f);
    // Runs with the slot's mutex and s_renderMutex held, so the function must not unregister this
    // view or start another plain draw. Offsets are held at 0 because a negative one would turn
    // into a huge unsigned number. The text comes afterwards and so lies on top.
    m_pBaseRender->CallDrawFun(target, unsigned(vw), unsigned(vh), unsigned(std::max(0, int(blt.left))),
                               unsigned(std::max(0, int(blt.top))));
    __osd_info_t entries[CBaseRender::kOsdCount];
    bool used[CBaseRender::kOsdCount] = {};
    m_pBaseRender->GetAllOsdstring(entries, used);
    for (int i = 0; i < CBaseRender::kOsdCount; ++i)
        if (used[i])
            target->DrawOsdText(entries[i]);
    return target->EndFrame();
}

std::vector<uint8_t> AppleRenderImplView::pixels()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    // The buffer has four bytes a pixel but the conversion fills three, so only that part is
    // copied; before the first picture the result is empty.
    return std::vector<uint8_t>(m_pPixels.begin(), m_pPixels.begin() + size_t(m_nPicWidth) * m_nPicHeight * 3);
}

FishEyeAppleRenderImplView::FishEyeAppleRenderImplView(std::shared_ptr<RenderTargetSlot> parent)
    : m_parent(std::move(parent))
{
}

FishEyeAppleRenderImplView::~FishEyeAppleRenderImplView()
{
    fishEyeRealese(&m_pFishEyeHandle);
}

int FishEyeAppleRenderImplView::Update(const __BV_DEC_FRAME_S__& pic)
{
    if (pic.width <= 0 || pic.height <= 0 || !pic.yPlane || !pic.uPlane || !pic.vPlane)
        return -1;
    std::lock_guard<std::mutex> slotLock(m_parent->mutex);
    CRenderTarget* target = m_parent->target;
    if (!target)
        return -1;
    int vw = 0, vh = 0;
    target->ViewSize(&vw, &vh);
    if (vw <= 0 || vh <= 0)
        return 0;
    // Held through the whole draw, so a mode change or control request waits until the correction
    // has finished with the handle.
    std::lock_guard<std::mutex> lock(m_mutex);
    // The combination asked for since the last picture is switched to now.
    if (m_pFishEyeHandle && m_curFishEyeType != m_preFishEyeType) {
        // Only the latest request counts: 3 and then 7 between two pictures switches once, to 7.
        m_preFishEyeType = m_curFishEyeType;
        fishEyeSetMode(m_pFishEyeHandle, m_curFishEyeType);
    }
    if (m_pFishEyeHandle)
        return CAppleRender::DrawFishCanvas(m_pFishEyeHandle, target, pic, vw, vh, m_canvas);
    // Before the first combination: the whole picture over the whole view.
    target->SetPictureIdentity(0);
    // The whole picture is stretched to the view here, without regard to the proportion mode or
    // view area.
    if (target->BeginFrame(pic, RECT {0, 0, pic.width, pic.height}, RECT {0, 0, vw, vh}) != 0)
        return -1;
    return target->EndFrame();
}

int FishEyeAppleRenderImplView::FishSetMode(int type)
{
    if (type < 0 || type > 41)
        return -1;  // only the 41 combinations and 41 (none) have records
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_pFishEyeHandle) {
        m_pFishEyeHandle = fishEyeCreate();
        const bvFISH_INTRIC_PARA_S lens {1.f, 1.f, 1.f, 0.f, 0};
        // The handle starts with the old combination, 41 on the first call, and the new type is
        // stored only afterwards. The next Update sees the two fields differ and makes the switch.
        fishEyeInit(m_pFishEyeHandle, &lens, m_curFishEyeType);
    }
    m_curFishEyeType = type;
    return 0;
}

int FishEyeAppleRenderImplView::FishControl(void* request)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_pFishEyeHandle || !request)
        return -1;
    // The pointer is cast unchecked, so callers must pass a _FISH_CONTROL_REQ_S_. The result is 1
    // or 0 from the correction, and -1 when no combination has been set yet.
    return fishEyeUIControl(m_pFishEyeHandle, *static_cast<_FISH_CONTROL_REQ_S_*>(request)) ? 1 : 0;
}

void* FishEyeAppleRenderImplView::fishHandle()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The view still owns the handle and releases it in its destructor; the lock no longer covers
    // it once this returns.
    return m_pFishEyeHandle;
}

CSafariRender::CSafariRender(void* window, std::shared_ptr<RenderTargetSlot> slot, bool fishEyeView,
                             BvRenderCaptureCallback capture, void* captureUser)
    : CBaseRender(window, fishEyeView, capture, captureUser)
{
    // Without a slot there is no view, and Update and the fish-eye calls then return -1.
    if (!slot)
        return;
    if (fishEyeView)
        m_view = std::make_unique<FishEyeAppleRenderImplView>(std::move(slot));
    else
        m_view = std::make_unique<AppleRenderImplView>(std::move(slot), this);
}

CSafariRender::~CSafariRender() = default;

int CSafariRender::Update(__BV_PICTURE_S__* picture, bool&, std::vector<_CAPTURE_PICTURE_INFO_*>*)
{
    if (!m_view || !picture)
        return -1;
    // Stored before drawing, so the draw function already sees the new size; a picture without
    // dimensions leaves the last size in place.
    if (picture->dec.width > 0 && picture->dec.height > 0) {
        m_picWidth = picture->dec.width;
        m_picHeight = picture->dec.height;
    }
    return m_view->Update(picture->dec);
}

int CSafariRender::FishSetMode(int type)
{
    // The plain view refuses this with -1 too, so the result does not tell a missing view from a
    // plain one.
    return m_view ? m_view->FishSetMode(type) : -1;
}

int CSafariRender::FishControl(void* request)
{
    return m_view ? m_view->FishControl(request) : -1;
}
