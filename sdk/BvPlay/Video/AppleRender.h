#pragma once
// The renderer of every stream instance: draws each picture, the on-screen texts
// and the overlays of the wrapper draw callback into the registered render view
// that the application gave as the play window, on the render step's thread.
#include "BaseRender.h"
#include "RenderTarget.h"

#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class QByteArray;

class CAppleRender : public CBaseRender
{
public:
    CAppleRender(void* window, std::shared_ptr<RenderTargetSlot> slot, bool fishEyeView,
                 BvRenderCaptureCallback capture, void* captureUser);
    ~CAppleRender() override;

    int Update(__BV_PICTURE_S__* picture, bool& handled, std::vector<_CAPTURE_PICTURE_INFO_*>* captures) override;
    bool ReductionSize(int width, int height, int& bw, int& bh) override;
    bool LastDrawSmall() const override { return m_lastDrawSmall; }
    // At most this many pixels in the picture and in the view for a small draw: a sub stream
    // (CIF) into a cell of a wall or a popup.
    static constexpr int kSmallDrawPixels = 352 * 288;
    int FishSetMode(int mode) override;
    int FishControl(void* request) override;
    int SetColor(const bv_color* colour) override;
    int DrawLine(const bv_rect* lines, int count) override;
    int DrawRect(const bv_rect* rects, int count) override;
    int DrawSolidRect(const bv_rect* rects, int count, float alpha) override;
    int DrawHollowCircle(const bv_rect* rects, int count) override;
    int DrawText(const char* text, const bv_rect* rect) override;
    int UploadPictureFromMemory(const char* png, int length) override;
    int DeletePicture(int id) override;
    int DrawPicture(int id, const bv_rect* rect, float alpha) override;
    int WindowInZoomStatus() { return 0; }
    // The correction handle of the fish-eye combination (null before the first one).
    void* FishHandle();

    // The bytes of a picture (I420, or NV12 when vPlane is null) in a capture format: 0 BMP,
    // 1 PNG, 2 JPEG (a real JPEG for a file, PNG bytes for a buffer or callback), 3 raw RGB24
    // (B, G, R as a BMP stores it, rows packed), 4 the three I420 planes. False on failure.
    static bool EncodePicture(const __BV_DEC_FRAME_S__& picture, int format, bool toFile, QByteArray* out);
    // Encodes a captured picture and delivers it: mode 1 to the buffer callback, mode 2 to the
    // capture callback, mode 3 to the file at the path (format from its extension: "bmp",
    // "png", "rgb24", "yuv420", anything else JPEG). False when nothing was delivered, a failed
    // or short write included.
    static bool SaveImageWithoutLock(const __BV_DEC_FRAME_S__* picture, const _CAPTURE_CALLBACK_PARAM_& param);
    // The capture format of a file path: the text after the last '.', compared whole.
    static int CaptureFormatOfPath(const char* path);
    // Dewarps a picture through the correction `fish` into a view-sized canvas (kept in
    // `canvas` between frames) and draws it over the whole view. 0 when drawn or nothing to draw.
    static int DrawFishCanvas(void* fish, CRenderTarget* target, const __BV_DEC_FRAME_S__& picture, int vw, int vh,
                              std::vector<uint8_t>& canvas);

private:
    // The view of the frame being drawn, when called on the drawing thread.
    CRenderTarget* frameTarget() const;

    // A picture dewarped into the view-sized canvas and drawn as the plain picture is.
    int drawFishEye(CRenderTarget* target, const __BV_DEC_FRAME_S__& dec, int vw, int vh);

    std::shared_ptr<RenderTargetSlot> m_slot;
    bool m_lastDrawSmall = false;  // the drawing thread's (draws come one at a time)
    // The correction of a fish-eye combination, made on the first one; 41: none.
    std::mutex m_fishMutex;
    void* m_fish = nullptr;
    int m_fishMode = 41;
    std::vector<uint8_t> m_canvas;
    bv_color m_colour {0.f, 0.f, 0.f};
    CRenderTarget* m_frameTarget = nullptr;
    std::thread::id m_drawThread;
};
