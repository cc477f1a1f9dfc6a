// The one-shot device sessions end to end against the simulator: the clock request's reply
// (and the null reply of a silent device cut by the stop), the asynchronous snapshot written
// whole or not at all, snapshots over one kept capture socket, and the stored pictures with their statuses (picture, none, refusals
// over three attempts). Requests the sessions refuse start nothing.
#include "BvNet/BvNetAlarmParam.h"
#include "BvNet/BvNetDeviceSessions.h"
#include "BvNet/BvNetOperations.h"
#include "BvNet/DeviceSideSessions.h"
#include "ReleaseCheck.h"
#include "SimConnection.h"
#include "ThumbnailPackInput.h"

#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

using bvtest::SimConnection;

namespace {

// What `name`'s last simulator event says for `key`.
QString EventText(bvtest::DevSim& sim, const QString& name, const QString& key)
{
    // The word boundary keeps a key from matching the tail of a longer one, and the value runs to
    // the next blank: "EVENT capture ch=2 len=20" gives "20" for len. Later lines overwrite
    // earlier ones, so the last matching event wins, and without a match the result is an empty
    // string. Name and key go into the pattern unescaped.
    const QRegularExpression re(QString("^EVENT %1 .*\\b%2=(\\S+)").arg(name, key));
    QString v;
    for (const QString& l : sim.lines()) {
        const auto m = re.match(l);
        if (m.hasMatch())
            v = m.captured(1);
    }
    return v;
}

// One recorder serves the timing, picture and asynchronous capture sessions. Their callbacks
// append under m and wake cv; the tests wait with waitUntil and read the lists under the lock or
// after the session has been stopped.
struct Recorder
{
    std::mutex m;
    std::condition_variable cv;
    std::vector<std::vector<uint8_t>> replies;  // timing replies; empty for a null one
    int nulls = 0;
    std::vector<BvNetPictureInfo> pictures;
    std::vector<QByteArray> pictureBytes;
    std::vector<int32_t> formats;
    std::vector<int32_t> codes;
    std::vector<QByteArray> snapshots;  // asynchronous captures; empty for a null one
    int snapshotNulls = 0;

