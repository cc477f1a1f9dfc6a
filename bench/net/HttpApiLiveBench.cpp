// 64 sealed ("v0") live streams of an HTTP-API device from the simulator, each an "MPTg"
// connection of the stream entry points (bv_net_start_preview) carrying a D1 clip at
// 1 Mbit/s. Reports whether anything was dropped (a gap in a channel's frame numbers, a closed
// stream) and the client's CPU per received megabyte against a baseline in the same run: a
// plain reader of as many sockets (one epoll set, NetBench.h) that receives the same frames
// (same sizes, channels and arrival times) as the device sends them, a sealed body and a
// sealed frame start, and opens both with EVP's AES-256-GCM.
// BV_BENCH_SECONDS (default 30) sets the length, BV_BENCH_CHANNELS (default 64) the streams.
#include "BvNet/HttpAPI/bv_net_stream.h"
#include "net/DevSim.h"
#include "net/HttpApiStreams.h"
#include "net/SimPorts.h"

#include "NetBench.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QRegularExpression>

#include <openssl/evp.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace benchnet;

constexpr int kMaxChannels = 256;
constexpr size_t kSealedStart = 1024;  // frame bytes the device seals at the start of a "v0" frame
constexpr size_t kSealOverhead = 28;   // nonce and tag behind the cipher text

// These totals run on for the life of the process. The benchmark takes a snapshot when measuring
// starts and subtracts it, so frames from the start-up phase drop out.
std::atomic<uint64_t> g_frames{0};
std::atomic<uint64_t> g_bytes{0};
std::atomic<int> g_closed{0};
// Sized before g_recording is set and not resized while the callbacks store into it. Each callback
// claims its own slot through g_arrivalCount, so the streams need no lock.
std::vector<Arrival> g_arrivals;
std::atomic<size_t> g_arrivalCount{0};
std::atomic<bool> g_recording{false};
// Per channel, touched only by that stream's I/O thread until its stop returns.
uint32_t g_lastNumber[kMaxChannels];
uint64_t g_gaps[kMaxChannels];

void OnStatus(const char* text, void*)
{
    if (text && std::strstr(text, "\"network closed\""))
        g_closed.fetch_add(1);
}

bool OnData(const char* frame, int len, void* user)
{
    // Shorter buffers carry no full frame header and are left out of every figure. The achieved
    // rate later takes the same 40 bytes off per frame.
    if (!frame || len < 40)
        return true;
    // The user pointer is the channel number itself, not an address, so null simply means channel
    // 0.
    const size_t ch = size_t(reinterpret_cast<uintptr_t>(user));
    g_frames.fetch_add(1, std::memory_order_relaxed);
    g_bytes.fetch_add(uint64_t(len), std::memory_order_relaxed);
    uint32_t number;
    std::memcpy(&number, frame + 8, 4);
    // A last number of 0 means no frame yet, so a stream may begin at any number. After 7, a 10
    // adds 2 missing frames; a repeated 7 or a step back to 5 adds 1. This runs before the
    // recording test, so gaps during start-up count as well.
    if (g_lastNumber[ch] && number != g_lastNumber[ch] + 1)
        g_gaps[ch] += number > g_lastNumber[ch] ? number - g_lastNumber[ch] - 1 : 1;
    g_lastNumber[ch] = number;
    if (!g_recording.load(std::memory_order_relaxed))
        return true;
    const size_t i = g_arrivalCount.fetch_add(1, std::memory_order_relaxed);
    // The counter keeps rising when the array is full and the surplus arrivals are not stored, so
    // a reader has to clamp it to the array size.
    if (i < g_arrivals.size())
        g_arrivals[i] = Arrival{Clock::now().time_since_epoch().count(), uint32_t(len), uint32_t(ch)};
    return true;
}

