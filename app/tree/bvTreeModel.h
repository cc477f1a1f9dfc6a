#pragma once
// The one model of the device and channel tree: owns every group and channel node under an
// invisible root, keeps them by ID, answers the views and carries out edits (database first),
// channel states, per-page check states and the import of a device list.
#include "database/bvDbRows.h"
#include "devices/DeviceTreePort.h"
#include "model/bvChannelData.h"
#include "model/bvGroupData.h"

#include <QAbstractItemModel>
#include <QHash>
#include <QJsonObject>
#include <QMap>
#include <QPair>
#include <QVector>

#include <functional>
#include <memory>

class DeviceIteminfo;
class bvDataBase;
class bvTreeBuild;
class bvTreeNodeAnswers;

class bvTreeModel : public QAbstractItemModel, public DeviceTreePort
{
    Q_OBJECT
public:
    // Filter of channel lookups.
    enum chType { AllChannels = 0, CustomCopies = 1, OwnChannels = 2 };

    explicit bvTreeModel(QObject *parent = nullptr);
    ~bvTreeModel() override;

    // Item model.
    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &index) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int, Qt::Orientation, int) const override { return QVariant(); }
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // Nodes and indexes.
    static bvItemData *objectPointFromIndex(const QModelIndex &index);
    static int objectTypeFromIndex(const QModelIndex &index);
    QModelIndex getModelIndex(bvItemData *node) const;
    QModelIndex indexFromObject(bvItemData *node) const { return getModelIndex(node); }
    QObject *getRoot() const { return m_root; }
    bvGroupData *rootNode() const { return m_root; }
    bvGroupData *customRoot() const { return m_customRoot; }
    void InitRootChild(bvItemData *node);
    void updateItemIcon(bvItemData *node);
    void SetItemDisable(bool disabled) { m_disabled = disabled; }
    // Drop line of the group tree view (role 357) and hover mark (role 358).
    void setDropLine(const QModelIndex &index, bool top);
    QModelIndex dropLineIndex() const { return m_markA; }
    // The row under the pointer (role 358); an invalid index clears it.
    void setHoverMark(const QModelIndex &index, bool on);
    QModelIndex hoverMarkIndex() const { return m_hoverMark; }
    // The channels of the per-device groups the add-channel dialog offers.
    const QList<bvChannelData *> &devListChannels() const { return m_devChannels; }
    // Picture-drag marks of the live view's tree (roles 381, 382).
    void setPictureMark(int role, const QModelIndex &index, bool on);

    // Lookups.
    bvGroupData *getGroupByGrpID(quint64 id) const { return m_groupMap.value(id, nullptr); }
    bvChannelData *getChForID(quint64 id) const { return m_channelMap.value(id, nullptr); }
    QMap<quint64, bvChannelData *> getmChannel() const { return m_channelMap; }
    QList<bvGroupData *> getAllGroup() const { return m_groupMap.values(); }
    void getAllGroupID(quint64 id);
    QMap<quint64, quint64> m_groupIds;
    QList<bvChannelData *> getAllChannel(bvItemData *node, int chType);
    QList<bvChannelData *> getAllChannel(int chType);
    void getChsForDev(quint64 deviceID, QList<bvChannelData *> &out, int channelNo, int chType) override;
    QList<bvChannelData *> getChannelbyDevID(quint64 deviceId);
    void getChnsByGroupID(QList<bvChannelData *> &out, quint64 groupId);
    bvChannelData *getChByDevIDChn(quint64 deviceId, quint64 chNo, bool = false);
    void getChannelHasStream(bvItemData *node);
    bool hasSteramForCurGroup(bvItemData *node);
    static bool passesChType(bvChannelData *c, int chType);

    // Start-up build. The loads answer rows; the nodes are made here on the GUI thread.
    void InitData(QObject *notify);
    void copyGroupData(const QVector<bvGroupRow> &rows);
    void copyGroupData(QMap<quint64, bvGroupData *> &map, bool copy);
    // Makes the channel nodes in slices of the event loop; done runs after the last one.
    void copyChannelData(const QVector<bvChannelRow> &rows, std::function<void()> done = {});
    // Places everything in slices; done runs once the tree is complete.
    void initModel(std::function<void()> done = {});
    bool isBuilt() const { return !m_notBuilt; }
    bool isBuilding() const;
    // Runs a step after the build work queued so far, alone in every slice it takes, until it
    // answers true (start-up work that would otherwise share a turn of the event loop with a
    // slice of the build).
    void afterQueuedBuild(std::function<bool()> step);
    // Runs the rest of a sliced build at once (tests, shut-down).
    void finishBuild();
    // Longest slice of the GUI thread the sliced work took so far, in milliseconds.
    qint64 longestBuildSliceMs() const;
    void insertGroupAndChsData(QMap<quint64, bvGroupData *> &map, bool fromImport);
    void insertChannelData(bvGroupData *group, bool fromImport);
    void initDeviceModel();
    void Synctogroup(quint64 deviceID);

    // Row operations.
    void addChild(bvItemData *parent, bvItemData *node);
    void addChild(const QModelIndex &parentIndex, bvItemData *node);
    void addDeviceChild(bvItemData *node, bvItemData *parent);
    void addDeviceChild(QList<bvItemData *> nodes, bvItemData *parent);
    void delChild(bvItemData *node, bool deleteIt);
    void delgroupdevice(bvItemData *node, bool deleteIt) { delChild(node, deleteIt); }

    // Edits: the database first, the tree only when the write succeeded.
    bool addGroup(bvGroupData *group, bool toDatabase);
    bool modGroup(bvGroupData *group);
    void delGroup(quint64 id);
    void delGroup(quint64 id, bool);
    bool addChannel(bvChannelData *channel, bool toDatabase);
    bool addChannel(QList<bvChannelData *> channels);
    bool modChannel(bvChannelData *channel);
    void SetPreviewChannelName(bvItemData *node, const QString &name);
    void delChannel(quint64 id);
    void delChannels(QList<quint64> &ids, QObject *notify);
    void delChannelsBindInfo(QList<quint64> &ids, QObject *notify);
    QMap<int, bool> updateChannels(quint64 deviceID, int count) override;
    void updateChkchs(quint64 deviceId);
    void DelFaceIDAndHVCheckLs(bvChannelData *channel);
    void delChnByDevID(quint64 deviceID, QList<quint64> &removed);
    void delChnByGroupID(QList<quint64> &removed, QList<quint64> &groupIDs);
    void sendDelChForEmapSig(int type, int chID) { emit deleteItemForhotSpotDeleted(type, chID); }
    void updateTreeForLocalRecordStategyID(qint64 strategyId);
    void delDevGroup(bvItemData *) {}

    // Import of a device list (the import page fills the maps, then calls importDev, which takes
    // them over as one batch of its own: a second import while the first is being stored neither
    // mixes with it nor is remapped by its answer).
    QMap<quint64, bvGroupData *> m_impGroups;
    QMap<quint64, bvChannelData *> m_impChannels;
    QMap<quint64, DeviceIteminfo *> m_impDevices;
    void importDev();
    void clearImportData();
    // The outcome of the last import's database job (1054): stored or rolled back.
    bool lastImportOk() const { return m_lastImportOk; }

    // Channel states of a device (called by the device objects).
    void updateChStates(DeviceIteminfo *dev, int chNo, bool forCh, int type) override;
    void updateChStatesForRealDev(DeviceIteminfo *dev, int chNo, bool forCh) override;
    void getChsForRealDev(quint64 deviceId, QList<bvChannelData *> &out, int chNo);
    void updateGrpIconStatusForDev(DeviceIteminfo *dev) override;
    void openPreviewForChLogin(DeviceIteminfo *dev) override;
    void setGroupDeviceFlags(DeviceIteminfo *dev, bool httpDev, bool ipc) override;
    void stopRecordSearches(DeviceIteminfo *dev) override;
    void addChannelsToTree(const QList<bvChannelData *> &channels) override;

    // Page selections.
    QList<bvChannelData *> getPlaybackCheckLs() const { return m_lsPbCheck; }
    void resetPlaybackCheckLs();
    void resetImagePlaybackCheckLs();
    void resetTagPlaybackCheckLs();
    DeviceIteminfo *getSelPicDev();
    DeviceIteminfo *getSelTagDev();
    void getPicChNoList(QList<bvChannelData *> &out);
    void getTagChNoList(QList<int> &out);
    QList<bvChannelData *> getLocalPlaybackCheckLs() const { return m_lsLocalPbCheck; }
    void setLocalPlaybackCheckLs(bvChannelData *c) { m_lsLocalPbCheck.append(c); }
    void resetLocalPlaybackCheckLs();
    void clearChkForRepeatVisitors();
    void clearChkForFaceStatistics();
    void clearChkForLogSearch();
    void clearChkForAttendance();
    void removeRepeatvisitorsChForDev(quint64 deviceId);
    // Takes the device's channel (every channel of the device for chNo -1) out of the remote
    // playback selection; the check state is left as it is.
    void removePbCkChannel(quint64 deviceId, int chNo);
    void updateHeatMapTree(bvChannelData *c);
    void updateCrossTree(bvChannelData *c);
    void updateChannelInMap(const QList<quint64> &channelIds);
    void updateChannelhotSpot(bvChannelData *c);
    void AllChannelCheck();
    void ClearTreeForFaceOrVehicle(bool face);
    void updateTreeForface(bvItemData *node, bool face);
    void updataAttendanceState(bvItemData *node);
    QList<bvChannelData *> faceCheckList() const { return m_lsFaceCheck; }
    QList<bvChannelData *> hvCheckList() const { return m_lsHvCheck; }
    QList<bvChannelData *> logSearchList() const { return m_lsLogSearch; }
    QList<bvChannelData *> attendanceList() const { return m_lsAttendance; }
    QList<bvChannelData *> repeatVisitorsList() const { return m_lsRepeatVisitors; }
    QList<bvChannelData *> faceStatisticsList() const { return m_lsFaceStatistics; }

    // Strategy trees.
    void ClearInitTree();
    void delTreeForAlarmStategyID(quint64 strategyId);
    void initTreeForAlarmCOnfigStategyIDs(const QList<QPair<quint64, qint64>> &channelStrategies);
    struct RecordPlan
    {
        quint64 ChannelID = 0;
        qint64 StrategyID = -1;
        bool IsChecked = false;
        bool IsStart = false;
    };
    void initTreeForRecordStategyIDs(const QList<RecordPlan> &plans);
    void addAlarmManualTreeForRecordStategy(const QList<RecordPlan> &plans);
    // The stored schedules onto channel nodes outside the tree (the deleted channels' trees):
    // strategy and check of each channel schedule, then the mark and check of each alarm and
    // manual one. Nothing is written.
    static void applyRecordPlans(const QList<bvChannelData *> &channels, const QList<RecordPlan> &schedules,
                                 const QList<RecordPlan> &alarmManual);
    void SaveCurRecordStategy(QList<quint64> &changedChannelIds, QMap<quint64, bvChannelData *> &checkedChannels);
    void delTreeForLocalRecordStategyID(quint64 strategyId);
    void AddOrDelChnForPermission();

    // The face-device tree of the face-picture dialogs (devices with their face groups).
    void initFaceDevModel();
    void delFaceDevModel();

    // Checks that the maps, child lists, parents and stored indexes agree; the first fault is
    // written to why.
    bool checkConsistency(QString *why = nullptr) const;

    // Seams for the subsystems that are not built yet: the operation log (kind 2 group, 3
    // channel; manner 0 add, 2 modify, 1 delete), toasts by text id, the local recorder and
    // the alarm list's stop of a deleted channel, and the registry's hand-over of imported
    // devices.
    struct Hooks
    {
        std::function<void(int kind, int manner, bvItemData *node)> operationLog;
        std::function<void(int textId)> toast;
        std::function<void(bvChannelData *)> stopLocalRecord;
        std::function<void(bvChannelData *, int kind)> startLocalRecord;
        std::function<void(bvChannelData *)> stopAlarmActions;
        std::function<void(DeviceIteminfo *, bool loginNow)> addDevice;
        std::function<void()> startLoginTimer;
        std::function<void(bvChannelData *)> openPreview;  // live windows of a channel start again
        std::function<int()> playbackWindows;               // windows of remote playback
        std::function<QList<DeviceIteminfo *>()> devices;   // the registry's devices by ID
        std::function<QString(int chNo, int analogNum)> channelName;
        std::function<bool(DeviceIteminfo *)> isP2pLogin;
        // Face devices: whether the capability record says so, and the device's face groups.
        std::function<bool(DeviceIteminfo *)> supportsFace;
        std::function<QMap<int, QJsonObject>(DeviceIteminfo *)> faceGroups;
        std::function<QString(DeviceIteminfo *)> loginStatusText;
    };
    Hooks &hooks() { return m_hooks; }

    qint64 m_curAlarmStrategyID = -1;
    qint64 m_curRecordStrategyID = -1;
    bool m_bSmartSearch = false;
    QList<bvChannelData *> m_chLs;  // copies of a deleted device's channels