    // Null pictures are counted apart from real ones, so a test can tell one null answer from none
    // and from several.
    static void onSnapshot(const void* picture, uint32_t length, void* user)
    {
        auto* self = static_cast<Recorder*>(user);
        std::lock_guard<std::mutex> lk(self->m);
        if (picture)
            self->snapshots.emplace_back(static_cast<const char*>(picture), int(length));
        else
            ++self->snapshotNulls;
        self->cv.notify_all();
    }
    // Returns on either outcome, so a test that gets the wrong one fails on its next check and
    // need not run into the timeout.
    bool snapshotCame()
    {
        return waitUntil([](Recorder& r) { return !r.snapshots.empty() || r.snapshotNulls > 0; });
    }
    static void onTiming(const void* reply, void* user)
    {
        auto* self = static_cast<Recorder*>(user);
        std::lock_guard<std::mutex> lk(self->m);
        if (!reply) {
            ++self->nulls;
        } else {
            // A reply starts with a 32-bit length that counts the word itself. With a length of
            // 12, the copy takes these 4 bytes and the 8 after them. It is read through memcpy,
            // which needs no alignment.
            uint32_t n = 0;
            std::memcpy(&n, reply, 4);
            const auto* b = static_cast<const uint8_t*>(reply);
            self->replies.emplace_back(b, b + n);
        }
        self->cv.notify_all();
    }
    static void onPicture(const BvNetPictureInfo* info, void* user, int32_t reserved, int32_t format)
    {
        auto* self = static_cast<Recorder*>(user);
        std::lock_guard<std::mutex> lk(self->m);
        EXPECT_EQ(reserved, 0);
        // Copying the info copies its data pointer and not the picture, so the bytes are stored
        // separately in pictureBytes. Tests that look at the content later use that copy.
        self->pictures.push_back(*info);
        self->pictureBytes.emplace_back(reinterpret_cast<const char*>(info->data), int(info->length));
        self->formats.push_back(format);
        self->cv.notify_all();
    }
    static void onStatus(int32_t code, void* user)
    {
        auto* self = static_cast<Recorder*>(user);
        std::lock_guard<std::mutex> lk(self->m);
        self->codes.push_back(code);
        self->cv.notify_all();
    }
    // The predicate gets the recorder with m already held and must not lock it again. It is tried
    // before the first sleep, so events that came before the call count too.
    template <typename Pred>
    bool waitUntil(Pred pred, int ms = 15000)
    {
        std::unique_lock<std::mutex> lk(m);
        return cv.wait_for(lk, std::chrono::milliseconds(bvtest::scaledMs(ms)), [&] { return pred(*this); });
    }
    // Looks at the last code alone: the closed status has to end the list, whatever statuses came
    // before it.
    bool closed()
    {
        return waitUntil([](Recorder& r) { return !r.codes.empty() && r.codes.back() == BvNetMsgRecordPlayClosed; });
    }
};

// Stops its session when it goes out of scope, also when a failed ASSERT leaves the test early.
// Declare it after the device and the recorder: locals are destroyed in reverse order, so the
// session ends while both still exist. After an explicit stop the handle is null and the
// destructor's stop has nothing to do.
struct Handle
{
    BvNetHandle h = nullptr;
    void (*stop)(BvNetHandle*);
    explicit Handle(void (*s)(BvNetHandle*)) : stop(s) {}
    ~Handle() { stop(&h); }
};

// A timing request: its length word and 8 bytes of clock.
std::vector<uint8_t> TimingRequest()
{
    // The length word says 12 and so counts its own 4 bytes; the 8 filler bytes need no meaning,
    // as the tests look at lengths alone.
    std::vector<uint8_t> r(12, 0x11);
    const uint32_t n = 12;
    std::memcpy(r.data(), &n, 4);
    return r;
}

// Fills the caller's vector with a 64-byte request whose first word is its length, and points the
// parameters into it. The vector must therefore stay alive and keep its size while the parameters
// are in use. The zeros after the length matter too: the simulator is later expected to see a user
// that is not 0.
BvNetGetPictureParam PictureParam(Recorder* rec, std::vector<uint8_t>& request)
{
    request.assign(64, 0);
    const uint32_t n = 64;
    std::memcpy(request.data(), &n, 4);
    BvNetGetPictureParam p {};
    p.request = request.data();
    p.dataCallback = &Recorder::onPicture;
    p.userData = rec;
    p.statusCallback = &Recorder::onStatus;
    return p;
}

BvNetCaptureParam CaptureParam(const QString& path, uint32_t channel)
{
    BvNetCaptureParam p {};
    p.channel = channel;
    // snprintf cuts a path that is too long for the field and still terminates it. A null QString
    // gives an empty path, which is how the tests ask for no file.
    std::snprintf(p.path, sizeof p.path, "%s", path.toUtf8().constData());
    const uint32_t eight = 8;
    std::memcpy(p.extra, &eight, 4);
    return p;
}

// Without a recorder the callback stays null, which leaves the file as the sole place for the
// picture.
BvNetAsyncCaptureParam AsyncParam(const QString& path, uint32_t channel, Recorder* rec)
{
    BvNetAsyncCaptureParam p {};
    p.capture = CaptureParam(path, channel);
    if (rec) {
        p.callback = &Recorder::onSnapshot;
        p.userData = rec;
    }
    return p;
}

// A stored-picture session against a simulator started with `args`; it stops before the
// simulator goes.
struct PictureRun
{
    // The member order matters: members are destroyed from last to first, so s stops the session
    // before the request, the recorder and the simulator connection go.
    SimConnection dev;
    Recorder rec;
    std::vector<uint8_t> request;
    Handle s {&BvNetStopGetPicture};

    // False means that either the device did not start or the session was refused; in both cases
    // the handle stays null and its stop does nothing.
    bool start(const QStringList& args = {})
    {
        if (!StartDevice(dev, args))
            return false;
        auto p = PictureParam(&rec, request);
        s.h = BvNetStartGetPicture(dev.conn.h, &p);
        return s.h != nullptr;
    }
};

}  // namespace

TEST(DeviceTiming, ReplyBodyHandedOverOnce)
{
    SimConnection dev;
    ASSERT_TRUE(StartDevice(dev));
    Recorder rec;
    auto request = TimingRequest();
    BvNetTimingParam p {&Recorder::onTiming, &rec, request.data()};
    Handle s(&BvNetStopTiming);
    s.h = BvNetStartTiming(dev.conn.h, &p);
    ASSERT_NE(s.h, nullptr);
    // A null reply ends the wait as well, so a wrong outcome shows in the counts below and not as
    // a timeout.
    ASSERT_TRUE(rec.waitUntil([](Recorder& r) { return !r.replies.empty() || r.nulls; }));
    // The stop comes before the checks, which then read the recorder without its lock.
    BvNetStopTiming(&s.h);
    EXPECT_EQ(s.h, nullptr);
    ASSERT_EQ(rec.replies.size(), 1u);
    EXPECT_EQ(rec.nulls, 0);
    EXPECT_EQ(rec.replies[0].size(), 12u);
    EXPECT_EQ(EventText(dev.sim, "timing", "len"), "12");
}

