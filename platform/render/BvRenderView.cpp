#include "BvRenderView.h"

#include "ArgbAcross.h"

#include "BvPlay/BvPlay.h"
#include "Common/PictureReduction.h"
#include "Common/TsanAnnotations.h"

#include <QBasicTimer>
#include <QCoreApplication>
#include <QEvent>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QMetaMethod>
#include <QPainter>
#include <QThread>
#include <QTimerEvent>

#include <libyuv.h>

#include <algorithm>
#include <cstring>

namespace {

std::atomic<BvRenderView::TextThread> g_textThread {BvRenderView::TextThread::Automatic};

bool textOnGuiThread()
{
    switch (g_textThread.load()) {
    case BvRenderView::TextThread::RenderThread:
        return false;
    case BvRenderView::TextThread::GuiThread:
        return true;
    case BvRenderView::TextThread::Automatic:
        break;
    }
    // Asked once: the answer is the platform's and does not change. (Deprecated in Qt 5.15,
    // whose platforms all say yes; the question stays for those that do not.)
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    static const bool threaded = qGuiApp && QFontDatabase::supportsThreadedFontRendering();
    QT_WARNING_POP
    return !threaded;
}

}  // namespace

// Finished pictures reach the GUI thread in batches, at most one a display refresh while
// pictures keep coming. Each hand-over is a wake-up of the GUI thread and a repaint pass of
// its own (the repaint manager's sync, the window's flush); 16 cells at 25 pictures a second
// made 400 of each a second, where one pass can show every cell that finished meanwhile. The
// first picture after a quiet refresh goes at once, so a single stream waits no longer.
class BvRenderViewDelivery final : public QObject
{
public:
    static constexpr int kRefreshMs = 16;

    // The GUI thread's delivery, made there on first use (null before a
    // QCoreApplication, or when first asked from another thread).
    static BvRenderViewDelivery* forView(const BvRenderView* view)
    {
        static BvRenderViewDelivery* delivery = nullptr;  // never destroyed: views may outlive the app
        QCoreApplication* app = QCoreApplication::instance();
        if (!app || view->thread() != app->thread())
            return nullptr;
        if (!delivery && QThread::currentThread() == app->thread())
            delivery = new BvRenderViewDelivery;
        return delivery && delivery->thread() == app->thread() ? delivery : nullptr;
    }

    // Any thread.
    void post(BvRenderView* view)
    {
        bool wake = false;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_ready.push_back(view);
            wake = !m_armed;
            m_armed = true;
        }
        if (wake) {
            auto* e = new DeliverEvent;
            bvcommon::handOverRelease(e);
            QCoreApplication::postEvent(this, e);
        }
    }
    // The view's destructor: it gets nothing more.
    void forget(BvRenderView* view)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_ready.erase(std::remove(m_ready.begin(), m_ready.end(), view), m_ready.end());
        std::replace(m_batch.begin(), m_batch.end(), view, static_cast<BvRenderView*>(nullptr));
    }

protected:
    bool event(QEvent* e) override
    {
        bvcommon::handOverAcquire(e);  // a DeliverEvent from another thread (a no-op for the others)
        if (e->type() != kDeliverEvent)
            return QObject::event(e);
        deliver();
        return true;
    }
    void timerEvent(QTimerEvent* e) override
    {
        if (e->timerId() == m_clock.timerId())
            deliver();
    }

