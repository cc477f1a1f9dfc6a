// The play library's exported functions as one table: what each answers for a null handle,
// for an instance of a kind that does not serve it, and the entries kept without an effect.
#include "BvPlay/BvPlay.h"
#include "BvPlay/BvPlayFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

namespace exports_test {

// One exported function with its expected answers. The lambda fixes all arguments but the handle
// and widens the result to long long, so functions with different return types fit one table.
struct Row
{
    const char* name;
    std::function<long long(BVPLAY_HANDLE)> call;
    // Not -1 throughout: GetKeyFrameCount and the mute getters answer 0 for a null handle too, so
    // a caller cannot tell a bad handle from a real 0 there.
    long long onNull;
    long long onStream;  // on a live stream instance (kind 2)
    long long onTalk;    // on a talk instance (kind 3)
};

// These callbacks do nothing. The rows only need a valid function pointer to register, and the
// answer of the registering call is what gets checked.
int onSend(int, const char*, void*) { return 0; }
void onLevel(int, int, void*) {}
void onCapture(void*, int, unsigned long long, void*) {}

class Exports : public ::testing::Test
{
protected:
    // Runs once, before the first test of the suite, so the library is set up before any instance
    // is created.
    static void SetUpTestSuite() { BvPlayInitPlayLib(4, 0, nullptr); }
};

}  // namespace exports_test
using namespace exports_test;