TEST(DeviceTiming, SilentDeviceGivesNullReplyWhenStopped)
{
    SimConnection dev;
    ASSERT_TRUE(StartDevice(dev, {"--timing-silent"}));
    Recorder rec;
    auto request = TimingRequest();
    BvNetTimingParam p {&Recorder::onTiming, &rec, request.data()};
    Handle s(&BvNetStopTiming);
    s.h = BvNetStartTiming(dev.conn.h, &p);
    ASSERT_NE(s.h, nullptr);
    // The request must have reached the simulator first; otherwise the stop could hit a session
    // that is not yet waiting for its reply.
    ASSERT_TRUE(dev.sim.waitFor("timing", 1, bvtest::scaledMs(10000)));
    const auto t0 = std::chrono::steady_clock::now();
    BvNetStopTiming(&s.h);
    // The stop cuts the 35 s wait for the reply, and the null reply came before it returned.
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(5));
    std::lock_guard<std::mutex> lk(rec.m);
    EXPECT_EQ(rec.nulls, 1);
    EXPECT_TRUE(rec.replies.empty());
}

TEST(DeviceTiming, RefusedRequestsStartNothing)
{
    SimConnection dev;
    ASSERT_TRUE(StartDevice(dev));
    Recorder rec;
    // Both length words are wrong in themselves: 2 does not even cover the word's own 4 bytes, and
    // 1 << 20 is far over 64 KiB. The second buffer really holds 8 bytes, so the length has to be
    // refused before anything is read by it.
    std::vector<uint8_t> tooShort(4, 0), tooLong(8, 0);
    const uint32_t two = 2, huge = 1u << 20;
    std::memcpy(tooShort.data(), &two, 4);
    std::memcpy(tooLong.data(), &huge, 4);
    auto good = TimingRequest();
    struct Case
    {
        const char* name;
        BvNetTimingParam p;
    } cases[] = {
        {"no callback", {nullptr, &rec, good.data()}},
        {"no request", {&Recorder::onTiming, &rec, nullptr}},
        {"length under its own word", {&Recorder::onTiming, &rec, tooShort.data()}},
        {"length over 64 KiB", {&Recorder::onTiming, &rec, tooLong.data()}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BvNetStartTiming(dev.conn.h, &c.p), nullptr) << c.name;
    // The request is a good one here, so the missing connection is the sole reason for the
    // refusal.
    BvNetTimingParam p {&Recorder::onTiming, &rec, good.data()};
    EXPECT_EQ(BvNetStartTiming(nullptr, &p), nullptr);
    BvNetHandle none = nullptr;
    BvNetStopTiming(&none);
    BvNetStopTiming(nullptr);
}

// The snapshot goes to the callback once, and to the file the request names (written whole,
// nothing beside it); either alone serves.
TEST(DeviceAsyncCapture, PictureToTheCallbackAndTheFile)
{
    struct Case
    {
        const char* name;
        bool file, callback;
    } cases[] = {{"file and callback", true, true}, {"callback alone", false, true}, {"file alone", true, false}};
    // Each row gets its own simulator and directory, so the last capture event and the directory
    // listing belong to that row alone.
    for (const Case& c : cases) {
        SimConnection dev;
        ASSERT_TRUE(StartDevice(dev, {"--capture-size", "50000"})) << c.name;
        QTemporaryDir dir;
        const QString path = c.file ? dir.filePath("snap.jpg") : QString();
        Recorder rec;
        auto p = AsyncParam(path, 2, c.callback ? &rec : nullptr);
        Handle s(&BvNetStopCapture);
        s.h = BvNetAsyncCapture(dev.conn.h, &p);
        ASSERT_NE(s.h, nullptr) << c.name;
        if (c.callback) {
            ASSERT_TRUE(rec.snapshotCame()) << c.name;
        } else {
            bool there = false;
            // With no callback there is nothing to wait on, so the file is polled: 150 rounds of
            // 100 ms make 15 s before scaling, the same limit as waitUntil.
            for (int i = 0; i < 150 && !there; ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(bvtest::scaledMs(100)));
                there = QFile::exists(path);
            }
            ASSERT_TRUE(there) << c.name;
        }
        BvNetStopCapture(&s.h);
        // The simulator reports the hash of the picture it sent. Comparing against it proves the
        // content, where the size alone would let swapped or damaged bytes through.
        const QString sha1 = EventText(dev.sim, "capture", "sha1");
        if (c.callback) {
            ASSERT_EQ(rec.snapshots.size(), 1u) << c.name;
            EXPECT_EQ(rec.snapshotNulls, 0) << c.name;
            EXPECT_EQ(rec.snapshots[0].size(), 50000) << c.name;
            EXPECT_EQ(QString(QCryptographicHash::hash(rec.snapshots[0], QCryptographicHash::Sha1).toHex()), sha1)
                << c.name;
        }
        if (c.file) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << c.name;
            const QByteArray bytes = f.readAll();
            EXPECT_EQ(bytes.size(), 50000) << c.name;
            EXPECT_EQ(QString(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex()), sha1) << c.name;
            // The listing must hold the one named file, so a temporary file left beside the
            // picture would fail the row.
            EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"snap.jpg"}) << c.name;
        }
        EXPECT_EQ(EventText(dev.sim, "capture", "ch"), "2") << c.name;
        EXPECT_EQ(EventText(dev.sim, "capture", "len"), "20") << c.name;
    }
}