private:
    static constexpr QEvent::Type kDeliverEvent = QEvent::Type(QEvent::User + 417);
    // Qt's event queue is ordered by locks ThreadSanitizer cannot see: the poster releases the
    // event once it is made, and whoever reads or deletes it (Qt deletes those still queued at
    // shutdown) acquires it first.
    struct DeliverEvent final : QEvent
    {
        DeliverEvent() : QEvent(kDeliverEvent) {}
        ~DeliverEvent() override { bvcommon::handOverAcquire(this); }
    };

    void deliver()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_ready.empty()) {
                // A refresh without pictures: the next one goes at once again.
                m_armed = false;
                m_clock.stop();
                return;
            }
            m_batch.swap(m_ready);
        }
        for (size_t i = 0;; ++i) {
            BvRenderView* view = nullptr;
            {
                // A slot of an earlier view may have destroyed a later one.
                std::lock_guard<std::mutex> lock(m_mutex);
                if (i >= m_batch.size())
                    break;
                view = m_batch[i];
            }
            if (view)
                view->takeFinishedPicture();
        }
        std::lock_guard<std::mutex> lock(m_mutex);
        m_batch.clear();
        if (!m_clock.isActive())
            m_clock.start(kRefreshMs, Qt::PreciseTimer, this);
    }

    std::mutex m_mutex;
    std::vector<BvRenderView*> m_ready;  // views with a finished picture, each once
    std::vector<BvRenderView*> m_batch;  // those being handed over now (GUI thread)
    bool m_armed = false;                // a hand-over is posted or the clock runs
    QBasicTimer m_clock;                 // GUI thread
};

void BvRenderView::setTextThread(TextThread mode) { g_textThread = mode; }

BvRenderView::BvRenderView(QObject* parent)
    : QObject(parent)
    , m_textOnGui(textOnGuiThread())
{
    m_delivery = BvRenderViewDelivery::forView(this);
    BvPlayRegisterRenderView(this);
}

BvRenderView::~BvRenderView()
{
    BvPlayUnregisterRenderView(this);
    if (m_delivery)
        m_delivery->forget(this);
    delete m_painter;
}

void BvRenderView::setViewSize(int width, int height)
{
    m_width = std::max(0, width);
    m_height = std::max(0, height);
}

void BvRenderView::ViewSize(int* width, int* height)
{
    if (width)
        *width = m_width;
    if (height)
        *height = m_height;
}

QImage BvRenderView::frontImage() const
{
    std::lock_guard<std::mutex> lock(m_frontMutex);
    return m_front.copy();
}

void BvRenderView::paintFront(QPainter& painter, const QRect& target) const
{
    std::lock_guard<std::mutex> lock(m_frontMutex);
    if (m_front.isNull())
        painter.fillRect(target, Qt::black);
    else
        painter.drawImage(target, m_front);
}

