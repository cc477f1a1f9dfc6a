#pragma once
// Thumbnail fetches on a socket of their own. A fetch asks for the pictures of its request
// records (from the first one not answered yet), receives them and writes each as a file:
// `CThumbnailsConn` (playback thumbnails, 811) hands the pictures to a second worker that
// writes the files and reports them, so the network never waits for the disk;
// `CChannelThumbnailsConn` (channel thumbnails, 812) writes and reports on its one worker.
#include "BvNetThumbnails.h"
#include "BvSyncSocketWrapper.h"
#include "DeviceSideSessions.h"
#include "ThumbnailRecords.h"

#include "Common/SdkEvent.h"

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace bvnet {

class DevConnection;

// What both kinds share: the request, the attempts and the receive worker.
class ThumbnailSession : public DeviceSideSession
{
public:
    ThumbnailSession(std::shared_ptr<DevConnection> conn, const char* socketName, uint16_t mainType,
                     uint32_t slotSize, const ThumbnailLayout& layout);
    virtual ~ThumbnailSession();

    // False for a request the fetch refuses (see BvNetStartGetPlaybackThumbnails).
    bool SetRequest(const BvNetPlaybackThumbnailsParam& p);

    // Makes `folder` and its missing parents; true when it is a folder afterwards.
    static bool MakeFolder(const std::string& folder);

protected:
    // The receive worker's results; `response` holds the layout's kept bytes.
    virtual void OnNoPicture(const uint8_t* response) = 0;
    virtual void OnPicture(const uint8_t* response, uint8_t format, const uint8_t* frame, uint32_t length) = 0;
    virtual void OnBatchOver() = 0;
    // Whether the batch end closes the fetch even with requests unanswered.
    virtual bool BatchEndIsFinal() const = 0;
    virtual const char* SendText() const = 0;
    virtual const char* RecvText() const = 0;

    void Report(const ThumbnailsDecode* result);

    BvNetThumbnailsCallback m_result_cb = nullptr;
    void* m_user = nullptr;
    std::string m_folder;
    int32_t m_picture_type = 5;
    int32_t m_total = 0;
    int32_t m_received = 0;

private:
    enum class Attempt { Failed, Ended, Over };
    void Run() override;
    Attempt RunAttempt();
    std::vector<uint8_t> RequestBody() const;

    uint16_t m_main;
    uint32_t m_slot;
    ThumbnailLayout m_layout;
    std::vector<uint8_t> m_requests;  // m_total slots of m_slot bytes
    int m_retries = 3;
};

class CThumbnailsConn : public ThumbnailSession
{
public:
    explicit CThumbnailsConn(std::shared_ptr<DevConnection> conn);
    ~CThumbnailsConn() override;

    bool Start() override;
    void Stop() override;

private:
    // One received result: the response record (112 bytes) and the picture's frame record
    // (empty for "no picture"); `end` marks the end of the batch.
    struct Item
    {
        bool end = false;
        std::vector<uint8_t> response;
        std::vector<uint8_t> frame;
    };

    void OnNoPicture(const uint8_t* response) override;
    void OnPicture(const uint8_t* response, uint8_t format, const uint8_t* frame, uint32_t length) override;
    void OnBatchOver() override;
    bool BatchEndIsFinal() const override { return false; }
    const char* SendText() const override { return "===kolvy, thunmbails send :%d\n"; }
    const char* RecvText() const override { return "===kolvy, thunmbails recv :%d\n"; }

    void Queue(Item item);
    static long DecodeFun(void* self);
    void NetDecodeVideoFrame();

    std::mutex m_mutex;
    std::deque<Item> m_queue;
    CSdkEvent m_queue_event;
    CSdkEvent m_decode_done_event;
    bool m_decode_scheduled = false;
};

class CChannelThumbnailsConn : public ThumbnailSession
{
public:
    explicit CChannelThumbnailsConn(std::shared_ptr<DevConnection> conn);
    // The worker ends before this part of the object goes: it calls into it.
    ~CChannelThumbnailsConn() override { Stop(); }

private:
    void OnNoPicture(const uint8_t* response) override;
    void OnPicture(const uint8_t* response, uint8_t format, const uint8_t* frame, uint32_t length) override;
    void OnBatchOver() override;
    bool BatchEndIsFinal() const override { return true; }
    const char* SendText() const override { return "======send :%d\n"; }
    const char* RecvText() const override { return "======recv :%d\n"; }
};

}  // namespace bvnet