// Without a whole picture the callback hears null, once, and no file is left.
TEST(DeviceAsyncCapture, NoFileWithoutWholePicture)
{
    // Three ways to get no picture: an announced length of 0, a refusal, and a connection that
    // closes in the middle of the data. The last one matters most for the file, as part of the
    // picture has already come by then.
    struct Case
    {
        const char* name;
        QStringList args;
    } cases[] = {
        {"announces 0 bytes", {"--capture-fault", "empty"}},
        {"refused", {"--capture-fault", "refuse"}},
        {"closes half way", {"--capture-fault", "short"}},
    };
    for (const Case& c : cases) {
        SimConnection dev;
        ASSERT_TRUE(StartDevice(dev, c.args)) << c.name;
        QTemporaryDir dir;
        Recorder rec;
        auto p = AsyncParam(dir.filePath("snap.jpg"), 0, &rec);
        Handle s(&BvNetStopCapture);
        s.h = BvNetAsyncCapture(dev.conn.h, &p);
        ASSERT_NE(s.h, nullptr) << c.name;
        ASSERT_TRUE(rec.snapshotCame()) << c.name;
        // After the stop no further callback is due, so the check for exactly one null also
        // catches a second call made while the session was ending.
        BvNetStopCapture(&s.h);
        EXPECT_EQ(rec.snapshotNulls, 1) << c.name;
        EXPECT_TRUE(rec.snapshots.empty()) << c.name;
        EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty()) << c.name;
    }
}

// Snapshots of one login go over one kept capture socket: one connection and one handshake
// for all of them, refusals included; each picture is still written whole.
TEST(DeviceCapture, SnapshotsShareOneKeptSocket)
{
    struct Case
    {
        const char* name;
        QStringList args;
        int result;
    } cases[] = {
        {"pictures", {"--capture-size", "30000"}, 1},
        {"refused", {"--capture-fault", "refuse"}, 0},
        {"announces 0 bytes", {"--capture-fault", "empty"}, 0},
    };
    for (const Case& c : cases) {
        SimConnection dev;
        ASSERT_TRUE(StartDevice(dev, c.args)) << c.name;
        // Both counts are taken after the login, whose own connections and handshakes are thereby
        // left out of the differences checked at the end.
        const int connects = dev.sim.count("connect");
        const int handshakes = dev.sim.count("srp", "step=2");
        QTemporaryDir dir;
        for (uint32_t ch = 0; ch < 3; ++ch) {
            const QString path = dir.filePath(QString("snap%1.jpg").arg(ch));
            auto p = CaptureParam(path, ch);
            EXPECT_EQ(BvNetCapture(dev.conn.h, &p), c.result) << c.name << " ch " << ch;
            // The simulator's output is read apart from the call's result, so its event for this
            // picture is awaited before EventText looks at the last one. For channel 2 that is the
            // third capture event.
            ASSERT_TRUE(dev.sim.waitFor("capture", int(ch) + 1, bvtest::scaledMs(10000))) << c.name;
            EXPECT_EQ(EventText(dev.sim, "capture", "ch"), QString::number(ch)) << c.name;
            QFile f(path);
            // A refused capture must leave no file, and there is nothing to hash. The loop still
            // goes on to the next channel, because the refused requests too have to share the one
            // socket.
            if (c.result == 0) {
                EXPECT_FALSE(f.exists()) << c.name;
                continue;
            }
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << c.name;
            EXPECT_EQ(QString(QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1).toHex()),
                      EventText(dev.sim, "capture", "sha1"))
                << c.name;
        }
        // Three snapshots, one new connection: a difference of 3 would mean a socket per picture,
        // and 0 would mean that the captures went over a connection made before.
        EXPECT_EQ(dev.sim.count("connect") - connects, 1) << c.name;
        EXPECT_EQ(dev.sim.count("srp", "step=2") - handshakes, 1) << c.name;
    }
}