int BvRenderView::BeginFrame(const __BV_DEC_FRAME_S__& picture, const RECT& pic, const RECT& blt)
{
    m_frameTexts.clear();  // from a frame begun and never ended
    const int vw = m_width, vh = m_height;
    if (vw <= 0 || vh <= 0 || !picture.yPlane || !picture.uPlane || !picture.vPlane)
        return -1;
    m_picWidth = picture.width;
    m_picHeight = picture.height;
    if (m_back.width() != vw || m_back.height() != vh)
        m_back = QImage(vw, vh, QImage::Format_RGB32);
    if (m_back.isNull())
        return -1;
    const uint64_t identity = m_nextIdentity;
    m_nextIdentity = 0;
    const BvPictureReduction* reduction = m_nextReduction;
    m_nextReduction = nullptr;
    auto sameRect = [](const RECT& a, const RECT& b) {
        return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
    };
    // The same picture drawn again (the refresh of a stream without new pictures) at the same
    // place: its scaled planes are still here. New pictures are never copied for that case.
    const bool sameScaled = identity != 0 && identity == m_scaledIdentity && sameRect(pic, m_scaledPic) &&
                            sameRect(blt, m_scaledBlt);
    m_scaledIdentity = 0;

    // The visible part of the picture; chroma needs even offsets.
    const int x0 = std::clamp(pic.left, 0, picture.width) & ~1;
    const int y0 = std::clamp(pic.top, 0, picture.height) & ~1;
    const int x1 = std::clamp(pic.right, x0, picture.width);
    const int y1 = std::clamp(pic.bottom, y0, picture.height);
    const int cw = x1 - x0, ch = y1 - y0;
    // Where it goes, inside the view.
    const int bx0 = std::clamp(blt.left, 0, vw), by0 = std::clamp(blt.top, 0, vh);
    const int bx1 = std::clamp(blt.right, bx0, vw), by1 = std::clamp(blt.bottom, by0, vh);
    const int bw = bx1 - bx0, bh = by1 - by0;
    if (bx0 != 0 || by0 != 0 || bw != vw || bh != vh)
        m_back.fill(Qt::black);
    if (cw <= 0 || ch <= 0 || bw <= 0 || bh <= 0) {
        m_inFrame = true;
        return 0;
    }

    const uint8_t* y = picture.yPlane + static_cast<ptrdiff_t>(y0) * picture.yStride + x0;
    const uint8_t* u = picture.uPlane + static_cast<ptrdiff_t>(y0 / 2) * picture.uvStride + x0 / 2;
    const uint8_t* v = picture.vPlane + static_cast<ptrdiff_t>(y0 / 2) * picture.uvStride + x0 / 2;
    int ys = picture.yStride, uvs = picture.uvStride;
    uint8_t* dst = m_back.bits() + static_cast<ptrdiff_t>(by0) * m_back.bytesPerLine() + bx0 * 4;
    // libyuv's ARGB is B, G, R, A in memory: QImage's RGB32 on little-endian. The full-range
    // (J420) matrix is the native view's shader: luma as it is, r = y + 1.402 v,
    // g = y - 0.344 u - 0.714 v, b = y + 1.772 u; no 16-235 expansion.
    if (cw != bw || ch != bh) {
        // Scaled to the size shown, into planes kept from frame to frame. While the picture is
        // at least twice the size shown both ways it is first halved (or quartered) by averaging
        // blocks of pixels, several times cheaper than the general filter and losing less
        // detail; the general filter only does what is left (often nothing: 1080p into a
        // quarter view).
        const int hw = (bw + 1) / 2, hh = (bh + 1) / 2;
        const size_t need = static_cast<size_t>(std::max(bw, cw)) * bh +
                            2 * static_cast<size_t>(std::max(hw, (cw + 1) / 2)) * hh;
        if (m_scaled.size() < need)
            m_scaled.resize(need);
        uint8_t* sy = m_scaled.data();
        int sw = cw, sh = ch;
        if (!sameScaled && reduction && reduction->forWidth == bw && reduction->forHeight == bh && x0 == 0 &&
            y0 == 0 && cw == picture.width && ch == picture.height) {
            // The decode step made the steps below already, while the picture was in the cache.
            const __BV_DEC_FRAME_S__& r = reduction->dec;
            y = r.yPlane;
            u = r.uPlane;
            v = r.vPlane;
            ys = r.yStride;
            uvs = r.uvStride;
            sw = r.width;
            sh = r.height;
            if (sw == bw && sh == bh) {
                // Where the steps end at the size shown, the planes shown are the view's own.
                uint8_t* su = sy + static_cast<size_t>(bw) * bh;
                libyuv::I420Copy(y, ys, u, uvs, v, uvs, sy, bw, su, hw, su + static_cast<size_t>(hw) * hh, hw, bw, bh);
            }
        }
        for (int i = 0, f; !sameScaled && (f = bv_box_step(sw, sh, bw, bh)) != 0; i ^= 1) {
            const int nw = sw / f, nh = sh / f;
            uint8_t *hy, *hu, *hv;
            if (nw == bw && nh == bh) {
                hy = sy;  // the last step: straight into the planes shown
                hu = sy + static_cast<size_t>(bw) * bh;
                hv = hu + static_cast<size_t>(hw) * hh;
            } else {
                std::vector<uint8_t>& half = m_halved[i];
                const size_t halfNeed = static_cast<size_t>(nw) * nh * 3 / 2;
                if (half.size() < halfNeed)
                    half.resize(halfNeed);
                hy = half.data();
                hu = hy + static_cast<size_t>(nw) * nh;
                hv = hu + static_cast<size_t>(nw / 2) * (nh / 2);
            }
            bv_box_reduce_step(y, u, v, ys, uvs, sw, sh, f, hy, hu, hv);
        }
        if (!sameScaled) {
            // What is left: the rows first, in the planes (whole rows blended: cheap); then,
            // where the width still differs, the picture converted at its own width and scaled
            // across in RGB, where libyuv's column filter takes a pixel's four bytes at a time
            // instead of three planes one byte at a time (D1 into a 480 x 270 view 156 against
            // 235 us with both ways in the planes). The planes or the converted rows stay here
            // for a redraw of the same picture.
            m_scaledWidth = sw;
            const int rw = (sw + 1) / 2;
            if (sh != bh) {
                uint8_t* su = sy + static_cast<size_t>(sw) * bh;
                uint8_t* sv = su + static_cast<size_t>(rw) * hh;
                libyuv::I420Scale(y, ys, u, uvs, v, uvs, sw, sh, sy, sw, su, rw, sv, rw, sw, bh,
                                  libyuv::kFilterBilinear);
                y = sy;
                u = su;
                v = sv;
                ys = sw;
                uvs = rw;
            }
            if (sw != bw) {
                const size_t wideNeed = static_cast<size_t>(sw) * bh * 4;
                if (m_wide.size() < wideNeed)
                    m_wide.resize(wideNeed);
                libyuv::J420ToARGB(y, ys, u, uvs, v, uvs, m_wide.data(), sw * 4, sw, bh);
            }
        }
        if (m_scaledWidth != bw) {
            bvrender::scaleArgbAcross(m_wide.data(), m_scaledWidth * 4, m_scaledWidth, bh, dst, m_back.bytesPerLine(),
                                      bw);
        } else {
            const uint8_t* su = sy + static_cast<size_t>(bw) * bh;
            libyuv::J420ToARGB(sy, bw, su, hw, su + static_cast<size_t>(hw) * hh, hw, dst, m_back.bytesPerLine(), bw,
                               bh);
        }
        if (identity != 0) {
            m_scaledIdentity = identity;
            m_scaledPic = pic;
            m_scaledBlt = blt;
        }
    } else {
        libyuv::J420ToARGB(y, ys, u, uvs, v, uvs, dst, m_back.bytesPerLine(), bw, bh);
    }
    m_inFrame = true;
    return 0;
}