TEST_F(Exports, NullHandleWrongKindAndPlaceholders)
{
    // Static, so that lambdas without a capture can take its address and the pointer registered
    // with the talk instance stays valid after the test returns.
    static int user = 0;
    // Starting at 7 makes the later check for 0 meaningful: it passes only if the calls wrote to
    // both.
    unsigned long long first = 7, last = 7;
    // The folder does not exist, so even a capture that got as far as saving would leave no file
    // behind.
    _CapturePictureParamEx_ snap {"/nonexistent/folder/x.png"};
    // Only the talk instance gets far enough to look at this and answers -4; the other two handles
    // fail with -1 beforehand. The refused codec lets the test run on machines without an audio
    // device.
    AudioTalkConfig_Ex talk {};
    talk.sampleRate = 8000;
    talk.bitsPerSample = 16;
    talk.codec = 10;  // refused before any microphone is opened
    // The order of some rows matters, because the instances keep their state from row to row.
    // SetPlayVolume_s stores 70 in the stream and the talk instance, and GetPlayVolume_s then
    // expects that 70 from both; swapped, it would read whatever volume an instance starts with.
    // Likewise StopDualTalk follows a start that was refused, and still answers 0 on the talk
    // instance.
    const Row rows[] = {
        {"SetCurPlayedTime", [](BVPLAY_HANDLE h) { return BvPlaySetCurPlayedTime(h, 1); }, -1, -1, -1},
        {"SetCurPlayedTimeEX", [](BVPLAY_HANDLE h) { return BvPlaySetCurPlayedTimeEX(h, 1); }, -1, -1, -1},
        {"GetPlayFileTimeRange", [&](BVPLAY_HANDLE h) { return BvPlayGetPlayFileTimeRange(h, &first, &last); }, -1, -1, -1},
        {"SeekByKeyFrameIndex", [](BVPLAY_HANDLE h) { return BvPlaySeekByKeyFrameIndex(h, 0); }, -1, -1, -1},
        {"GetKeyFrameCount", [](BVPLAY_HANDLE h) { return BvPlayGetKeyFrameCount(h); }, 0, 0, 0},
        {"SetCapturePictureCallback", [](BVPLAY_HANDLE h) { return BvPlaySetCapturePictureCallback(h, 1, nullptr, nullptr); }, -1, 0, -1},
        {"CapturePictureEx (nothing shown)", [&](BVPLAY_HANDLE h) { return BvPlayCapturePictureEx(h, nullptr); }, -1, -1, -1},
        {"SetPictureCallbackLimit", [](BVPLAY_HANDLE h) { return BvPlaySetPictureCallbackLimit(h, 0, 0, 0); }, -1, 0, -1},
        {"StartDualTalk_V1", [&](BVPLAY_HANDLE h) { return BvPlayStartDualTalk_V1(h, &talk); }, -1, -1, -4},
        {"StopDualTalk", [](BVPLAY_HANDLE h) { return BvPlayStopDualTalk(h); }, -1, -1, 0},
        {"RegisterSetDualCallback", [](BVPLAY_HANDLE h) { return BvPlayRegisterSetDualCallback(h, &onSend, nullptr); }, -1, -1, 0},
        {"SendDualTalkData", [](BVPLAY_HANDLE h) { return BvPlaySendDualTalkData(h, "x", 1); }, -1, -1, -1},
        {"RegisterSetAudioDbCallback", [](BVPLAY_HANDLE h) { return BvPlayRegisterSetAudioDbCallback(h, &onLevel, &user); }, -1, -1, 0},
        {"RegisterSetAudioDbCallback without user", [](BVPLAY_HANDLE h) { return BvPlayRegisterSetAudioDbCallback(h, &onLevel, nullptr); }, -1, -1, -1},
        {"InputNetFrame (no frame)", [](BVPLAY_HANDLE h) { return BvPlayInputNetFrame(h, nullptr, 1); }, -1, 0, -1},
        {"OpenSound", [](BVPLAY_HANDLE h) { return BvPlayOpenSound(h); }, -1, 0, -1},
        {"SetPlayVolume_s", [](BVPLAY_HANDLE h) { return BvPlaySetPlayVolume_s(h, 70); }, -1, 0, 0},
        {"GetPlayVolume_s", [](BVPLAY_HANDLE h) { return BvPlayGetPlayVolume_s(h); }, -1, 70, 70},
        {"GetMute_s", [](BVPLAY_HANDLE h) { return BvPlayGetMute_s(h); }, 0, 0, 0},
        {"FishSetMode", [](BVPLAY_HANDLE h) { return BvPlayFishSetMode(h, 41); }, -1, 0, -1},
        {"FishControl", [](BVPLAY_HANDLE h) { return BvPlayFishControl(h, nullptr); }, -1, 0, -1},
        {"AddSyncPlayInstance", [](BVPLAY_HANDLE h) { return BvPlayAddSyncPlayInstance(h, h); }, -1, -1, -1},
        {"DelSyncPlayInstance", [](BVPLAY_HANDLE h) { return BvPlayDelSyncPlayInstance(h, h); }, -1, -1, -1},
        {"264ToAviStart", [](BVPLAY_HANDLE h) { return BvPlay264ToAviStart(h, "a", "b", nullptr, nullptr); }, -1, -1, -1},
        {"264ToAviStop", [](BVPLAY_HANDLE h) { return BvPlay264ToAviStop(h); }, -1, -1, -1},
        {"OpenPlayFile", [](BVPLAY_HANDLE h) { return BvPlayOpenPlayFile(h, "x.bf"); }, -1, -1, -1},
        // Kept in the interface without an effect.
        {"DelPlayWnd", [](BVPLAY_HANDLE h) { return BvPlayDelPlayWnd(h); }, -1, -1, -1},
        {"RefreshImage", [](BVPLAY_HANDLE h) { return BvPlayRefreshImage(h); }, -1, -1, -1},
        {"HardwareStretch", [](BVPLAY_HANDLE h) { return BvPlayHardwareStretch(h, 1); }, -1, -1, -1},
        {"SetPlayVolume", [](BVPLAY_HANDLE h) { return BvPlaySetPlayVolume(h, 1); }, -1, -1, -1},
        {"GetPlayVolume", [](BVPLAY_HANDLE h) { return BvPlayGetPlayVolume(h); }, -1, -1, -1},
        {"SetMute", [](BVPLAY_HANDLE h) { return BvPlaySetMute(h, 1); }, -1, -1, -1},
        {"SetPlayVolume_bysoft", [](BVPLAY_HANDLE h) { return BvPlaySetPlayVolume_bysoft(h, 1); }, -1, -1, -1},
        {"RegisterDecCallback", [](BVPLAY_HANDLE h) { return BvPlayRegisterDecCallback(h, nullptr, nullptr); }, -1, -1, -1},
        {"ImageCallback", [](BVPLAY_HANDLE h) { return BvPlayImageCallback(h, nullptr, nullptr); }, -1, -1, -1},
        {"SetRenderEffect", [](BVPLAY_HANDLE h) { return BvPlaySetRenderEffect(h, 1); }, -1, -1, -1},
        {"GetAudioCaptureInfo", [](BVPLAY_HANDLE h) { return BvPlayGetAudioCaptureInfo(h, nullptr); }, -1, -1, -1},
        {"SetHardWareDecode", [](BVPLAY_HANDLE h) { return BvPlaySetHardWareDecode(h, 1); }, -1, -1, -1},
        {"FishGetChnNums", [](BVPLAY_HANDLE h) { return BvPlayFishGetChnNums(h); }, -1, -1, -1},
        {"GetMute", [](BVPLAY_HANDLE h) { return BvPlayGetMute(h); }, 0, 0, 0},
        {"ShowWaterMark", [](BVPLAY_HANDLE h) { return BvShowWaterMark(h, 1); }, 0, 0, 0},
        {"RePaint", [](BVPLAY_HANDLE h) { return BvPlayRePaint(h); }, 0, 0, 0},
        {"NSynchroRePaint", [](BVPLAY_HANDLE h) { return BvPlayNSynchroRePaint(h); }, 1, 1, 1},
        // Exported names without a use report failure.
        {"SetPlayPicSize", [](BVPLAY_HANDLE h) { return BvPlaySetPlayPicSize(h, 1, 1); }, -1, -1, -1},
        {"GetPlayWnd", [](BVPLAY_HANDLE h) { return BvPlayGetPlayWnd(h); }, -1, -1, -1},
        {"OpenPlayFileList", [](BVPLAY_HANDLE h) { return BvPlayOpenPlayFileList(h, "x"); }, -1, -1, -1},
        {"GetImageiBpp", [](BVPLAY_HANDLE h) { return BvPlayGetImageiBpp(h); }, -1, -1, -1},
        {"GetTotalFrames", [](BVPLAY_HANDLE h) { return BvPlayGetTotalFrames(h); }, -1, -1, -1},
        {"GetListFrameNum", [](BVPLAY_HANDLE h) { return BvPlayGetListFrameNum(h); }, -1, -1, -1},
        {"SetMicPlayVolume", [](BVPLAY_HANDLE h) { return BvPlaySetMicPlayVolume(h, 1); }, -1, -1, -1},
        {"GetMicPlayVolume", [](BVPLAY_HANDLE h) { return BvPlayGetMicPlayVolume(h); }, -1, -1, -1},
        {"SetMicMute", [](BVPLAY_HANDLE h) { return BvPlaySetMicMute(h, 1); }, -1, -1, -1},
        {"GetMicMute", [](BVPLAY_HANDLE h) { return BvPlayGetMicMute(h); }, -1, -1, -1},
        {"CapturePictureBuf", [](BVPLAY_HANDLE h) { return BvPlayCapturePictureBuf(h, nullptr, nullptr); }, -1, -1, -1},
        {"CapturePictureCallUser", [](BVPLAY_HANDLE h) { return BvPlayCapturePictureCallUser(h, nullptr, nullptr); }, -1, -1, -1},
        {"GetLastError", [](BVPLAY_HANDLE h) { return BvPlayGetLastError(h); }, -1, -1, -1},
        {"GetCurrentFrameNo", [](BVPLAY_HANDLE h) { return BvPlayGetCurrentFrameNo(h); }, -1, -1, -1},
    };
    // The two instances live through the whole table; creating them anew for each row would lose
    // the volume that a later row reads back.
    BVPLAY_HANDLE stream = BvPlayCreatePlayInstance(2);
    BVPLAY_HANDLE talkHandle = BvPlayCreatePlayInstance(3);
    ASSERT_NE(stream, nullptr);
    ASSERT_NE(talkHandle, nullptr);
    // A row is finished on all three handles before the next one starts. The checks are EXPECT, so
    // one wrong answer does not hide the rest, and the message names the function and the handle.
    for (const Row& r : rows) {
        EXPECT_EQ(r.call(nullptr), r.onNull) << r.name << " (null)";
        EXPECT_EQ(r.call(stream), r.onStream) << r.name << " (stream)";
        EXPECT_EQ(r.call(talkHandle), r.onTalk) << r.name << " (talk)";
    }
    // A stream instance is no file player, and both outputs are written anyway.
    EXPECT_EQ(first, 0u);
    // The last call that wrote these was made on the talk instance, so the zeros hold for a
    // refused call as well: a caller that ignores the -1 reads an empty range.
    EXPECT_EQ(last, 0u);
    // The row in the table passes no parameters; this call passes a complete set, so the failure
    // is not due to a missing argument.
    EXPECT_EQ(BvPlayCapturePictureEx(stream, &snap), -1);  // nothing decoded: the fallback fails
    // Nothing is compared for these two calls; they are only required to return.
    BvUseWaterMarkDecorder(1);
    BvPlaySetRenderStatus(stream, 1);
    BvPlayDestroyPlayInstance(stream);
    BvPlayDestroyPlayInstance(talkHandle);
    // Creation answers null for kinds 5 and 8, which is why callers must check the handle as done
    // above for kinds 2 and 3.
    EXPECT_EQ(BvPlayCreatePlayInstance(5), nullptr);
    EXPECT_EQ(BvPlayCreatePlayInstance(8), nullptr);
}