TEST(DeviceAsyncCapture, RefusesRequestWithoutPathOrCallback)
{
    SimConnection dev;
    ASSERT_TRUE(StartDevice(dev));
    // With neither a path nor a callback the picture would have nowhere to go, so the request is
    // refused.
    auto p = AsyncParam(QString(), 0, nullptr);
    EXPECT_EQ(BvNetAsyncCapture(dev.conn.h, &p), nullptr);
    EXPECT_EQ(BvNetAsyncCapture(dev.conn.h, nullptr), nullptr);
    Recorder rec;
    auto good = AsyncParam(QString(), 0, &rec);
    EXPECT_EQ(BvNetAsyncCapture(nullptr, &good), nullptr);
    // None of the refused requests may have reached the device.
    EXPECT_EQ(dev.sim.count("capture"), 0);
}

TEST(DevicePicture, PictureThenEndThenClosed)
{
    PictureRun run;
    ASSERT_TRUE(run.start());
    auto& rec = run.rec;
    auto& dev = run.dev;
    // Closed is the last status of the session, so the picture and the end status are both in by
    // now and can be compared as complete lists.
    ASSERT_TRUE(rec.closed());
    BvNetStopGetPicture(&run.s.h);
    EXPECT_EQ(rec.codes, (std::vector<int32_t>{BvNetMsgRecordPlayIFrameEnd, BvNetMsgRecordPlayClosed}));
    ASSERT_EQ(rec.pictures.size(), 1u);
    // The simulator's still is a JPEG with codec byte 5.
    EXPECT_EQ(rec.formats[0], 5);
    EXPECT_EQ(rec.pictures[0].format, 5);
    EXPECT_TRUE(rec.pictureBytes[0].startsWith("\xFF\xD8"));
    // The time is in microseconds, compared with a lower bound given in seconds times a million.
    // The cast comes before the multiplication, as the product does not fit in 32 bits.
    EXPECT_GT(rec.pictures[0].time, uint64_t(1600000000) * 1000000);
    EXPECT_EQ(EventText(dev.sim, "device-picture", "len"), "64");
    // The user identifier of the connection stands in bytes 32-35, not the caller's zero.
    EXPECT_NE(EventText(dev.sim, "device-picture", "user"), "0");
    // A picture that came at the first attempt must not be asked for again.
    EXPECT_EQ(dev.sim.count("device-picture"), 1);
}

TEST(DevicePicture, OutcomesReportedAsStatuses)
{
    // "No picture" is an answer and ends the session after one request. A refusal is tried three
    // times but reported twice, as the last attempt leads straight to the closed status. The two
    // refusal results map to different status codes.
    struct Case
    {
        const char* name;
        QStringList args;
        std::vector<int32_t> codes;
        int requests;
    } cases[] = {
        {"no picture", {"--picture-none"}, {BvNetMsgRecordPlayNoData, BvNetMsgRecordPlayClosed}, 1},
        // Each failed attempt but the last reports the refusal, then the session closes.
        {"refused 409", {"--picture-result", "409"},
         {BvMetMsgPreviewActivateFaile, BvMetMsgPreviewActivateFaile, BvNetMsgRecordPlayClosed}, 3},
        {"refused 50", {"--picture-result", "50"}, {BvNetMsgNoPlaybackAuth, BvNetMsgNoPlaybackAuth, BvNetMsgRecordPlayClosed}, 3},
    };
    for (const Case& c : cases) {
        PictureRun run;
        ASSERT_TRUE(run.start(c.args)) << c.name;
        ASSERT_TRUE(run.rec.closed()) << c.name;
        BvNetStopGetPicture(&run.s.h);
        EXPECT_EQ(run.rec.codes, c.codes) << c.name;
        EXPECT_TRUE(run.rec.pictures.empty()) << c.name;
        EXPECT_EQ(run.dev.sim.count("device-picture"), c.requests) << c.name;
    }
}

