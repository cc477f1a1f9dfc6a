#include "AppleRender.h"
#include "PngExifThumbnail.h"

#include "BvPlay/FishEye/FishCorrect.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QSaveFile>
#include <QString>

#include <libyuv.h>

#include <algorithm>
#include <cstring>
#include <string>

CAppleRender::CAppleRender(void* window, std::shared_ptr<RenderTargetSlot> slot, bool fishEyeView,
                           BvRenderCaptureCallback capture, void* captureUser)
    : CBaseRender(window, fishEyeView, capture, captureUser), m_slot(std::move(slot))
{
}

CAppleRender::~CAppleRender()
{
    fishEyeRealese(&m_fish);
}

CRenderTarget* CAppleRender::frameTarget() const
{
    if (m_frameTarget && std::this_thread::get_id() == m_drawThread)
        return m_frameTarget;
    return nullptr;
}

int CAppleRender::Update(__BV_PICTURE_S__* picture, bool&, std::vector<_CAPTURE_PICTURE_INFO_*>*)
{
    m_lastDrawSmall = false;
    if (!m_slot || !picture)
        return -1;
    std::lock_guard<std::mutex> lock(m_slot->mutex);
    CRenderTarget* target = m_slot->target;
    if (!target)
        return -1;  // the view was unregistered
    const __BV_DEC_FRAME_S__& dec = picture->dec;
    if (dec.width <= 0 || dec.height <= 0 || !dec.yPlane || !dec.uPlane || !dec.vPlane)
        return -1;
    m_picWidth = dec.width;
    m_picHeight = dec.height;
    int vw = 0, vh = 0;
    target->ViewSize(&vw, &vh);
    if (vw <= 0 || vh <= 0)
        return 0;  // nothing to draw into yet
    RECT pic, blt;
    GetPicRectAndBltRect(pic, blt, RECT {0, 0, vw, vh});
    // The 40 ms refresh draws the same picture again; its identity lets the view
    // skip scaling and converting it once more.
    {
        std::lock_guard<std::mutex> fishLock(m_fishMutex);
        if (m_fish && m_fishMode != 41)
            return drawFishEye(target, dec, vw, vh);
    }
    const uint64_t identity = (reinterpret_cast<uintptr_t>(picture) * 0x9E3779B97F4A7C15ull) ^
                              (static_cast<uint64_t>(picture->head.frameNo) << 32) ^ picture->head.timestamp ^
                              (picture->head.time * 31);
    m_lastDrawSmall = int64_t(dec.width) * dec.height <= kSmallDrawPixels && int64_t(vw) * vh <= kSmallDrawPixels;
    target->SetPictureIdentity(identity | 1);
    target->SetPictureReduction(picture->reduction);
    const int begun = target->BeginFrame(dec, pic, blt);
    target->SetPictureReduction(nullptr);
    if (begun != 0)
        return -1;
    // The text table is kept for the play interface but, as on the native view, not drawn:
    // the adapter draws what it wants over the picture through the wrapper callback.
    if (m_wrapperDraw) {
        m_frameTarget = target;
        m_drawThread = std::this_thread::get_id();
        m_wrapperDraw(nullptr, m_wrapperDrawUser);
        m_frameTarget = nullptr;
    }
    return target->EndFrame();
}

bool CAppleRender::ReductionSize(int width, int height, int& bw, int& bh)
{
    if (!m_slot || width <= 0 || height <= 0 || m_viewAreaActive)
        return false;
    {
        std::lock_guard<std::mutex> fishLock(m_fishMutex);
        if (m_fish && m_fishMode != 41)
            return false;
    }
    int vw = 0, vh = 0;
    {
        std::lock_guard<std::mutex> lock(m_slot->mutex);
        if (!m_slot->target)
            return false;
        m_slot->target->ViewSize(&vw, &vh);
    }
    if (vw <= 0 || vh <= 0)
        return false;
    // The rectangles for a picture of this size; the size of the picture drawn stays as it is.
    const int drawnWidth = m_picWidth, drawnHeight = m_picHeight;
    m_picWidth = width;
    m_picHeight = height;
    RECT pic, blt;
    GetPicRectAndBltRect(pic, blt, RECT {0, 0, vw, vh});
    m_picWidth = drawnWidth;
    m_picHeight = drawnHeight;
    // As the view clips the rectangle it draws into.
    bw = std::clamp(int(blt.right), 0, vw) - std::clamp(int(blt.left), 0, vw);
    bh = std::clamp(int(blt.bottom), 0, vh) - std::clamp(int(blt.top), 0, vh);
    return bw > 0 && bh > 0;
}

int CAppleRender::drawFishEye(CRenderTarget* target, const __BV_DEC_FRAME_S__& dec, int vw, int vh)
{
    return DrawFishCanvas(m_fish, target, dec, vw, vh, m_canvas);
}

