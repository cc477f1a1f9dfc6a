#pragma once
// A tree model with a registry of devices held by the test, built from row values; the node
// hooks record what the nodes ask of the live view, the alarm distributor and the devices.
#include "devices/DeviceIteminfo.h"
#include "model/NodeDeviceStates.h"
#include "model/bvNodeEnv.h"
#include "tree/BvEquipmentModel.h"
#include "tree/bvDevTreeView.h"
#include "tree/bvTreeModel.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>

// Device state the device objects will report; the hooks read it.
struct FakeDeviceState
{
    int connect = 1;               // 0 connected, 1 logged out, 2 lost
    std::map<int, int> chState;    // channel number -> 2, 3, 6, 255
    std::map<int, int> record;     // channel number -> record state
    std::map<int, int> smart;      // channel number -> smart state
    bool vehicle = false;
};

// The nodes' device states read from the test's map; record searches end through a case's
// answer.
class FakeDeviceStates final : public NodeDeviceStates
{
public:
    explicit FakeDeviceStates(std::map<DeviceIteminfo *, FakeDeviceState> *s) : states(s) {}
    int connectState(DeviceIteminfo *d) override;
    bool isOnline(DeviceIteminfo *d) override;
    int chState(DeviceIteminfo *d, int ch) override;
    int recordState(DeviceIteminfo *d, int ch) override;
    int smartState(DeviceIteminfo *d, int ch) override;
    bool supportsVehicle(DeviceIteminfo *d) override;
    void writeChannelName(DeviceIteminfo *, bvChannelData *) override {}
    void stopRecordSearch(DeviceIteminfo *d, void *search) override;

    std::map<DeviceIteminfo *, FakeDeviceState> *states;
    std::function<void(DeviceIteminfo *, void *)> stopRecordSearchFn;
};

class TreeTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Groups (id, name, parent, type) and channels (id, group, device, no, name).
    static bvGroupRow group(quint64 id, const QString &name, quint64 parent, int type = 1);
    static bvChannelRow channel(quint64 id, quint64 group, quint64 device, quint64 no, const QString &name);
    void build(const QVector<bvGroupRow> &groups, const QVector<bvChannelRow> &channels);
    // The usual shape: roots 1 and 2, device groups 10 and 20 (devices 100 and 200) under 1
    // with four channels each (ids 1000+n, 2000+n), custom group 30 under 2 with a copy of
    // device 100's channel 0 (id 3000).
    void buildStandard();
    DeviceIteminfo *addDevice(quint64 id, quint64 groupId, const QString &name, int devType = 3, int channels = 4);
    QModelIndex idx(bvItemData *node) const { return model->getModelIndex(node); }
    bvChannelData *ch(quint64 id) const { return model->getChForID(id); }
    bvGroupData *grp(quint64 id) const { return model->getGroupByGrpID(id); }
    QStringList childNames(bvItemData *node) const;
    void expectConsistent() const;

    std::unique_ptr<BvEquipmentModel> registry;
    std::unique_ptr<bvTreeModel> model;
    std::map<DeviceIteminfo *, FakeDeviceState> states;
    FakeDeviceStates fakeStates{&states};
    std::map<bvChannelData *, int> liveWindows;
    QList<QPair<int, int>> alarms;  // (code, channel number)
    QList<int> toasts;
    bool edition2 = false;
    bool customEdition = false;
    bool mayRecord = true;
    QList<int> iconStatusAsked;
};

// A fresh data and database folder, "base" and "Alarm" opened from the run folder's templates.
class TreeDbTest : public TreeTest
{
protected:
    void SetUp() override;
    void TearDown() override;
    // Inserts rows the way the device pages would (real IDs), then builds from a load.
    quint64 insertGroup(const QString &name, quint64 parent, int type = 1);
    quint64 insertChannel(const QString &name, quint64 group, quint64 device, quint64 no);
    void buildFromDatabase();
    // Device objects answer the nodes' state questions, as at start-up; logins retry quickly
    // and the devices run in tree mode with board channel names.
    void useDeviceObjects();
    // Stores one device per port with bv-devseed, as the device pages would (`extra`: more of
    // its options).
    bool seed(const QList<quint16> &ports, const QString &name = QStringLiteral("gate"),
              const QStringList &extra = {});
    // The start-up chain: the registry's load, the tree's build, then every device logs in.
    void startUp(int devices = 1);
    // The first column of the first row of a query on "base" (a count), -1 when it fails.
    static int rows(const QString &sql);

    QTemporaryDir dir;
};

// The same against the device simulator: device objects answering, every device logged out and
// the services reset after each test (the suite starts the network SDK itself).
class TreeSimDbTest : public TreeDbTest
{
protected:
    void SetUp() override;
    void TearDown() override;
};

// A group tree view whose drops come from the widget the test names (a synthetic drop event
// has no source of its own).
class TestDevTreeView : public bvDevTreeView
{
public:
    QObject *source = nullptr;
    using bvDevTreeView::dragMoveEvent;
    using bvDevTreeView::dropEvent;

protected:
    QObject *dragSourceOf(const QDropEvent *) const override { return source; }
};