TEST(DevicePicture, StopDuringRetryPauseEndsAtOnce)
{
    PictureRun run;
    ASSERT_TRUE(run.start({"--picture-result", "409"}));
    auto& rec = run.rec;
    // The first refusal status tells that the first attempt is over and the session is in the
    // pause before its second, which is where the stop has to catch it.
    ASSERT_TRUE(rec.waitUntil([](Recorder& r) { return !r.codes.empty(); }));
    BvNetStopGetPicture(&run.s.h);
    std::vector<int32_t> after;
    {
        // The codes are copied under the lock, so that the list after the pause below can be
        // compared with what was there when the stop returned.
        std::lock_guard<std::mutex> lk(rec.m);
        after = rec.codes;
    }
    ASSERT_FALSE(after.empty());
    EXPECT_EQ(after.back(), BvNetMsgRecordPlayClosed);
    // Nothing comes after the stop returned.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    std::lock_guard<std::mutex> lk(rec.m);
    EXPECT_EQ(rec.codes, after);
    // Still one request: the stop ended the pause without the second attempt being made.
    EXPECT_EQ(run.dev.sim.count("device-picture"), 1);
}

TEST(DevicePicture, RefusedRequestsStartNothing)
{
    SimConnection dev;
    ASSERT_TRUE(StartDevice(dev));
    Recorder rec;
    std::vector<uint8_t> request;
    auto good = PictureParam(&rec, request);
    // One request states 32 bytes and the other 80, on either side of the 64 that PictureParam
    // states. Both buffers are at least as long as their length word says, so the stated size is
    // what gets them refused.
    std::vector<uint8_t> small(64, 0), big(80, 0);
    const uint32_t n32 = 32, n80 = 80;
    std::memcpy(small.data(), &n32, 4);
    std::memcpy(big.data(), &n80, 4);
    // Each variant is a copy of the good request with a single field spoiled, so a refusal can be
    // put down to that field.
    auto noData = good;
    noData.dataCallback = nullptr;
    auto noRequest = good;
    noRequest.request = nullptr;
    auto tooSmall = good;
    tooSmall.request = small.data();
    auto tooBig = good;
    tooBig.request = big.data();
    for (const auto* p : {&noData, &noRequest, &tooSmall, &tooBig})
        EXPECT_EQ(BvNetStartGetPicture(dev.conn.h, p), nullptr);
    EXPECT_EQ(BvNetStartGetPicture(nullptr, &good), nullptr);
}

// The receiver by bytes alone, over the fuzz target's named fixtures.
TEST(DevicePictureReceiverBytes, FixturesGiveTheirEvents)
{
    using Event = bvnet::DevicePictureReceiver::Event;
    // A row lists the events in order without the Nones, so an empty list means that the receiver
    // heard all its packs and reported nothing.
    struct Case
    {
        const char* fixture;
        std::vector<Event> events;  // the events other than None, in order
        uint32_t pictureLength;
    } cases[] = {
        {"picture-in-two-packs-then-end", {Event::Picture, Event::End}, 2004},
        {"no-picture", {Event::NoData}, 0},
        // A head claiming more payload than its packs carry, or a pack beyond its count, is no picture.
        {"frame-longer-than-its-packs", {Event::End}, 0},
        {"pack-index-past-count", {}, 0},
    };
    for (const Case& c : cases) {
        QFile f(bvtest::fixturePath(QString("net/fuzz-device-picture/") + c.fixture));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << c.fixture;
        const QByteArray bytes = f.readAll();
        const auto* data = reinterpret_cast<const uint8_t*>(bytes.constData());
        bvnet::DevicePictureReceiver receiver;
        std::unique_ptr<bvnet::PackBuf> pack(new bvnet::PackBuf);
        std::vector<Event> events;
        size_t at = 0;
        // The reader keeps its place in the fixture through at and fills the same pack again each
        // round; the loop ends when no further pack can be read.
        while (bvtest::NextThumbnailPack(data, size_t(bytes.size()), at, *pack)) {
            const Event e = receiver.Add(*pack);
            if (e == Event::None)
                continue;
            events.push_back(e);
            if (e == Event::Picture) {
                // The info is taken right at the Picture event, before the next pack goes into the
                // receiver, while it still describes this picture.
                const BvNetPictureInfo info = receiver.Info();
                EXPECT_EQ(info.length, c.pictureLength) << c.fixture;
                EXPECT_EQ(info.format, 5) << c.fixture;
                EXPECT_EQ(info.time, uint64_t(1714557600) * 1000000) << c.fixture;
                EXPECT_EQ(info.data[0], 0xFF) << c.fixture;
            }
        }
        EXPECT_EQ(events, c.events) << c.fixture;
    }
}

namespace {

// Keeps all status codes of an upload in the order they came, written under m by the callback.
struct UpgradeRecorder
{
    std::mutex m;
    std::condition_variable cv;
    std::vector<uint32_t> codes;

