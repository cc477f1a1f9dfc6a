#pragma once
// MP4 record files: written by the muxer, read back by the demuxer.
#include "Common/RecordFile/BaseRecordFile.h"

#include <memory>

class mp4_demuxer;
class mp4_muxer;

class CBvMP4RecordFile : public CBaseRecordFile
{
public:
    CBvMP4RecordFile();
    ~CBvMP4RecordFile() override;

    int Open(const char *path, bool read, const char *text, bool refuseVariant,
             const backupspecialinfo_t *backup) override;
    int Close() override;
    int ReadFrame(void *frame, int &size) override;
    int WriteFrame(void *frame, int &size) override;
    int SeekByTime(unsigned long long time) override;
    int GetTimeRange(unsigned long long &first, unsigned long long &last) override;
    int GetKeyFrameCount() override;
    int SeekByKeyFrameIndex(int index) override;
    int Flush() override;

    // Memory the writer's sample index holds now (benchmark figure).
    size_t WriterIndexMemory() const;

private:
    std::unique_ptr<mp4_demuxer> m_demuxer;
    std::unique_ptr<mp4_muxer> m_muxer;
    bool m_open = false;
};