int CAppleRender::DrawFishCanvas(void* fish, CRenderTarget* target, const __BV_DEC_FRAME_S__& dec, int vw, int vh,
                                 std::vector<uint8_t>& canvasBytes)
{
    // Even sizes for the half-size chroma planes; a view is never larger than a screen.
    const int w = vw & ~1, h = vh & ~1;
    if (w <= 0 || h <= 0 || w > 8192 || h > 8192)
        return 0;
    const size_t luma = size_t(w) * size_t(h), chroma = luma / 4;
    canvasBytes.resize(luma + 2 * chroma);
    bvIMAGE_S image {&dec, canvasBytes.data(), canvasBytes.data() + luma, canvasBytes.data() + luma + chroma, w, h};
    const bvFISH_RENDER_RANGE_S range {0.f, 0.f, float(w), float(h)};
    fishEyeCorrect(fish, &image, nullptr, &range);
    __BV_DEC_FRAME_S__ canvas = dec;
    canvas.yPlane = image.y;
    canvas.uPlane = image.u;
    canvas.vPlane = image.v;
    canvas.width = w;
    canvas.height = h;
    canvas.yStride = w;
    canvas.uvStride = w / 2;
    canvas.decoderFrame = nullptr;
    target->SetPictureIdentity(0);
    const RECT all {0, 0, w, h};
    const RECT blt {0, 0, vw, vh};
    if (target->BeginFrame(canvas, all, blt) != 0)
        return -1;
    return target->EndFrame();
}

int CAppleRender::FishSetMode(int mode)
{
    // Only the 41 combinations and 41 (none) have records; anything else is refused.
    if (mode < 0 || mode > 41)
        return -1;
    std::lock_guard<std::mutex> lock(m_fishMutex);
    if (mode != 41 && !m_fish) {
        m_fish = fishEyeCreate();
        const bvFISH_INTRIC_PARA_S lens {1.f, 1.f, 1.f, 0.f, 0};
        fishEyeInit(m_fish, &lens, mode);
    }
    if (m_fish)
        fishEyeSetMode(m_fish, mode);
    m_fishMode = mode;
    return 0;
}

int CAppleRender::FishControl(void* request)
{
    if (!request)
        return -1;
    std::lock_guard<std::mutex> lock(m_fishMutex);
    if (!m_fish)
        return -1;
    return fishEyeUIControl(m_fish, *static_cast<_FISH_CONTROL_REQ_S_*>(request)) ? 0 : -1;
}

void* CAppleRender::FishHandle()
{
    std::lock_guard<std::mutex> lock(m_fishMutex);
    return m_fish;
}

int CAppleRender::SetColor(const bv_color* colour)
{
    if (!colour)
        return -1;
    m_colour = *colour;
    return 0;
}

int CAppleRender::DrawLine(const bv_rect* lines, int count)
{
    CRenderTarget* t = frameTarget();
    if (!t || !lines || count <= 0)
        return -1;
    return t->DrawLines(lines, count, m_colour);
}

int CAppleRender::DrawRect(const bv_rect* rects, int count)
{
    CRenderTarget* t = frameTarget();
    if (!t || !rects || count <= 0)
        return -1;
    return t->DrawRects(rects, count, m_colour);
}

int CAppleRender::DrawSolidRect(const bv_rect* rects, int count, float alpha)
{
    CRenderTarget* t = frameTarget();
    if (!t || !rects || count <= 0)
        return -1;
    return t->DrawSolidRects(rects, count, m_colour, alpha);
}

int CAppleRender::DrawHollowCircle(const bv_rect*, int)
{
    return -1;
}

int CAppleRender::DrawText(const char*, const bv_rect*)
{
    return -1;
}

int CAppleRender::UploadPictureFromMemory(const char* png, int length)
{
    return CBaseRender::UploadPictureFromMemory(png, length);
}

int CAppleRender::DeletePicture(int id)
{
    return CBaseRender::DeletePicture(id);
}

int CAppleRender::DrawPicture(int id, const bv_rect* rect, float alpha)
{
    if (id < 1 || id >= kPictureCount || !rect)
        return -1;
    const __BV_DEC_FRAME_S__* img = m_pictures[id].decoded;
    if (!img)
        return -1;
    CRenderTarget* t = frameTarget();
    if (!t)
        return -1;
    return t->DrawImage(img->yPlane, img->width, img->height, img->yStride, *rect, alpha);
}

