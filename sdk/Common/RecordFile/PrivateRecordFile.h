#pragma once
// The system's own record-file container: a 40-byte file head, 16 bytes of times, the frame
// records padded to 8 bytes, and a tail with the key-frame index ("ListIdx") and the backup
// block. A file that was never closed has no tail; its index is rebuilt by scanning frames.
#include "Common/RecordFile/BaseRecordFile.h"

#include <cstdint>
#include <vector>

struct BvFileFrameIndexItem
{
    uint64_t time = 0;
    uint64_t offset = 0;     // the frame's head
    uint64_t refOffset = 0;  // the 'I' frame to decode first ('V' frames)
    uint8_t flag = 0;        // 1 on the first entry when the second video frame is a 'V' frame
};

class CBvPrivateRecordFile : public CBaseRecordFile
{
public:
    CBvPrivateRecordFile();
    ~CBvPrivateRecordFile() override;

    int Open(const char *path, bool read, const char *text, bool refuseVariant,
             const backupspecialinfo_t *backup) override;
    int Close() override;
    int ReadFrame(void *frame, int &size) override;
    int WriteFrame(void *frame, int &size) override;
    int SeekByTime(unsigned long long time) override;
    int GetTimeRange(unsigned long long &first, unsigned long long &last) override;
    int GetKeyFrameCount() override;
    int SeekByKeyFrameIndex(int index) override;

    const std::vector<BvFileFrameIndexItem> &Index() const { return m_index; }

private:
    void Tidy();
    int ReadFileHeadInfo(bool refuseVariant);
    int ReadFileTailInfo();
    int DirectlyReadTailInfo();
    int ReadRefFrameInfo();
    int GenerateTailInfo();
    int WriteFileInfo();
    int GetFrameIndex(unsigned long long time) const;
    bool ReadHeadAt(uint64_t offset, uint8_t *head);

    uint8_t m_fileHead[40] = {};
    std::vector<BvFileFrameIndexItem> m_index;
    uint64_t m_u64WritePos = 56;
    uint64_t m_u64PendingJump = 0;
    uint64_t m_u64LastKeyOffset = 0;
    uint32_t m_nLastKeyNumber = 0;
    bool m_bFirstFrameShown = true;
    bool m_bStartAtSecond = true;
    uint64_t m_u64DataStart = 56;
};
