#pragma once
// The record file (or list of files) a local-file instance reads, shared by local playback
// and local thumbnails: opening by extension, the list walk, and the frame buffer.
#include "BvPlay/BvPlayFile.h"
#include "Common/RecordFile/BaseRecordFile.h"

#include <memory>
#include <vector>

class LocalFileSource
{
public:
    // Closes the current file and opens path for reading (the variant magic refused).
    int OpenFile(const char* path, const char* password);
    void CloseFile();
    // Replaces the list and opens its first entry that opens; 0 or the last error.
    int OpenList(std::vector<PlayFileListItem> items);
    // Opens the entries after the current one until one opens; false when none is left.
    bool OpenNext();
    void ClearList() { m_list.clear(); m_index = 0; }

    CBaseRecordFile* file() const { return m_file.get(); }
    uint8_t* buffer() const { return m_buffer.get(); }
    std::vector<PlayFileListItem>& list() { return m_list; }
    size_t index() const { return m_index; }
    void setIndex(size_t i) { m_index = i; }

    static std::vector<PlayFileListItem> FromText(const char* entries, unsigned long count);
    static std::vector<PlayFileListItem> FromParam(const BvPlayNewOpenPlayFileListExParam* p);
    static std::vector<PlayFileListItem> FromParam(const BvPlayNewOpenPlayFileListExParamV1* p);

private:
    std::unique_ptr<CBaseRecordFile> m_file;
    std::unique_ptr<uint8_t[]> m_buffer;
    std::vector<PlayFileListItem> m_list;
    size_t m_index = 0;
};

// Encodes an I420 picture for a capture callback or a file: 0 BMP, 3 RGB24, 4 I420 planes,
// 1 and 2 PNG. Empty on failure.
std::vector<uint8_t> bv_encode_picture(const __BV_DEC_FRAME_S__& pic, int format);