struct CtxFree
{
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
using Ctx = std::unique_ptr<EVP_CIPHER_CTX, CtxFree>;

// Seals n bytes at `in` into out: cipher text, nonce, tag (the device's layout).
void Seal(EVP_CIPHER_CTX* c, const uint8_t* aad, size_t aadLen, const uint8_t* in, size_t n, uint64_t nonceNo,
          std::vector<uint8_t>& out)
{
    // The counter fills the first 8 of the 12 bytes. GCM needs a different nonce for each message
    // under one key, so the caller raises nonceNo before every call.
    uint8_t nonce[12] = {};
    std::memcpy(nonce, &nonceNo, sizeof nonceNo);
    const size_t at = out.size();
    // Output is appended, and the resize may move the buffer, so `in` must not point into `out`.
    out.resize(at + n + kSealOverhead);
    int len = 0;
    // Null cipher and key keep those already set in the context and change only the nonce, so the
    // context must have been given its key beforehand.
    EVP_EncryptInit_ex(c, nullptr, nullptr, nullptr, nonce);
    EVP_EncryptUpdate(c, nullptr, &len, aad, int(aadLen));
    EVP_EncryptUpdate(c, out.data() + at, &len, in, int(n));
    // GCM adds no padding, so this writes no bytes, but the tag can be fetched only after it.
    EVP_EncryptFinal_ex(c, out.data() + at + n, &len);
    std::memcpy(out.data() + at + n, nonce, 12);
    EVP_CIPHER_CTX_ctrl(c, EVP_CTRL_GCM_GET_TAG, 16, out.data() + at + n + 12);
}

// Opens m sealed bytes in place; false when the tag does not match.
bool Open(EVP_CIPHER_CTX* c, const uint8_t* aad, size_t aadLen, uint8_t* data, size_t m)
{
    // Without this check the subtraction below would wrap to a huge length.
    if (m < kSealOverhead)
        return false;
    const size_t n = m - kSealOverhead;
    int len = 0;
    // The nonce is read from behind the cipher text, and the tag has to be set before the final
    // call, which compares it. The plain text is already in the buffer by then, so a caller must
    // not use it when this returns false.
    return EVP_DecryptInit_ex(c, nullptr, nullptr, nullptr, data + n) == 1 &&
           EVP_DecryptUpdate(c, nullptr, &len, aad, int(aadLen)) == 1 &&
           EVP_DecryptUpdate(c, data, &len, data, int(n)) == 1 &&
           EVP_CIPHER_CTX_ctrl(c, EVP_CTRL_GCM_SET_TAG, 16, data + n + 12) == 1 &&
           EVP_DecryptFinal_ex(c, data + n, &len) == 1;
}

uint32_t Le32(const uint8_t* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// The baseline: the recorded frames as "MPTg" messages with a sealed body and a sealed frame
// start, each opened with EVP by the reader.
double BaselineCpu(const std::vector<Arrival>& frames, int channels)
{
    uint8_t key[32];
    for (int i = 0; i < 32; ++i)
        key[i] = uint8_t(i * 7 + 1);
    // One context for each direction: wrap uses only sealCtx and take only openCtx, so neither
    // disturbs the other's nonce or state.
    Ctx sealCtx(EVP_CIPHER_CTX_new()), openCtx(EVP_CIPHER_CTX_new());
    EVP_EncryptInit_ex(sealCtx.get(), EVP_aes_256_gcm(), nullptr, key, nullptr);
    EVP_DecryptInit_ex(openCtx.get(), EVP_aes_256_gcm(), nullptr, key, nullptr);
    const std::string head = "{\"msg_type\": 8}";
    std::vector<uint8_t> frame, body;
    uint64_t nonceNo = 0;
    auto wrap = [&](const Arrival& f, uint32_t n, std::vector<uint8_t>& wire) {
        frame.assign(f.len, uint8_t(n));
        // A frame of 5,000 bytes has 1,024 sealed, announced as 1,052 with nonce and tag, and
        // 3,976 following in the clear. A frame of 300 is sealed whole and announced as 328.
        const size_t sealed = std::min<size_t>(f.len, kSealedStart);
        const std::string clear = "{\"encrypt_length\": " + std::to_string(sealed + kSealOverhead) + "}";
        const auto* h = reinterpret_cast<const uint8_t*>(head.data());
        body.clear();
        Seal(sealCtx.get(), h, head.size(), reinterpret_cast<const uint8_t*>(clear.data()), clear.size(), ++nonceNo,
             body);
        // Room for the fixed header, which is filled in last because the lengths are known only
        // then.
        wire.assign(16, 0);
        wire.insert(wire.end(), head.begin(), head.end());
        wire.insert(wire.end(), body.begin(), body.end());
        Seal(sealCtx.get(), h, head.size(), frame.data(), sealed, ++nonceNo, wire);
        wire.insert(wire.end(), frame.begin() + long(sealed), frame.end());
        // Head, body and total length, the total without these 16 bytes; the first field is
        // overwritten by the magic. For the 5,000-byte frame: head 15, body 24 + 28 = 52, payload
        // 5,028, total 5,095.
        const uint32_t fields[4] = {0, uint32_t(head.size()), uint32_t(body.size()), uint32_t(wire.size() - 16)};
        std::memcpy(wire.data(), fields, sizeof fields);
        std::memcpy(wire.data(), "MPTg", 4);
    };
    // Opens every complete message in the connection's buffer and returns how many there were.
    auto take = [&](BaselineConn& c, bool* failed) {
        size_t at = 0, taken = 0;
        while (c.have - at >= 16) {
            uint8_t* m = c.buf.data() + at;
            const uint32_t hl = Le32(m + 4), bl = Le32(m + 8), total = Le32(m + 12);
            // The message is not complete yet; its bytes stay in the buffer for the next call.
            if (c.have - at - 16 < total)
                break;
            uint8_t* h = m + 16;
            uint8_t* b = h + hl;
            uint8_t* p = b + bl;
            unsigned e = 0;
            // The order matters: the body must be opened before the sealed length can be read from
            // it, and that length is checked against the bytes left in the message before the
            // frame start is opened.
            if (!Open(openCtx.get(), h, hl, b, bl) ||
                std::sscanf(reinterpret_cast<const char*>(b), "{\"encrypt_length\": %u", &e) != 1 ||
                e > total - hl - bl || !Open(openCtx.get(), h, hl, p, e)) {
                *failed = true;
                return taken;
            }
            at += 16 + total;
            ++taken;
        }
        if (at > 0) {
            // Moves the incomplete rest to the front, where the next bytes are added behind it;
            // the ranges may overlap, hence memmove.
            std::memmove(c.buf.data(), c.buf.data() + at, c.have - at);
            c.have -= at;
        }
        return taken;
    };
    return ReplayOverLoopback(frames, channels, wrap, take);
}

void BM_HttpApiLiveSealed(benchmark::State& state)
{
    const int seconds = EnvInt("BV_BENCH_SECONDS", 30);
    // Capped because the channel number indexes the fixed per-channel arrays.
    const int channels = std::min(EnvInt("BV_BENCH_CHANNELS", 64), kMaxChannels);
    for (auto _ : state) {
        bvtest::DevSim sim;
        // An empty "--clip" keeps the helper from adding its small fixture: the simulator makes the clip.
        if (!sim.start({"--http-port", "0", "--http-api", "on", "--stream-version", "v0", "--channels",
                        QString::number(channels), "--clip", "", "--clip-size", "704x576", "--bitrate", "1024",
                        "--gop", "50", "--clip-dir", QStringLiteral(BV_BENCH_MEDIA_DIR)})) {
            state.SkipWithError("simulator did not start");
            return;
        }
        const double clipBytesPerS = ClipBytesPerSecond(sim);
        const int port = bvtest::simSidePort(sim, "http");
        const httpapitest::StreamKey key = httpapitest::KeyFor(port);
        if (key.id.empty()) {
            state.SkipWithError("no stream key");
            return;
        }
        const std::string loadBefore = LoadAverage();
        // Reset before any stream starts, since the callbacks use these arrays from the first
        // frame on.
        std::fill(std::begin(g_lastNumber), std::end(g_lastNumber), 0u);
        std::fill(std::begin(g_gaps), std::end(g_gaps), 0ull);
        g_closed = 0;
        std::vector<bv_net_stream_handle> streams;
        for (int ch = 0; ch < channels; ++ch) {
            const std::string text = httpapitest::StartText(port, key, "v0", ch, "\"auto connect\":false");
            bv_net_stream_param p{text.c_str(), &OnStatus, &OnData, reinterpret_cast<void*>(uintptr_t(ch))};
            streams.push_back(bv_net_start_preview(&p));
        }
        // A failed start leaves a null handle in the list; it is not counted here and is skipped
        // when the streams are stopped.
        const int started = int(std::count_if(streams.begin(), streams.end(), [](void* h) { return h != nullptr; }));
        // Measured once every stream runs; frames before that are not counted.
        sim.waitFor("exit", 1, 3000);
        // Room for 60 frames a second per channel plus a reserve: 64 channels for 30 s give
        // 115,200 + 4,096 = 119,296. Arrivals beyond that would be missing from the replay while
        // their bytes still count, which would make the baseline look too cheap.
        g_arrivals.assign(size_t(channels) * 60 * size_t(seconds) + 4096, Arrival{});
        g_arrivalCount = 0;
        const uint64_t frames0 = g_frames.load(), bytes0 = g_bytes.load();
        const int opened = sim.count("mptg-request", "type=1");
        g_recording = true;
        // Covers all threads of this process, so the library's I/O threads are included.
        const double cpu0 = CpuSeconds(RUSAGE_SELF);
        const auto t0 = Clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(seconds));
        g_recording = false;
        const double cpu = CpuSeconds(RUSAGE_SELF) - cpu0;
        const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
        const uint64_t frames = g_frames.load() - frames0, bytes = g_bytes.load() - bytes0;
        // Read before the streams are stopped, so that closing them here cannot count as a loss.
        const int closedWhileRunning = g_closed.load();
        for (auto& h : streams)
            if (h)
                bv_net_stop_preview(h);
        uint64_t gaps = 0;
        for (int ch = 0; ch < channels; ++ch)
            gaps += g_gaps[ch];
        // Stopped before the replay, so the simulator does not compete with the baseline for the
        // CPU.
        sim.stop();
        const std::string loadAfter = LoadAverage();

        std::vector<Arrival> arrivals(g_arrivals.begin(),
                                      g_arrivals.begin() + long(std::min(g_arrivalCount.load(), g_arrivals.size())));
        // A slot is claimed before its time is taken, so two threads can store their arrivals out
        // of order; the replay follows the arrival times.
        std::sort(arrivals.begin(), arrivals.end(), [](const Arrival& x, const Arrival& y) { return x.ns < y.ns; });
        const double base = BaselineCpu(arrivals, channels);

        const double mb = double(bytes) / (1024.0 * 1024.0);
        const double n = double(std::max<uint64_t>(frames, 1));
        const double clientMsPerMb = mb > 0 ? 1000.0 * cpu / mb : 0;
        // Both sides are divided by the same megabytes, so the ratio is that of the CPU times: 3 s
        // against 2 s gives 1.5.
        const double baseMsPerMb = mb > 0 ? 1000.0 * base / mb : 0;
        const double ratio = baseMsPerMb > 0 ? clientMsPerMb / baseMsPerMb : 0;
        const double requested = clipBytesPerS * channels;
        const double achieved = (double(bytes) - 40.0 * double(frames)) / wall;
        const double kept = requested > 0 ? 100.0 * achieved / requested : 0;
        // A stream that never started or whose request the simulator did not log counts as dropped
        // too, even when no frame number is missing.
        const bool dropped = gaps > 0 || closedWhileRunning > 0 || started < channels || opened < channels;
        state.counters["streams"] = double(started);
        state.counters["frames_received"] = double(frames);
        state.counters["frames_missing"] = double(gaps);
        state.counters["streams_closed"] = double(closedWhileRunning);
        state.counters["MB_per_s"] = mb / wall;
        state.counters["client_cpu_ms_per_MB"] = clientMsPerMb;
        state.counters["baseline_cpu_ms_per_MB"] = baseMsPerMb;
        state.counters["ratio"] = ratio;
        state.counters["sim_rate_percent"] = kept;
        std::printf("HTTP-API v0, %d streams (%d started, %d opened), %d s, load %s before, %s after: received "
                    "%llu frames (%.1f fps), %.2f MB/s; %llu frames missing, %d streams closed; client %.1f us/frame, "
                    "%.2f ms/MB; baseline %.1f us/frame, %.2f ms/MB\n",
                    channels, started, opened, seconds, loadBefore.c_str(), loadAfter.c_str(),
                    (unsigned long long)frames, double(frames) / wall, mb / wall, (unsigned long long)gaps,
                    closedWhileRunning, 1e6 * cpu / n, clientMsPerMb, 1e6 * base / n, baseMsPerMb);
        std::printf("http-api live %dx D1 1 Mbit/s sealed: %s; client %.2fx baseline CPU/MB (goal <= 2x); "
                    "simulator kept %.0f %% of rate%s\n",
                    channels, dropped ? "DROPPED" : "nothing dropped", ratio, kept,
                    kept < 95.0 ? " (the simulator is the limit: it could not send the requested rate)" : "");
        std::fflush(stdout);
        // Comes after the printing, so the figures of a failed run can still be read.
        if (dropped)
            state.SkipWithError("frames or streams were dropped");
    }
}
// One iteration already lasts the whole configured time; without the fixed count the library would
// choose how often to repeat it.
BENCHMARK(BM_HttpApiLiveSealed)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    bv_net_init();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