signals:
    void impUpdateModel(bvGroupData *group);
    void importDBEnd(quint64 batch);
    void importFinished(bool ok);
    void SendCkBoxChangeToPB(bvChannelData *);
    void UpdataImagePlayView();
    void UpdataTagPlayView();
    void UpdataConfig();
    void localPbMonthSearchReq(bvChannelData *, bool);
    void deleteItemForhotSpotDeleted(int type, int chID);
    void createFaceDevBtnReq(bool);
    void createHVObjDevBtnReq(bool);
    void delDevByIDSig(qulonglong);
    void updataHeatMap(bvChannelData *, bool);
    void updataCross(bvChannelData *, bool);
    void UpdataAttendance(DeviceIteminfo *);
    void UpdataRepeatVisitors(DeviceIteminfo *);
    void UpdataFaceStatistics(DeviceIteminfo *);
    void removeFaceList(DeviceIteminfo *);
    void closeEdit(QModelIndex index);
    // The start-up build placed everything.
    void buildFinished();

public slots:
    void dragInModRes(QModelIndex source, QModelIndex target);
    void dragItemRes(QModelIndex source, QModelIndex target);
    void updatatoGroup(bvGroupData *group);

private slots:
    void impModelData(quint64 batch);

protected:
    void customEvent(QEvent *event) override;

