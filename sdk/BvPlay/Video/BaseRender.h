#pragma once
// What every renderer keeps whatever it draws with: window, picture size, the
// on-screen text table, the view area (digital zoom), the proportion mode, the
// callbacks registered through the play interface and the overlay pictures.
#include "BvPlay/BvPlayTypes.h"

#include <atomic>
#include <vector>

typedef void (*BvRenderCaptureCallback)(__BV_PICTURE_S__*, std::vector<_CAPTURE_PICTURE_INFO_*>*, void*);

class CBaseRender
{
public:
    static constexpr int kOsdCount = 36;
    static constexpr int kPictureCount = 24;

    CBaseRender(void* window, bool fishEyeView, BvRenderCaptureCallback capture, void* captureUser);
    virtual ~CBaseRender();
    CBaseRender(const CBaseRender&) = delete;
    CBaseRender& operator=(const CBaseRender&) = delete;

    virtual int Update(__BV_PICTURE_S__* picture, bool& handled, std::vector<_CAPTURE_PICTURE_INFO_*>* captures);
    // The size a whole picture of these dimensions is drawn at in the view now, for a
    // reduction made ahead of the draw; false where the draw takes another road (zoom,
    // fish-eye, no view).
    virtual bool ReductionSize(int, int, int&, int&) { return false; }
    // Whether the last Update drew a small picture into a small view the plain way (no
    // fish-eye): a draw cheap enough to run on the thread that made the picture.
    virtual bool LastDrawSmall() const { return false; }
    virtual int FishSetMode(int mode);
    virtual int FishControl(void* request);
    virtual int SetColor(const bv_color* colour);
    virtual int DrawLine(const bv_rect* lines, int count);
    virtual int DrawRect(const bv_rect* rects, int count);
    virtual int DrawSolidRect(const bv_rect* rects, int count, float alpha);
    virtual int DrawHollowCircle(const bv_rect* rects, int count);
    virtual int DrawText(const char* text, const bv_rect* rect);
    virtual int UploadPictureFromMemory(const char* png, int length);
    virtual int DeletePicture(int id);
    virtual int DrawPicture(int id, const bv_rect* rect, float alpha);
    virtual void Reserved(int) {}

    int SetOsdString(int index, const __osd_info_t& info);
    int RemoveOsdstring(int index);
    int GetAllOsdstring(__osd_info_t* entries, bool* used) const;
    bool NeedOSDOrCallback() const;
    int RegisterDrawFun(BvPlayDrawFun fn, void* user, void* window);
    // Calls the registered draw function (if any) with the drawing context and the picture's place.
    void CallDrawFun(void* context, unsigned width, unsigned height, unsigned left, unsigned top) const
    {
        if (m_drawFun)
            m_drawFun(context, width, height, m_drawUser, left, top);
    }
    int AdjustViewArea(int left, int right, int top, int bottom);
    int RenderActualProportion(int mode);
    int SetRenderEffect(int effect) { m_renderEffect = effect; return 0; }
    int RegisterBeforeRenderCallback(BvPlayBeforeRenderCallback cb, void* user);
    int RegisterSdkwrapperDrawCallback(BvPlayWrapperDrawCallback cb, void* user);
    int SetZoomCallback(const BvPlayZoomCallbackParam* param);
    void GetPicRectAndBltRect(RECT& pic, RECT& blt, const RECT& window) const;

    void* window() const { return m_window; }
    int pictureWidth() const { return m_picWidth; }
    int pictureHeight() const { return m_picHeight; }
    int proportionMode() const { return m_proportion; }
    bool viewAreaActive() const { return m_viewAreaActive; }
    int viewAreaCounter() const { return m_viewAreaCounter; }

protected:
    // Takes over what the play interface set on a renderer this one replaces: the text table,
    // the draw function, the view area, the proportion mode, the picture size and the
    // callbacks (not the overlay pictures).
    void CopyStateFrom(const CBaseRender& other);

    void* m_window;
    int m_picWidth = 0;
    int m_picHeight = 0;
    bool m_osdUsed[kOsdCount] {};
    __osd_info_t m_osd[kOsdCount] {};
    BvPlayDrawFun m_drawFun = nullptr;
    void* m_drawUser = nullptr;
    bool m_viewAreaActive = false;
    int m_viewAreaCounter = 0;
    int m_viewArea[4] {};  // left, top, right, bottom
    int m_proportion = 0;
    bool m_fishEyeView;
    BvPlayBeforeRenderCallback m_beforeRender = nullptr;
    void* m_beforeRenderUser = nullptr;
    BvPlayWrapperDrawCallback m_wrapperDraw = nullptr;
    void* m_wrapperDrawUser = nullptr;
    struct PictureEntry
    {
        char* png = nullptr;
        int length = 0;
        __BV_DEC_FRAME_S__* decoded = nullptr;
    };
    PictureEntry m_pictures[kPictureCount];
    BvPlayZoomCallbackParam m_zoom {};
    BvRenderCaptureCallback m_capture;
    void* m_captureUser;
    int m_renderEffect = 0;
};