QPainter* BvRenderView::painter()
{
    if (!m_inFrame)
        return nullptr;
    if (!m_painter) {
        m_painter = new QPainter(&m_back);
        m_painter->setRenderHint(QPainter::Antialiasing, false);
    }
    return m_painter;
}

namespace {

QColor toQColor(const bv_color& c, float alpha = 1.0f)
{
    auto ch = [](float v) { return std::clamp(static_cast<int>(v * 255.0f + 0.5f), 0, 255); };
    return QColor(ch(c.red), ch(c.green), ch(c.blue), ch(alpha));
}

QRectF toRect(const bv_rect& r, int w, int h)
{
    return QRectF(QPointF(r.x0 * w, r.y0 * h), QPointF(r.x1 * w, r.y1 * h)).normalized();
}

}  // namespace

int BvRenderView::DrawLines(const bv_rect* lines, int count, const bv_color& colour)
{
    QPainter* p = painter();
    if (!p || !lines || count <= 0)
        return -1;
    p->setPen(QPen(toQColor(colour), 1));
    const int w = m_back.width(), h = m_back.height();
    for (int i = 0; i < count; ++i)
        p->drawLine(QPointF(lines[i].x0 * w, lines[i].y0 * h), QPointF(lines[i].x1 * w, lines[i].y1 * h));
    return 0;
}

int BvRenderView::DrawRects(const bv_rect* rects, int count, const bv_color& colour)
{
    QPainter* p = painter();
    if (!p || !rects || count <= 0)
        return -1;
    p->setPen(QPen(toQColor(colour), 1));
    p->setBrush(Qt::NoBrush);
    for (int i = 0; i < count; ++i)
        p->drawRect(toRect(rects[i], m_back.width(), m_back.height()));
    return 0;
}

