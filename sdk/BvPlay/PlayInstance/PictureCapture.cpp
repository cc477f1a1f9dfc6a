// Snapshots of a stream instance: the copy of the picture on screen and the requests the
// render step serves from the picture it just drew.
#include "PictureCapture.h"

#include "BvPlay/Video/AppleRender.h"

#include <libyuv.h>

#include <algorithm>

bool PictureCapture::Copy(const __BV_DEC_FRAME_S__& cur, Snapshot& out)
{
    std::vector<uint8_t>& planes = out.planes;
    __BV_DEC_FRAME_S__& dec = out.dec;
    if (cur.width <= 0 || cur.height <= 0 || !cur.yPlane || !cur.uPlane || !cur.vPlane)
        return false;
    // Takes over the other fields as they are; until the plane pointers and strides are replaced
    // below, dec still points into the source picture.
    dec = cur;
    const size_t w = size_t(cur.width), h = size_t(cur.height);
    // Chroma sizes round up so that odd pictures keep their last column and row: 5x3 gives 3x2
    // chroma planes and 15 + 2 * 6 = 27 bytes.
    const size_t cw = (w + 1) / 2, ch = (h + 1) / 2;
    planes.resize(w * h + 2 * cw * ch);
    dec.yPlane = planes.data();
    dec.uPlane = dec.yPlane + w * h;
    dec.vPlane = dec.uPlane + cw * ch;
    dec.yStride = int(w);
    dec.uvStride = int(cw);
    // Source strides may be wider than the picture; the copy is tightly packed, with strides equal
    // to the plane widths.
    return libyuv::I420Copy(cur.yPlane, cur.yStride, cur.uPlane, cur.uvStride, cur.vPlane, cur.uvStride, dec.yPlane,
                            dec.yStride, dec.uPlane, dec.uvStride, dec.vPlane, dec.uvStride, cur.width,
                            cur.height) == 0;
}

int PictureCapture::Save(const Snapshot& copy, const _CAPTURE_CALLBACK_PARAM_& param)
{
    return CAppleRender::SaveImageWithoutLock(&copy.dec, param) ? 0 : -1;
}

bool PictureCapture::WaitForNextPicture(const std::string& path, std::chrono::milliseconds timeout, bool& ok)
{
    auto request = std::make_shared<Request>();
    request->path = path;
    {
        // The list lock is dropped before the wait. Serve needs it to take the requests, and
        // neither method holds it together with a request's own mutex.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_requests.push_back(request);
    }
    {
        std::unique_lock<std::mutex> lock(request->mutex);
        // The predicate reads `served` under the request's mutex, so a picture saved before this
        // wait begins is not missed and a spurious wake-up does not end it.
        if (request->done.wait_for(lock, timeout, [&] { return request->served; })) {
            ok = request->ok;
            return true;
        }
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = std::find(m_requests.begin(), m_requests.end(), request);
    // Serve may have swapped the list out just before the timeout, so not finding the request here
    // is normal; the shared pointer keeps it alive until Serve is done with it.
    if (it != m_requests.end())
        m_requests.erase(it);
    return false;
}

void PictureCapture::Serve(const __BV_PICTURE_S__* picture)
{
    std::vector<std::shared_ptr<Request>> taken;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Taking the whole list at once keeps the lock short while images are encoded; a request
        // added from now on waits for the next picture.
        taken.swap(m_requests);
    }
    for (auto& r : taken) {
        _CAPTURE_CALLBACK_PARAM_ param {};
        param.mode = 3;
        param.target = const_cast<char*>(r->path.c_str());
        // Saved before the request's mutex is taken, so a requester whose time runs out can return
        // without waiting for the encoding.
        const bool ok = picture && CAppleRender::SaveImageWithoutLock(&picture->dec, param);
        std::lock_guard<std::mutex> lock(r->mutex);
        r->served = true;
        r->ok = ok;
        r->done.notify_all();
    }
}
