#include "BaseRender.h"

#include <algorithm>
#include <iterator>

#include "bv_png.h"

#include <cstdlib>
#include <cstring>
#include <new>

CBaseRender::CBaseRender(void* window, bool fishEyeView, BvRenderCaptureCallback capture, void* captureUser)
    : m_window(window), m_fishEyeView(fishEyeView), m_capture(capture), m_captureUser(captureUser)
{
}

void CBaseRender::CopyStateFrom(const CBaseRender& o)
{
    m_picWidth = o.m_picWidth;
    m_picHeight = o.m_picHeight;
    std::copy(std::begin(o.m_osdUsed), std::end(o.m_osdUsed), std::begin(m_osdUsed));
    std::copy(std::begin(o.m_osd), std::end(o.m_osd), std::begin(m_osd));
    m_drawFun = o.m_drawFun;
    m_drawUser = o.m_drawUser;
    m_viewAreaActive = o.m_viewAreaActive;
    m_viewAreaCounter = o.m_viewAreaCounter;
    std::copy(std::begin(o.m_viewArea), std::end(o.m_viewArea), std::begin(m_viewArea));
    m_proportion = o.m_proportion;
    m_beforeRender = o.m_beforeRender;
    m_beforeRenderUser = o.m_beforeRenderUser;
    m_wrapperDraw = o.m_wrapperDraw;
    m_wrapperDrawUser = o.m_wrapperDrawUser;
    m_zoom = o.m_zoom;
    m_renderEffect = o.m_renderEffect;
}

CBaseRender::~CBaseRender()
{
    for (int id = 0; id < kPictureCount; ++id) {
        PictureEntry& e = m_pictures[id];
        delete[] e.png;
        std::free(e.decoded);
        e = PictureEntry {};
    }
}

int CBaseRender::Update(__BV_PICTURE_S__*, bool&, std::vector<_CAPTURE_PICTURE_INFO_*>*) { return -1; }
int CBaseRender::FishSetMode(int) { return -1; }
int CBaseRender::FishControl(void*) { return -1; }
int CBaseRender::SetColor(const bv_color*) { return -1; }
int CBaseRender::DrawLine(const bv_rect*, int) { return -1; }
int CBaseRender::DrawRect(const bv_rect*, int) { return -1; }
int CBaseRender::DrawSolidRect(const bv_rect*, int, float) { return -1; }
int CBaseRender::DrawHollowCircle(const bv_rect*, int) { return -1; }
int CBaseRender::DrawText(const char*, const bv_rect*) { return -1; }
int CBaseRender::DrawPicture(int, const bv_rect*, float) { return -1; }

int CBaseRender::SetOsdString(int index, const __osd_info_t& info)
{
    if (index < 0 || index >= kOsdCount)
        return -1;
    m_osd[index] = info;
    // The texts are NUL-terminated wherever the caller's copy was not.
    m_osd[index].fontName[sizeof m_osd[index].fontName - 1] = '\0';
    m_osd[index].text[sizeof m_osd[index].text - 1] = '\0';
    m_osdUsed[index] = true;
    return 0;
}

int CBaseRender::RemoveOsdstring(int index)
{
    if (index < 0 || index >= kOsdCount)
        return -1;
    m_osdUsed[index] = false;
    return 0;
}

int CBaseRender::GetAllOsdstring(__osd_info_t* entries, bool* used) const
{
    if (entries)
        std::memcpy(entries, m_osd, sizeof m_osd);
    if (used)
        std::memcpy(used, m_osdUsed, sizeof m_osdUsed);
    return 0;
}

bool CBaseRender::NeedOSDOrCallback() const
{
    if (m_drawFun || m_wrapperDraw)
        return true;
    for (bool u : m_osdUsed)
        if (u)
            return true;
    return false;
}

int CBaseRender::RegisterDrawFun(BvPlayDrawFun fn, void* user, void* window)
{
    if (window && window != m_window)
        return -1;
    m_drawFun = fn;
    m_drawUser = user;
    return 0;
}

int CBaseRender::AdjustViewArea(int left, int right, int top, int bottom)
{
    m_viewArea[0] = left;
    m_viewArea[1] = top;
    m_viewArea[2] = right;
    m_viewArea[3] = bottom;
    m_viewAreaActive = (right - left) != m_picWidth || (bottom - top) != m_picHeight;
    ++m_viewAreaCounter;
    return 0;
}

int CBaseRender::RenderActualProportion(int mode)
{
    m_proportion = mode;
    return 0;
}

int CBaseRender::RegisterBeforeRenderCallback(BvPlayBeforeRenderCallback cb, void* user)
{
    m_beforeRender = cb;
    m_beforeRenderUser = user;
    return 0;
}

int CBaseRender::RegisterSdkwrapperDrawCallback(BvPlayWrapperDrawCallback cb, void* user)
{
    m_wrapperDraw = cb;
    m_wrapperDrawUser = user;
    return 0;
}

int CBaseRender::SetZoomCallback(const BvPlayZoomCallbackParam* param)
{
    if (param)
        m_zoom = *param;
    return 0;
}

void CBaseRender::GetPicRectAndBltRect(RECT& pic, RECT& blt, const RECT& window) const
{
    const int W = m_picWidth, H = m_picHeight;
    pic = RECT {0, 0, W, H};
    if (m_viewAreaActive) {
        const int left = m_viewArea[0], top = m_viewArea[1], right = m_viewArea[2], bottom = m_viewArea[3];
        if (left > 0 && left < W)
            pic.left = left;
        if (right > pic.left && right < W)
            pic.right = right;
        if (top > 0 && top < H)
            pic.top = top;
        if (bottom > pic.top && bottom < H)
            pic.bottom = bottom;
    }
    const long long c = pic.right - pic.left, d = pic.bottom - pic.top;
    blt = window;
    const long long ww = window.right - window.left, wh = window.bottom - window.top;
    auto centreV = [&](long long h2) {
        const int off = static_cast<int>((wh - h2) / 2);
        blt.top = window.top + off;
        blt.bottom = window.bottom - off;
    };
    auto centreH = [&](long long w2) {
        const int off = static_cast<int>((ww - w2) / 2);
        blt.left = window.left + off;
        blt.right = window.right - off;
    };
    switch (m_proportion) {
    case 3:
        if (wh * 16 > ww * 9) centreV(ww * 9 / 16); else centreH(wh * 16 / 9);
        break;
    case 2:
        if (wh * 4 > ww * 3) centreV(ww * 3 / 4); else centreH(wh * 4 / 3);
        break;
    case 1:
        if (c <= 0 || d <= 0)
            break;
        if (c * wh > d * ww) centreV(d * ww / c); else centreH(c * wh / d);
        break;
    default:
        break;
    }
}

int CBaseRender::UploadPictureFromMemory(const char* png, int length)
{
    if (!png || length <= 0)
        return -1;
    for (int id = 1; id < kPictureCount; ++id) {
        PictureEntry& e = m_pictures[id];
        if (e.png)
            continue;
        e.png = new (std::nothrow) char[static_cast<size_t>(length)];
        if (!e.png)
            return -1;
        std::memcpy(e.png, png, static_cast<size_t>(length));
        e.length = length;
        e.decoded = bv_png::read_from_memory(e.png, length, sizeof(__BV_DEC_FRAME_S__));
        return id;
    }
    return -1;
}

int CBaseRender::DeletePicture(int id)
{
    if (id < 1 || id >= kPictureCount)
        return 0;
    PictureEntry& e = m_pictures[id];
    delete[] e.png;
    std::free(e.decoded);
    e = PictureEntry {};
    return 0;
}