int CAppleRender::CaptureFormatOfPath(const char* path)
{
    const char* dot = path ? std::strrchr(path, '.') : nullptr;
    const std::string ext = dot ? std::string(dot + 1) : std::string();
    if (ext == "bmp")
        return BV_CAPTURE_BMP;
    if (ext == "png")
        return BV_CAPTURE_PNG;
    if (ext == "rgb24")
        return BV_CAPTURE_RGB24;
    if (ext == "yuv420")
        return BV_CAPTURE_I420;
    return BV_CAPTURE_JPEG;
}

namespace {

bool encodeImage(const QImage& image, const char* format, QByteArray* out)
{
    QBuffer buffer(out);
    return buffer.open(QIODevice::WriteOnly) && image.save(&buffer, format);
}

}  // namespace

bool CAppleRender::EncodePicture(const __BV_DEC_FRAME_S__& pic, int format, bool toFile, QByteArray* out)
{
    if (pic.width <= 0 || pic.height <= 0 || !pic.yPlane || !pic.uPlane || format < 0 || !out)
        return false;
    const size_t w = size_t(pic.width), h = size_t(pic.height);
    if (format == BV_CAPTURE_I420) {
        const size_t cw = (w + 1) / 2, ch = (h + 1) / 2;
        out->resize(int(w * h + 2 * cw * ch));
        auto* y = reinterpret_cast<uint8_t*>(out->data());
        uint8_t* u = y + w * h;
        uint8_t* v = u + cw * ch;
        if (pic.vPlane)
            return libyuv::I420Copy(pic.yPlane, pic.yStride, pic.uPlane, pic.uvStride, pic.vPlane, pic.uvStride, y,
                                    int(w), u, int(cw), v, int(cw), pic.width, pic.height) == 0;
        return libyuv::NV12ToI420(pic.yPlane, pic.yStride, pic.uPlane, pic.uvStride, y, int(w), u, int(cw), v,
                                  int(cw), pic.width, pic.height) == 0;
    }
    // B, G, R per pixel, rows packed: the raw RGB24 bytes, and what the image writers read.
    QByteArray bgr(int(w * h * 3), Qt::Uninitialized);
    auto* dst = reinterpret_cast<uint8_t*>(bgr.data());
    const int rc = pic.vPlane ? libyuv::I420ToRGB24(pic.yPlane, pic.yStride, pic.uPlane, pic.uvStride, pic.vPlane,
                                                    pic.uvStride, dst, int(w * 3), pic.width, pic.height)
                              : libyuv::NV12ToRGB24(pic.yPlane, pic.yStride, pic.uPlane, pic.uvStride, dst, int(w * 3),
                                                    pic.width, pic.height);
    if (rc != 0)
        return false;
    if (format == BV_CAPTURE_RGB24) {
        *out = bgr;
        return true;
    }
    const QImage image(reinterpret_cast<const uchar*>(bgr.constData()), pic.width, pic.height, int(w * 3),
                       QImage::Format_BGR888);
    out->clear();
    if (format == BV_CAPTURE_BMP)
        return encodeImage(image, "BMP", out) && !out->isEmpty();
    if (format == BV_CAPTURE_JPEG && toFile)
        return encodeImage(image, "JPG", out) && !out->isEmpty();  // no JPEG 2000 writer here: plain JPEG
    // PNG: asked for, or a JPEG to a buffer or a callback.
    if (!encodeImage(image, "PNG", out) || out->isEmpty())
        return false;
    // A capture file carries its own small preview for the file manager's grid.
    if (toFile)
        PngExifThumbnail::embed(out, image);
    return true;
}

bool CAppleRender::SaveImageWithoutLock(const __BV_DEC_FRAME_S__* picture, const _CAPTURE_CALLBACK_PARAM_& param)
{
    if (param.mode < 1 || param.mode > 3 || !param.target || !picture)
        return false;
    const int format = param.mode == 3 ? CaptureFormatOfPath(static_cast<const char*>(param.target)) : param.format;
    QByteArray bytes;
    if (!EncodePicture(*picture, format, param.mode == 3, &bytes) || bytes.isEmpty())
        return false;

    if (param.mode == 3) {
        // The whole file or nothing: a failed or short write leaves no half picture behind.
        QSaveFile file(QString::fromUtf8(static_cast<const char*>(param.target)));
        if (!file.open(QIODevice::WriteOnly))
            return false;
        if (file.write(bytes) != bytes.size()) {
            file.cancelWriting();
            return false;
        }
        return file.commit();
    }
    if (param.mode == 1) {
        auto cb = reinterpret_cast<BvCaptureBufCallback>(param.target);
        cb(reinterpret_cast<unsigned char*>(bytes.data()), static_cast<unsigned>(bytes.size()), format, param.user);
    } else {
        auto cb = reinterpret_cast<BvCaptureTimeCallback>(param.target);
        cb(bytes.data(), bytes.size(), param.time, param.user);
    }
    return true;
}
