#pragma once
// A logged-in device of the simulator and channels of it, for the live-view tests over
// loopback: the device objects' services and node hooks as at start-up, one simulator per case.
#include "QuietTree.h"
#include "database/DatabaseFixture.h"
#include "net/DevSim.h"

#include "devices/DeviceIteminfo.h"
#include "devices/DeviceTreePort.h"
#include "model/bvChannelData.h"
#include "common/NodeTestServices.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

class PreviewVideoFrame;

class LiveSimFixture : public DatabaseTest
{
public:
    // The surface shows a picture of many colours (the test clip), not the idle background.
    static bool showsClip(QWidget *screen);

protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    // A fresh simulator (a test with cases starts one per case).
    bvtest::DevSim &newSim();
    // Logs a device (ID 7) in on the simulator and makes `count` online channels of it; with an
    // HTTP port, over the simulator's HTTP API there; with a private port, on a simulator that
    // another process started there.
    void loginDevice(int count, int httpPort = 0, quint16 privatePort = 0);
    // Everything of one case goes: the device, its channels and the simulator. Subclasses
    // drop their windows first.
    virtual void endCase();
    bvChannelData *ch(int i) { return channels[size_t(i)].get(); }
    // Snapshots and recordings go into this case's folder and the manual-record index into its
    // own "Local" database; TearDown puts the folder settings back.
    void useCaseMediaFolders();

    std::unique_ptr<bvtest::DevSim> simPtr;
    QuietTree tree;
    bvtest::NodeTestServices savedEnv;
    std::unique_ptr<DeviceIteminfo> dev;
    std::vector<std::unique_ptr<bvChannelData>> channels;

private:
    bool m_mediaFolders = false;
    QString m_savedPicture, m_savedVideo;
};

// For suites that write snapshots and recordings: the folder settings live in a settings file
// of this process alone (another test process must not move them), and every case writes into
// folders of its own.
class LiveMediaSimFixture : public LiveSimFixture
{
protected:
    static void SetUpTestSuite();
    void SetUp() override;
};

// Live windows in a plain shown widget of 800 x 600, four to a row of 200 x 150, made on first
// use; they go before the device.
class LiveCellsFixture : public LiveSimFixture
{
protected:
    PreviewVideoFrame *frame(int i);
    void endCase() override;

    std::unique_ptr<QWidget> wall;
    std::vector<PreviewVideoFrame *> frames;
};
