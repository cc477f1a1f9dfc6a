#pragma once
// MP4 record files: written by the muxer, read back by the demuxer.
#include "Common/RecordFile/BaseRecordFile.h"

#include <memory>
#include <vector>

struct Mp4NalUnit;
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
    int WriteConvertedFrame(const void *frame, int &size) override;
    // Every byte it adds to the disk is in a reservation ahead, taken from the budget first.
    bool TakesOwnRoom() const override;

    // Memory the writer's sample index holds now (benchmark figure).
    size_t WriterIndexMemory() const;

private:
    // What WriteFrame does around the muxer's write; units null: the frame's own payload.
    int writeSample(const uint8_t *frame, const std::vector<Mp4NalUnit> *units, uint32_t length);

    std::unique_ptr<mp4_demuxer> m_demuxer;
    std::unique_ptr<mp4_muxer> m_muxer;
    bool m_open = false;
    std::vector<Mp4NalUnit> m_units;  // WriteConvertedFrame's, kept for the next frame
};
