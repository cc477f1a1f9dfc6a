#pragma once
// Record files in RIFF AVI that common players open; frame heads ride behind each chunk.
#include "Common/RecordFile/BaseRecordFile.h"

struct avi_file_t;

class CBvAVIRecordFile : public CBaseRecordFile
{
public:
    CBvAVIRecordFile();
    ~CBvAVIRecordFile() override;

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

    // AVI audio format tag and video compressor code for the system's codec numbers.
    static int AudioFormatTag(int codec);
    static const char *VideoCompressor(int codec);

private:
    void Tidy();
    int WriteAudio(const uint8_t *frame);

    avi_file_t *m_avi = nullptr;
    bool m_bAudioDescribed = false;
    bool m_bVideoDescribed = false;
};