    static void on(uint32_t status, void*, void* user)
    {
        auto* self = static_cast<UpgradeRecorder*>(user);
        std::lock_guard<std::mutex> lk(self->m);
        self->codes.push_back(status);
        self->cv.notify_all();
    }
    // Looks for the code anywhere in the list, not just at its end, so other statuses before or
    // after it do not matter.
    bool waitFor(uint32_t code, int ms = 15000)
    {
        std::unique_lock<std::mutex> lk(m);
        return cv.wait_for(lk, std::chrono::milliseconds(bvtest::scaledMs(ms)),
                           [&] { return std::find(codes.begin(), codes.end(), code) != codes.end(); });
    }
};

// A raw upgrade file of `bytes` bytes in `dir`.
QByteArray FirmwareFile(const QTemporaryDir& dir, int bytes)
{
    // An empty result means that the file could not be opened. The content reaches the disk when f
    // is closed by its destructor on return. The file lives in the temporary directory, so dir has
    // to outlive any upload of it.
    QFile f(dir.filePath("fw.bin"));
    if (!f.open(QIODevice::WriteOnly))
        return {};
    f.write(QByteArray(bytes, 'f'));
    return f.fileName().toUtf8();
}

// What an export's callback received.
struct ExportCalls
{
    int calls = 0;
    QByteArray data;
    // The start value stands for "never called": the refused row expects to find it untouched.
    uint32_t value = 0xFFFFFFFF;

    // Copies the data during the call and takes no lock, because the test reads the fields after
    // the export call has returned.
    static void onData(const void* data, uint32_t length, void* user, uint32_t value)
    {
        auto* self = static_cast<ExportCalls*>(user);
        ++self->calls;
        self->data = QByteArray(static_cast<const char*>(data), int(length));
        self->value = value;
    }
};

}  // namespace

// The older upgrade record (path, callback, user data, file type) uploads as the newer one with
// no channel mask and no pause; the stop nulls the handle and a second stop does nothing.
TEST(DeviceUpgrade, OlderRecordUploadsTheFile)
{
    SimConnection dev;
    ASSERT_TRUE(StartDevice(dev));
    QTemporaryDir dir;
    const QByteArray path = FirmwareFile(dir, 5000);
    ASSERT_FALSE(path.isEmpty());
    UpgradeRecorder rec;
    // The record holds a bare pointer to the path, so the QByteArray above must stay alive for the
    // session.
    BvNetRemoteUpgradeLegacyParam p {path.constData(), &UpgradeRecorder::on, &rec, 7};
    Handle s(&BvNetStopRemoteUpgrade);
    s.h = BvNetStartRemoteUpgrade(dev.conn.h, &p);
    ASSERT_NE(s.h, nullptr);
    // The simulator counts the bytes it received; 5000 is the size of the whole file, so a cut
    // upload would not satisfy this.
    EXPECT_TRUE(dev.sim.waitFor("upgrade-data", 1, bvtest::scaledMs(10000), "bytes=5000"));
    EXPECT_TRUE(rec.waitFor(BvNetMsgRemoteUpgradeOK)) << "the device's answer reaches the older record's callback";
    BvNetStopRemoteUpgrade(&s.h);
    EXPECT_EQ(s.h, nullptr);
    // The handle is null by now, so this stop and the one without a variable have nothing to end.
    BvNetStopRemoteUpgrade(&s.h);
    BvNetStopRemoteUpgrade(nullptr);
}

TEST(DeviceUpgrade, RefusedRequestsStartNothing)
{
    SimConnection dev;
    ASSERT_TRUE(StartDevice(dev));
    QTemporaryDir dir;
    const QByteArray path = FirmwareFile(dir, 100);
    // Types 0 and 8 are refused although the file exists, and a null path is refused although type
    // 7 is one the other uploads are accepted with.
    struct Case
    {
        const char* name;
        const char* path;
        uint32_t type;
    } cases[] = {{"no path", nullptr, 7}, {"file type 0", path.constData(), 0}, {"file type 8", path.constData(), 8}};
    for (const Case& c : cases) {
        // Each row goes through both entry points, so the older record and the newer one must
        // refuse the same things.
        BvNetRemoteUpgradeLegacyParam older {c.path, &UpgradeRecorder::on, nullptr, c.type};
        EXPECT_EQ(BvNetStartRemoteUpgrade(dev.conn.h, &older), nullptr) << c.name;
        BvNetRemoteUpgradeParam newer {};
        newer.path = c.path;
        newer.fileType = c.type;
        EXPECT_EQ(BvNetStartRemoteUpgradeEx(dev.conn.h, &newer), nullptr) << c.name;
    }
    BvNetRemoteUpgradeLegacyParam good {path.constData(), nullptr, nullptr, 7};
    EXPECT_EQ(BvNetStartRemoteUpgrade(nullptr, &good), nullptr);
    EXPECT_EQ(BvNetStartRemoteUpgrade(dev.conn.h, nullptr), nullptr);
    // A refused upload must not even have been announced to the device.
    EXPECT_EQ(dev.sim.count("upgrade-announce"), 0);
}

