#pragma once
// What the download benchmarks share: a download through BvNet whose data callback sees (and may
// keep) every frame record, and the two plain writes a download is set against: the frame
// records written one after another as a writer gets them (the goal's baseline: "a plain
// sequential write of the same frames"), and the same bytes in 1-MiB blocks, which no frame
// writer can match and is printed beside it only.
#include "BvNet/BvNet.h"
#include "BvNet/BvNetDownload.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace bvbench {

using FrameList = std::vector<std::vector<uint8_t>>;

struct FrameRun
{
    using Clock = std::chrono::steady_clock;
    std::mutex m;
    std::condition_variable cv;
    bool ended = false;
    uint32_t endCode = 0;
    uint64_t bytes = 0;
    bool keep = true;          // the frames go into the file
    bool haveFirst = false;    // set on the download's writer, read once it ended
    Clock::time_point first;   // when the first frame reached the data callback
    FrameList *copy = nullptr; // the frames, for the plain write

    static void onStatus(uint32_t code, uint32_t, uint32_t, void *user)
    {
        auto *r = static_cast<FrameRun *>(user);
        if (code == BvNetMsgDownloadRecordPercent || code == BvNetMsgDownloadRecordOK
            || code == BvNetMsgDownloadRecordReceived)
            return;
        std::lock_guard<std::mutex> lk(r->m);
        r->ended = true;
        r->endCode = code;
        r->cv.notify_all();
    }
    static int onData(void *frame, uint32_t length, void *user)
    {
        auto *r = static_cast<FrameRun *>(user);
        if (!r->haveFirst) {
            r->haveFirst = true;
            r->first = Clock::now();
        }
        r->bytes += length;
        if (r->copy) {
            auto *p = static_cast<uint8_t *>(frame);
            r->copy->emplace_back(p, p + length);
        }
        return r->keep ? 1 : 0;
    }
    // Waits for the end; true when the download closed normally.
    bool wait()
    {
        std::unique_lock<std::mutex> lk(m);
        cv.wait_for(lk, std::chrono::minutes(5), [&] { return ended; });
        return ended && endCode == BvNetMsgDownloadRecordClosed;
    }
};

// Starts a download, waits for its end and stops it; seconds taken, or -1 (with `setup`, the
// seconds from the start to the first frame).
template <typename Start>
double timedDownload(FrameRun &run, double *setup, Start start)
{
    const auto t0 = FrameRun::Clock::now();
    BvNetHandle h = start();
    if (!h)
        return -1;
    const bool ok = run.wait();
    const double s = std::chrono::duration<double>(FrameRun::Clock::now() - t0).count();
    if (setup)
        *setup = run.haveFirst ? std::chrono::duration<double>(run.first - t0).count() : 0;
    BvNetStopDownloadFile(&h);
    return ok ? s : -1;
}

// One record of `channel` from `begin` to `end` downloaded by file into `path`; seconds taken,
// or -1 (with `setup`, the seconds from the start to the first frame).
inline double downloadRecord(BvNetHandle conn, int channel, const BvNetDateTime &begin, const BvNetDateTime &end,
                             uint32_t fileSize, const std::string &path, FrameRun &run, double *setup = nullptr)
{
    BvNetRecordRsp rec{};
    rec.size = sizeof rec;
    rec.begin = begin;
    rec.end = end;
    rec.recordType = 1;
    rec.fileSize = fileSize;
    char paths[1][512] = {};
    std::strncpy(paths[0], path.c_str(), 511);
    BvNetDownloadByFileParam p;
    std::memset(&p, 0, sizeof p);
    p.channel = channel;
    p.kind = 1;
    p.records = &rec;
    p.paths = paths;
    p.count = 1;
    p.statusCallback = &FrameRun::onStatus;
    p.dataCallback = &FrameRun::onData;
    p.userData = &run;
    return timedDownload(run, setup, [&] { return BvNetStartDownloadByFile(conn, &p); });
}

// The span of `channel` from `begin` to `end` downloaded by time into `path`; seconds or -1.
inline double downloadSpan(BvNetHandle conn, int channel, const BvNetDateTime &begin, const BvNetDateTime &end,
                           const std::string &path, FrameRun &run)
{
    BvNetDownloadByTimeParam p;
    std::memset(&p, 0, sizeof p);
    p.channel = channel;
    p.recordType = 0xffffffffu;
    p.begin = begin;
    p.end = end;
    std::strncpy(p.path, path.c_str(), sizeof p.path - 1);
    p.segments = 1;
    p.statusCallback = &FrameRun::onStatus;
    p.dataCallback = &FrameRun::onData;
    p.userData = &run;
    return timedDownload(run, nullptr, [&] { return BvNetStartDownloadByTime(conn, &p); });
}

inline uint64_t frameBytes(const FrameList &frames)
{
    uint64_t n = 0;
    for (const auto &f : frames)
        n += f.size();
    return n;
}

// The goal's baseline: the frame records one after another into one file, closed, as a writer
// gets them (stdio's own buffer, one fwrite a frame). Seconds, or -1.
inline double plainFrameWrite(const std::string &path, const FrameList &frames)
{
    const auto t0 = std::chrono::steady_clock::now();
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f)
        return -1;
    for (const auto &fr : frames)
        std::fwrite(fr.data(), 1, fr.size(), f);
    std::fclose(f);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// The same kind of bytes in 1-MiB writes from memory, one buffer after another (not one block
// again and again, which stays in the processor's cache). Seconds, or -1.
template <typename Buffers>
double plainBlockWrite(const std::string &path, const Buffers &buffers)
{
    const auto t0 = std::chrono::steady_clock::now();
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f)
        return -1;
    constexpr size_t kBlock = 1 << 20;
    for (const auto &b : buffers) {
        const size_t size = size_t(b.size());
        for (size_t at = 0; at < size; at += kBlock)
            std::fwrite(reinterpret_cast<const char *>(b.data()) + at, 1, std::min(kBlock, size - at), f);
    }
    std::fclose(f);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace bvbench