private:
    friend class bvTreeBuild;
    // A device's channels in channel-ID order, from an index made on first use after the channel
    // map changed: each login asks for its device's channels several times, and walking every
    // channel for each (64,000 at 1,000 devices) stalled the GUI thread.
    const QVector<bvChannelData *> &channelsOfDevice(quint64 deviceID);
    void channelMapChanged() { m_chsByDeviceValid = false; }
    QModelIndex parentIndexOf(bvItemData *parent) const;
    void toast(int textId);
    void opLog(int kind, int manner, bvItemData *node);
    void removeFromSelections(bvChannelData *c);
    bool moveNode(bvItemData *node, bvItemData *target, int finalRow);
    bool writeNewParent(bvItemData *node, quint64 parentId);
    void clearChecks(QList<bvChannelData *> &list, int role, bool refreshChannels, bool stopAtDeviceRoot);
    // Check-state rules.
    void propagateDown(bvItemData *node, int role, int value);
    void recomputeUp(bvItemData *from, int role, bool stopAtDeviceRoot, bool refresh);
    int computeFromChildren(bvItemData *node, int role) const;
    bool countsFor(bvItemData *child, int role) const;
    bool setCheckData(bvItemData *node, const QModelIndex &index, int value, int role);
    bool setFaceCheck(bvItemData *node, int value, int role);
    bool setOneDeviceCheck(bvItemData *node, int value, int role);
    QList<bvChannelData *> *listFor(int role);
    bool checkNodeConsistency(const bvItemData *node, QString *why) const;
    bool inTree(const bvItemData *node) const;
    void reindexFrom(bvItemData *parent, int row) const;
    void attachSilently(bvItemData *parent, bvItemData *node);
    void placeGroup(bvItemData *parent, bvGroupData *group, bool fromImport);
    void placeKey(quint64 key, bvGroupData *group, bool fromImport);
    bvItemData *deviceRoot() const { return m_root->childAt(0); }

    bool m_disabled = false;
    bool m_markATop = false;
    bool m_notBuilt = true;
    QPersistentModelIndex m_markA;
    QPersistentModelIndex m_hoverMark;
    bool m_devListNotBuilt = true;
    QMap<quint64, bvGroupData *> m_groupMap;
    QMap<quint64, bvGroupData *> m_devGroupMap;
    QList<bvChannelData *> m_devChannels;
    QMap<quint64, bvGroupData *> m_mapFaceDevGroup;
    QList<bvItemData *> m_lsFaceDevItems;
    QPersistentModelIndex m_markC, m_markD;
    bool m_markFlagD = false, m_markFlagC = false;
    bvGroupData *m_root = nullptr;
    bvGroupData *m_customRoot = nullptr;
    // Imports being stored, by batch number; each holds its own objects until they are placed.
    struct ImportBatch
    {
        QMap<quint64, bvGroupData *> groups;
        QMap<quint64, bvChannelData *> channels;
        QMap<quint64, DeviceIteminfo *> devices;
    };
    QMap<quint64, ImportBatch> m_importBatches;
    quint64 m_lastImportBatch = 0;
    // The channels of the batch being placed (insertChannelData with fromImport).
    const QMap<quint64, bvChannelData *> *m_placingChannels = nullptr;
    QHash<quint64, QList<bvGroupData *> *> m_childGroups;
    QList<bvChannelData *> m_lsPbCheck, m_lsFaceCheck, m_lsAttendance, m_lsRepeatVisitors, m_lsFaceStatistics,
        m_hasStreamChannels, m_lsLocalPbCheck, m_lsHvCheck, m_lsLogSearch;
    QMap<quint64, bvChannelData *> m_channelMap;
    // Channels by group ID, made once per placing pass.
    QHash<quint64, QList<bvChannelData *>> m_channelsByGroup;
    QHash<quint64, QVector<bvChannelData *>> m_chsByDevice;
    bool m_chsByDeviceValid = false;
    std::unique_ptr<bvTreeBuild> m_build;
    // What the nodes ask of the model (installed while it lives).
    std::unique_ptr<bvTreeNodeAnswers> m_nodeAnswers;
    friend class bvTreeNodeAnswers;
    bool m_lastImportOk = false;
    Hooks m_hooks;
};