// The log belongs to the process, not to an instance: the first BvPlayInitLog decides the file and
// the folder. The test therefore needs to be the first in its process to open the log.
TEST_F(Exports, LogOpensOnceAndKeepsTheFolderShort)
{
    QTemporaryDir dir;
    BvPlayLogParam first {};
    const std::string a = dir.filePath("a.txt").toStdString(), b = dir.filePath("b.txt").toStdString();
    // The struct starts zeroed and one byte less than the array is copied, so the path stays
    // terminated even if it is cut.
    std::strncpy(first.path, a.c_str(), sizeof first.path - 1);
    // 300 characters, 40 more than are kept. The struct holds only a pointer to the folder name,
    // so the string has to outlive the call.
    const std::string longFolder(300, 'd');
    first.directory = longFolder.c_str();
    BvPlayInitLog(&first);
    BvPlayLogParam second {};
    std::strncpy(second.path, b.c_str(), sizeof second.path - 1);
    // Neither this call with another path nor the one with null may reopen or close the log.
    BvPlayInitLog(&second);
    BvPlayInitLog(nullptr);
    EXPECT_TRUE(QFile::exists(dir.filePath("a.txt")));
    // The missing second file shows that the later call was ignored, not merely that the first one
    // worked.
    EXPECT_FALSE(QFile::exists(dir.filePath("b.txt")));
    // The first 260 characters come back and the last 40 are dropped. The second call had no
    // folder set, so this also shows that it did not clear the first one.
    EXPECT_EQ(std::string(BvPlayLogDirectory()), longFolder.substr(0, 260));
}