int BvRenderView::DrawSolidRects(const bv_rect* rects, int count, const bv_color& colour, float alpha)
{
    QPainter* p = painter();
    if (!p || !rects || count <= 0)
        return -1;
    for (int i = 0; i < count; ++i)
        p->fillRect(toRect(rects[i], m_back.width(), m_back.height()), toQColor(colour, alpha));
    return 0;
}

int BvRenderView::DrawImage(const uint8_t* rgba, int width, int height, int stride, const bv_rect& rect, float alpha)
{
    QPainter* p = painter();
    if (!p || !rgba || width <= 0 || height <= 0 || stride < width * 4)
        return -1;
    const QImage img(rgba, width, height, stride, QImage::Format_RGBA8888);
    p->save();
    p->setOpacity(std::clamp(alpha, 0.0f, 1.0f));
    p->drawImage(toRect(rect, m_back.width(), m_back.height()), img);
    p->restore();
    return 0;
}

int BvRenderView::DrawOsdText(const __osd_info_t& osd)
{
    QPainter* p = painter();
    if (!p)
        return -1;
    OsdText t {QString::fromUtf8(osd.fontName, static_cast<int>(strnlen(osd.fontName, sizeof osd.fontName))),
               osd.fontSize, QColor(osd.red, osd.green, osd.blue),
               QRect(QPoint(osd.left, osd.top), QPoint(osd.right - 1, osd.bottom - 1)),
               QString::fromUtf8(osd.text, static_cast<int>(strnlen(osd.text, sizeof osd.text)))};
    if (m_textOnGui)
        m_frameTexts.push_back(std::move(t));
    else
        drawText(*p, t);
    return 0;
}

void BvRenderView::drawText(QPainter& painter, const OsdText& t)
{
    QFont font(t.fontName);
    if (t.pointSize > 0)
        font.setPointSize(t.pointSize);
    painter.setFont(font);
    painter.setPen(t.colour);
    painter.drawText(t.rect, Qt::AlignLeft | Qt::AlignTop, t.text);
}

void BvRenderView::publishPending()
{
    QImage picture;
    std::vector<OsdText> texts;
    {
        std::lock_guard<std::mutex> lock(m_frontMutex);
        picture.swap(m_pending);
        texts.swap(m_pendingTexts);
    }
    if (picture.isNull())
        return;
    if (!texts.empty()) {
        QPainter p(&picture);
        for (const OsdText& t : texts)
            drawText(p, t);
    }
    std::lock_guard<std::mutex> lock(m_frontMutex);
    m_front.swap(picture);
}

int BvRenderView::EndFrame()
{
    if (!m_inFrame)
        return -1;
    delete m_painter;
    m_painter = nullptr;
    m_inFrame = false;
    {
        std::lock_guard<std::mutex> lock(m_frontMutex);
        if (m_textOnGui) {
            // The GUI thread adds the text and shows it; a picture it has not taken yet
            // is replaced by this newer one.
            m_pending.swap(m_back);
            m_pendingTexts.swap(m_frameTexts);
            m_frameTexts.clear();
        } else {
            m_front.swap(m_back);
        }
    }
    ++m_frames;
    if (!m_notifyPending.exchange(true)) {
        if (m_delivery && thread() == m_delivery->thread()) {
            bvcommon::handOverRelease(this);
            m_delivery->post(this);
            return 0;
        }
        // A view of another thread. A queued call of a slot, not of a lambda: Qt makes and frees the call itself, so no
        // code of ours reads what this thread wrote before the GUI thread's acquire.
        // The slot is looked up once: by its name, every picture normalised and searched for it.
        static const QMetaMethod take =
            staticMetaObject.method(staticMetaObject.indexOfMethod("takeFinishedPicture()"));
        bvcommon::handOverRelease(this);
        take.invoke(this, Qt::QueuedConnection);
    }
    return 0;
}

void BvRenderView::takeFinishedPicture()
{
    bvcommon::handOverAcquire(this);
    // Cleared before the hand-over is taken: a picture finished after it posts again.
    m_notifyPending = false;
    if (m_textOnGui)
        publishPending();
    emit frameReady();
}
