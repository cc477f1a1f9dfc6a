#include "BvPlay/PlayInstance/LocalFileSource.h"

#include "Common/RecordFile/RecordFrameHead.h"

#include <libyuv.h>

#include <QBuffer>
#include <QImage>

#include <cstring>
#include <new>

int LocalFileSource::OpenFile(const char* path, const char* password)
{
    CloseFile();
    std::unique_ptr<CBaseRecordFile> f = CreateRecordFileByName(path);
    if (!f)
        return -1;
    const int rc = f->Open(path, true, password, true, nullptr);
    if (rc != 0)
        return rc;
    m_buffer.reset(new (std::nothrow) uint8_t[bvrec::kFrameBufCapacity]);
    if (!m_buffer)
        return -1;
    m_file = std::move(f);
    return 0;
}

void LocalFileSource::CloseFile()
{
    if (m_file)
        m_file->Close();
    m_file.reset();
}

int LocalFileSource::OpenList(std::vector<PlayFileListItem> items)
{
    CloseFile();
    m_list = std::move(items);
    m_index = 0;
    int last = -1;
    for (; m_index < m_list.size(); ++m_index) {
        last = OpenFile(m_list[m_index].path, m_list[m_index].password);
        if (last == 0)
            return 0;
    }
    return last;
}

bool LocalFileSource::OpenNext()
{
    // The current file stays open until another one opened: at the end of the list it still
    // answers its time range.
    while (++m_index < m_list.size()) {
        std::unique_ptr<CBaseRecordFile> f = CreateRecordFileByName(m_list[m_index].path);
        if (!f || f->Open(m_list[m_index].path, true, m_list[m_index].password, true, nullptr) != 0)
            continue;
        CloseFile();
        m_file = std::move(f);
        return true;
    }
    return false;
}

namespace {
void copyPath(char* dst, size_t cap, const char* src, size_t srcCap)
{
    size_t n = 0;
    while (n < srcCap && n + 1 < cap && src[n])
        ++n;
    std::memcpy(dst, src, n);
    dst[n] = 0;
}
}  // namespace

std::vector<PlayFileListItem> LocalFileSource::FromText(const char* entries, unsigned long count)
{
    std::vector<PlayFileListItem> out;
    if (!entries)
        return out;
    const auto* e = reinterpret_cast<const BvPlayTextListEntry*>(entries);
    for (unsigned long i = 0; i < count; ++i) {
        PlayFileListItem it {};
        copyPath(it.path, sizeof it.path, e[i].path, sizeof e[i].path);
        it.startTime = e[i].startTime;
        it.endTime = e[i].endTime;
        out.push_back(it);
    }
    return out;
}

std::vector<PlayFileListItem> LocalFileSource::FromParam(const BvPlayNewOpenPlayFileListExParam* p)
{
    std::vector<PlayFileListItem> out;
    if (!p || !p->items)
        return out;
    for (int32_t i = 0; i < p->count; ++i) {
        PlayFileListItem it {};
        copyPath(it.path, sizeof it.path, p->items[i].path, sizeof p->items[i].path);
        it.startTime = p->items[i].startTime;
        it.endTime = p->items[i].endTime;
        it.reserved[0] = p->items[i].reserved[0];
        it.reserved[1] = p->items[i].reserved[1];
        out.push_back(it);
    }
    return out;
}

std::vector<PlayFileListItem> LocalFileSource::FromParam(const BvPlayNewOpenPlayFileListExParamV1* p)
{
    std::vector<PlayFileListItem> out;
    if (!p || !p->items)
        return out;
    for (int32_t i = 0; i < p->count; ++i) {
        PlayFileListItem it = p->items[i];
        it.path[sizeof it.path - 1] = 0;
        it.password[sizeof it.password - 1] = 0;
        out.push_back(it);
    }
    return out;
}

std::vector<uint8_t> bv_encode_picture(const __BV_DEC_FRAME_S__& d, int format)
{
    std::vector<uint8_t> out;
    if (d.width <= 0 || d.height <= 0 || !d.yPlane || !d.uPlane)
        return out;
    const size_t w = size_t(d.width), h = size_t(d.height);
    if (format == 4) {
        out.resize(w * h * 3 / 2);
        uint8_t* y = out.data();
        uint8_t* u = y + w * h;
        uint8_t* v = u + (w / 2) * (h / 2);
        if (d.vPlane) {
            if (libyuv::I420Copy(d.yPlane, d.yStride, d.uPlane, d.uvStride, d.vPlane, d.uvStride, y, int(w), u,
                                 int(w / 2), v, int(w / 2), d.width, d.height) != 0)
                out.clear();
        } else if (libyuv::NV12ToI420(d.yPlane, d.yStride, d.uPlane, d.uvStride, y, int(w), u, int(w / 2), v,
                                      int(w / 2), d.width, d.height) != 0) {
            out.clear();
        }
        return out;
    }
    std::vector<uint8_t> bgr(w * h * 3);
    int rc;
    if (d.vPlane)
        rc = libyuv::I420ToRGB24(d.yPlane, d.yStride, d.uPlane, d.uvStride, d.vPlane, d.uvStride, bgr.data(),
                                 int(w * 3), d.width, d.height);
    else
        rc = libyuv::NV12ToRGB24(d.yPlane, d.yStride, d.uPlane, d.uvStride, bgr.data(), int(w * 3), d.width, d.height);
    if (rc != 0)
        return out;
    if (format == 3)
        return bgr;
    if (format == 0) {
        // Top-down BMP: a negative height in the 54-byte header.
        out.assign(54, 0);
        const uint32_t image = uint32_t(w * h * 3);
        out[0] = 'B';
        out[1] = 'M';
        bvrec::wr32le(&out[2], image + 54);
        bvrec::wr32le(&out[10], 54);
        bvrec::wr32le(&out[14], 40);
        bvrec::wr32le(&out[18], uint32_t(d.width));
        bvrec::wr32le(&out[22], uint32_t(-d.height));
        bvrec::wr16le(&out[26], 1);
        bvrec::wr16le(&out[28], 24);
        bvrec::wr32le(&out[34], image);
        out.insert(out.end(), bgr.begin(), bgr.end());
        return out;
    }
    // PNG (JPEG 2000 has no encoder here; PNG is the lossless choice for both).
    QImage img(bgr.data(), d.width, d.height, int(w * 3), QImage::Format_BGR888);
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    if (!img.save(&buf, "PNG"))
        return out;
    out.assign(png.begin(), png.end());
    return out;
}
