// Entries kept in the interface for callers built against it: each answers as documented
// and touches nothing.
#include "BvNet/BvNet.h"
#include "BvNet/BvNetOperations.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

TEST(NetKeptEntries, AnswerWithoutDoingAnything)
{
    EXPECT_EQ(BvNetEnableTutkManyConnection(1), 0);
    BvNetInitKQ2PPath(nullptr);
    BvNetInitKQ2PPath(std::string(400, 'x').c_str());  // longer than the kept path
    EXPECT_EQ(BvNetInitP2P(24, nullptr), -1);
    EXPECT_EQ(BvNetRegisterP2PProcessCallback(nullptr, nullptr), -1);
    EXPECT_EQ(BvNetCheckP2POnlineStatus(nullptr), -1);
    EXPECT_EQ(BvNetPausePreview(nullptr, nullptr), -1);
    EXPECT_EQ(BvNetResumePreview(nullptr, nullptr), -1);
    EXPECT_EQ(BvNetStartP2PTunnel(nullptr), nullptr);
    BvNetHandle tunnel = reinterpret_cast<BvNetHandle>(uintptr_t(0x1234));
    BvNetStopP2PTunnel(&tunnel);
    EXPECT_EQ(tunnel, nullptr);
    BvNetStopP2PTunnel(nullptr);
    EXPECT_EQ(BvNetSetDevInfo(nullptr, nullptr, 0), 0);
    EXPECT_EQ(BvNetHttpReqDevStart(nullptr, nullptr), 0);
    BvNetP2PEnterBackgroundDestroy();
    BvNetHttpReqDev(nullptr, nullptr);
    BvNetHttpReqDevStop(nullptr);
    EXPECT_EQ(BvNetRemoteParamImport(nullptr, nullptr), 0);
    EXPECT_EQ(BvNetExportBackup(nullptr, nullptr), 0);
}

TEST(NetKeptEntries, RequestsOnANullOrUnknownHandleAnswerFailure)
{
    BvNetQueryParamParam q {};
    BvNetSetParamParam s {};
    BvNetParamJson j {};
    BvNetRemoteTestParam t {};
    BvNetHandle unknown = reinterpret_cast<BvNetHandle>(uintptr_t(0x7777));
    for (BvNetHandle h : {BvNetHandle(nullptr), unknown}) {
        EXPECT_EQ(BvNetQueryParam(h, &q), 0);
        EXPECT_EQ(BvNetSetParam(h, &s), 0);
        EXPECT_EQ(BvNetPTZControl(h, 21, nullptr), 0);
        EXPECT_EQ(BvNetForceIFrame(h, 0, 0), 0);
        EXPECT_EQ(BvNetQueryParamJson(h, &j), 0);
        EXPECT_EQ(BvNetAsyncStartSetParamJson(h, &j), 0u);
        EXPECT_EQ(BvNetRemoteTestEx(h, &t), 0u);
        EXPECT_EQ(BvNetSetIPAndPort(&h, "127.0.0.1", 1), 0);
        BvNetRemoteTestStopEx(h, &t, 5);
        BvNetAsyncStopQueryParamJson(h, 5);
    }
    EXPECT_EQ(BvNetStartSendPushParam(nullptr), nullptr);
    BvNetHandle none = nullptr;
    BvNetStopSendPushParam(&none);
    BvNetStopSavePasword(nullptr);
}
