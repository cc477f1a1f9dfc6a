#pragma once
// A render view of ours standing in for the native OpenGL view: the play
// library's render step draws each picture into the back buffer (scaled and
// converted with libyuv, overlays with QPainter) on its own thread, swaps the
// buffers under a mutex and asks the GUI thread to show the finished picture.
// Constructing the view registers it with the play library; destroying it
// unregisters it (waiting for a draw in progress).
//
// On-screen text needs fonts, which not every platform can render off the GUI
// thread (QFontDatabase::supportsThreadedFontRendering). Where it cannot, the
// render step only records the text; the finished picture is handed to the GUI
// thread, which draws the text onto it before it becomes the front picture.
#include "BvPlay/Video/RenderTarget.h"

#include <QColor>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>
#include <QObject>

#include <atomic>
#include <mutex>
#include <vector>

class QPainter;
class BvRenderViewDelivery;

class BvRenderView : public QObject, public CRenderTarget
{
    Q_OBJECT
public:
    // Where on-screen text is drawn. Automatic asks the platform once; tests force either.
    enum class TextThread { Automatic, RenderThread, GuiThread };
    // For views constructed after the call.
    static void setTextThread(TextThread mode);
    // Whether this view draws its text on the GUI thread.
    bool drawsTextOnGuiThread() const { return m_textOnGui; }

    explicit BvRenderView(QObject* parent = nullptr);
    ~BvRenderView() override;

    // The handle to give BvPlaySetPlayWnd.
    void* playWindow() { return static_cast<CRenderTarget*>(this); }
    // Drawable size in pixels; any thread.
    void setViewSize(int width, int height);
    // A copy of the finished picture (empty before the first frame).
    QImage frontImage() const;
    // Draws the finished picture; GUI thread.
    void paintFront(QPainter& painter, const QRect& target) const;
    quint64 framesDrawn() const { return m_frames.load(); }
    // Size of the last decoded picture begun (0 x 0 before the first); any thread.
    QSize pictureSize() const { return QSize(m_picWidth.load(), m_picHeight.load()); }

    void ViewSize(int* width, int* height) override;
    void SetPictureIdentity(uint64_t identity) override { m_nextIdentity = identity; }
    void SetPictureReduction(const BvPictureReduction* reduction) override { m_nextReduction = reduction; }
    int BeginFrame(const __BV_DEC_FRAME_S__& picture, const RECT& pic, const RECT& blt) override;
    int DrawLines(const bv_rect* lines, int count, const bv_color& colour) override;
    int DrawRects(const bv_rect* rects, int count, const bv_color& colour) override;
    int DrawSolidRects(const bv_rect* rects, int count, const bv_color& colour, float alpha) override;
    int DrawImage(const uint8_t* rgba, int width, int height, int stride, const bv_rect& rect, float alpha) override;
    int DrawOsdText(const __osd_info_t& osd) override;
    int EndFrame() override;

signals:
    // On the GUI thread after finished pictures (coalesced: pictures finished within one
    // display refresh of the last hand-over come together at the next).
    void frameReady();

private slots:
    // GUI thread, after EndFrame: shows the finished picture and emits frameReady.
    void takeFinishedPicture();

private:
    friend class BvRenderViewDelivery;
    struct OsdText
    {
        QString fontName;
        int pointSize;
        QColor colour;
        QRect rect;
        QString text;
    };
    QPainter* painter();
    static void drawText(QPainter& painter, const OsdText& text);
    // GUI thread: draws the recorded text onto the handed-over picture and shows it.
    void publishPending();

    std::atomic<int> m_width {0};
    std::atomic<int> m_height {0};
    std::atomic<int> m_picWidth {0};
    std::atomic<int> m_picHeight {0};
    // Render-step side: one frame at a time per view (the slot's mutex).
    QImage m_back;
    std::vector<uint8_t> m_scaled;
    std::vector<uint8_t> m_halved[2];  // the halving steps before the general filter
    // The picture converted at its own width (m_scaledWidth) and the rows shown, scaled across
    // into the view next; when that width is the view's, m_scaled holds the planes shown.
    std::vector<uint8_t> m_wide;
    int m_scaledWidth = 0;
    // What m_scaled holds: the picture and the rectangles it was scaled for (identity 0: none).
    uint64_t m_nextIdentity = 0;
    const BvPictureReduction* m_nextReduction = nullptr;
    uint64_t m_scaledIdentity = 0;
    RECT m_scaledPic {};
    RECT m_scaledBlt {};
    QPainter* m_painter = nullptr;
    bool m_inFrame = false;
    const bool m_textOnGui;
    // Text of the frame being drawn, when it is drawn on the GUI thread.
    std::vector<OsdText> m_frameTexts;
    // Finished picture, shared with the GUI thread.
    mutable std::mutex m_frontMutex;
    QImage m_front;
    // A finished picture and its text waiting for the GUI thread (GUI-thread text only).
    QImage m_pending;
    std::vector<OsdText> m_pendingTexts;
    std::atomic<bool> m_notifyPending {false};
    std::atomic<quint64> m_frames {0};
    BvRenderViewDelivery* m_delivery = nullptr;  // null: a queued call of this view's own
};
