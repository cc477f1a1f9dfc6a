#pragma once
// The renderer holder of a stream instance: owns the renderer of the play window,
// runs the before-display and picture callbacks, follows the pictures' fish-eye
// flag and forwards the overlay and text calls of the interface.
#include "BvPlay/Video/BaseRender.h"
#include "PictureLimit.h"

struct RenderTargetSlot;

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

class VideoRenderWrapper
{
public:
    VideoRenderWrapper();
    ~VideoRenderWrapper();

    // -1 for a view that is not a registered render view.
    int SetPlayWnd(void* view);
    bool hasWindow() const { return m_window != nullptr || m_pictureCallback != nullptr; }
    void SetMessageCallback(BvPlayMessageCallback cb, void* user);
    // 0 drawn or handled; -2 the before-display callback failed; kDrawLater when `mayDefer`
    // and the view got a picture less than a display refresh ago: the callbacks saw this one,
    // but it is scaled and converted only if no newer one replaces it before *dueMs (the timer
    // manager's clock), when the caller draws it again.
    static constexpr int kDrawLater = 1;
    int Draw(__BV_PICTURE_S__* picture, std::vector<_CAPTURE_PICTURE_INFO_*>* captures, bool mayDefer = false,
             unsigned long long* dueMs = nullptr);
    // The size the view shows a new picture at, where it is drawn by the view alone (no picture
    // or before-display callback, no fish-eye picture, no zoom): the decode step reduces the
    // picture toward it while the picture is still in the cache.
    bool ReductionSize(const __BV_FRAME_S__& frame, int& bw, int& bh);
    // True when a draw of a new picture now would only run its callbacks: a limited picture
    // callback (it drops the picture, or converts at most one per interval, small when scaled),
    // or (with `mayDefer`) the view got a picture less than a display refresh ago.
    bool DrawIsCheap(bool mayDefer);
    // True when the view's last picture was small and drawn into a small view by the view
    // alone: converting the next one costs less than handing it to another thread would.
    bool DrawIsSmall() const { return m_lastDrawSmall.load(std::memory_order_relaxed); }
    // About one refresh of a screen: a view never gets new pictures more often than it can
    // show them, and one shown this much before its time shows at most one refresh early.
    static constexpr unsigned long long kDisplayRefreshMs = 17;
    // True when a draw only feeds a limited picture callback (no callback before display): the
    // limit, not the pictures' stamps, decides when a picture is handed out, so a paced picture
    // need not wait for its time, and a redraw of the current picture would only repeat it.
    bool FeedsOnlyLimitedCallback();
    // How long from now a redraw of the current picture for a limited picture callback waits:
    // one refresh period from when its limit opens (a running stream's next picture comes
    // within that period and is handed out instead of the old one again); 0 for other draws.
    int64_t RedrawAfterMs();
    // The refresh period of a picture on screen.
    static constexpr int64_t kRefreshMs = 40;
    void SetCallbacks(const ManyCallbacksParam& block);
    void SetPictureCallback(BvPlayPictureCallback cb, void* user);
    // Picture callbacks at most every minIntervalMs, scaled to width x height; 0 turns it off.
    int SetPictureLimit(int minIntervalMs, int width, int height)
    {
        m_pictureLimit.Set(minIntervalMs, width, height);
        return 0;
    }

    int GetPlayPicSize(int* w, int* h);
    int SetOsdString(int index, const __osd_info_t& info);
    int RemoveOsdstring(int index);
    int GetAllOsdstring(__osd_info_t* entries, bool* used);
    int RegisterDrawFun(BvPlayDrawFun fn, void* user, void* window);
    int AdjustViewArea(int l, int r, int t, int b);
    int RenderActualProportion(int mode);
    int RegisterBeforeRenderCallback(BvPlayBeforeRenderCallback cb, void* user);
    int RegisterSdkwrapperDrawCallback(BvPlayWrapperDrawCallback cb, void* user);
    int SetZoomCallback(const BvPlayZoomCallbackParam* p);
    int FishSetMode(int mode);
    int FishControl(void* request);

    // Direct overlay calls: the renderer without the holder's mutex.
    CBaseRender* renderer() { return m_render.get(); }

    // The BMP of a picture (54-byte head, bottom-up rows padded to 4 bytes are
    // written top-down with a negative height). Returns the BMP size or 0.
    static size_t BuildBmp(const __BV_PICTURE_S__* picture, std::vector<uint8_t>& out);

    // A picture callback's bytes kept past the callback (BvPlayKeepPicture, BvPlayReleasePicture).
    static long long KeepPicture(const BvPlayPictureRecord* picture);
    static void ReleasePicture(long long key);

private:
    // Under m_mutex: hands the renderer a combination (41: none).
    void applyFishMode(int mode);

    std::mutex m_mutex;
    std::unique_ptr<CBaseRender> m_render;
    std::shared_ptr<RenderTargetSlot> m_slot;
    void* m_window = nullptr;
    int m_appliedFishMode = 41;
    int m_requestedFishMode = 41;
    BvPlayPictureCallback m_pictureCallback = nullptr;
    void* m_pictureUser = nullptr;
    PictureLimit m_pictureLimit;
    BvPlayMessageCallback m_message = nullptr;
    void* m_messageUser = nullptr;
    bool m_lastFishEye = false;
    // The picture callback's BMP, one of a few buffers. A receiver may keep one (a second
    // reference); the next picture goes into one nobody keeps, so a kept one is not written
    // while kept, and a given-back one is used again without a new allocation.
    using Bmp = std::shared_ptr<std::vector<uint8_t>>;
    Bmp m_bmp;
    std::vector<Bmp> m_bmpPool;
    static constexpr size_t kBmpPool = 4;
    void NextBmp();
    ManyCallbacksParam m_callbacks {};
    // When the view last got a picture (timer manager's clock; written under m_mutex, read
    // without it by DrawIsCheap).
    std::atomic<unsigned long long> m_lastUpdateMs {0};
    // The renderer's LastDrawSmall after the last draw (written under m_mutex, read without).
    std::atomic<bool> m_lastDrawSmall {false};
};