// Sessions a caller never stopped (the client ending while they run) end with the library's
// release, which comes back with every pool worker joined and no callback after it.
TEST(DeviceSessions, ReleaseEndsSessionsLeftRunning)
{
    BvNetInit();
    SimConnection dev;
    ASSERT_TRUE(StartDevice(dev, {"--timing-silent"}));
    Recorder rec;
    auto request = TimingRequest();
    BvNetTimingParam timing {&Recorder::onTiming, &rec, request.data()};
    BvNetHandle t = BvNetStartTiming(dev.conn.h, &timing);
    ASSERT_NE(t, nullptr);
    BvNetAlarmParamRequest param {[](const char*, int, void*) {}, nullptr, nullptr};
    BvNetHandle a = BvNetStartAlarmParamInfo(dev.conn.h, &param);
    ASSERT_NE(a, nullptr);
    // An upload paced to last longer than the release may take.
    QTemporaryDir dir;
    // The file is 4096 * 60 = 245760 bytes. Counted in blocks of 4096 bytes with a pause of 200 ms
    // for each, that is about 12 s of upload.
    const QByteArray path = FirmwareFile(dir, 4096 * 60);
    BvNetRemoteUpgradeParam up {};
    up.path = path.constData();
    up.fileType = 7;
    up.blockPauseMs = 200;
    BvNetHandle u = BvNetStartRemoteUpgradeEx(dev.conn.h, &up);
    ASSERT_NE(u, nullptr);
    // The release has to find work in progress, so both the unanswered timing request and the
    // announced upload are awaited at the simulator first.
    ASSERT_TRUE(dev.sim.waitFor("timing", 1, bvtest::scaledMs(10000)));
    ASSERT_TRUE(dev.sim.waitFor("upgrade-announce", 1, bvtest::scaledMs(10000)));
    bvtest::expectReleaseEndsEverySession();
    {
        // The count is exactly 1: the release must end the waiting timing session with its null
        // reply, as an ordinary stop does, and must not report it twice.
        std::lock_guard<std::mutex> lk(rec.m);
        EXPECT_EQ(rec.nulls, 1) << "the timing session's stop ended its wait";
    }
    // Their handles are dead: these stops only clear the variables.
    BvNetStopTiming(&t);
    BvNetStopAlarmParamInfo(&a);
    BvNetStopRemoteUpgrade(&u);
    EXPECT_EQ(t, nullptr);
    EXPECT_EQ(a, nullptr);
    EXPECT_EQ(u, nullptr);
}

// The parameter export hands on the backup with the reply's sub type, as the device set it; a
// refusal answers 2 without a call.
TEST(DeviceExport, BackupReachesTheCallbackWithTheReplysValue)
{
    // The value column is the sub type the callback should hand on: 0 when the simulator is given
    // none, else the number passed to it. In the refused row the device is given 7 as well, yet
    // the start value of ExportCalls must remain, as no call is made.
    struct Case
    {
        const char* name;
        QStringList args;
        int result;
        int calls;
        uint32_t value;
    } cases[] = {
        {"request's sub type", {}, 1, 1, 0},
        {"sub type 7", {"--export-sub", "7"}, 1, 1, 7},
        {"block with sub type 3", {"--export-block", "--export-sub", "3"}, 1, 1, 3},
        {"refused", {"--transfer-refuse", "--export-sub", "7"}, 2, 0, 0xFFFFFFFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimConnection dev;
        ASSERT_TRUE(StartDevice(dev, c.args));
        ExportCalls calls;
        BvNetExportParam p {};
        p.callback = &ExportCalls::onData;
        p.userData = &calls;
        // The export has finished when this returns, so the counters can be checked at once with
        // no wait.
        EXPECT_EQ(BvNetExportBackupNew(dev.conn.h, &p), c.result);
        EXPECT_EQ(calls.calls, c.calls);
        EXPECT_EQ(calls.value, c.value);
        // A refused export has no data to hash.
        if (!c.calls)
            continue;
        // The backup whole (after the block's 40-byte head when the device sends one).
        const QByteArray backup = c.args.contains("--export-block") ? calls.data.mid(40) : calls.data;
        EXPECT_EQ(QString(QCryptographicHash::hash(backup, QCryptographicHash::Sha1).toHex()),
                  EventText(dev.sim, "export", "sha1"));
    }
}
