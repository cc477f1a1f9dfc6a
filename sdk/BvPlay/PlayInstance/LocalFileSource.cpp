#include "BvPlay/PlayInstance/LocalFileSource.h"

#include "BvPlay/Video/AppleRender.h"

#include "Common/RecordFile/RecordFrameHead.h"

#include <libyuv.h>

#include <QBuffer>
#include <QImage>

#include <cerrno>
#include <cstring>
#include <new>

#include <sys/stat.h>

int LocalFileSource::OpenFile(const char* path, const char* password)
{
    CloseFile();
    std::unique_ptr<CBaseRecordFile> f = CreateRecordFileByName(path);
    if (!f)
        return -1;
    const int rc = f->Open(path, true, password, true, nullptr);
    if (rc != 0) {
        // The callers tell a missing file from one they may not read.
        struct stat st;
        return rc == -1 && ::stat(path, &st) != 0 && errno == ENOENT ? -2 : rc;
    }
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
    // The same bytes a capture to a buffer hands out for that format.
    QByteArray bytes;
    if (!CAppleRender::EncodePicture(d, format, false, &bytes))
        return {};
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}
