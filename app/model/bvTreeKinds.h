#pragma once
// Page kinds that filter the device tree, and the item-data roles of the tree model.
#include <Qt>

namespace bvTreeKind {
// The page kind a filter proxy hands to every node's compare (bvTreeModelProxy::rexType).
enum RexType : int {
    REXTYPE_NONE = 0,
    REXTYPE_NORMAL = 1,
    REXTYPE_DEVGROUP = 2,
    REXTYPE_ADDCH_SOURCE = 3,
    REXTYPE_LOCALRECORD = 4,
    REXTYPE_FACE = 5,
    REXTYPE_HUMANVEHICLE = 6,
    REXTYPE_FACEPIC = 7,
    REXTYPE_HEATMAP = 8,
    REXTYPE_CUSTOM_GROUPTREE = 10,
    REXTYPE_CUSTOM_DEVTREE = 11,
    REXTYPE_PREVIEW = 12,
};

// Tree item types (m_treeItemType).
enum ItemType : int {
    DeviceRoot = 1,
    CustomRoot = 2,
    Group = 3,
    Channel = 4,
    FaceEntry = 5,
    FaceDevice = 6,
    DevListChannel = 7,
    DevListDevice = 8,
    InvisibleRoot = 9,
};

// Channel status codes (m_nPreviewStatus).
enum ChannelStatus : int {
    CH_OFFLINE = 0,
    CH_ONLINE = 1,
    CH_PLAYING = 2,
    CH_OFFLINE_ON_PLAYING = 3,
    CH_ALARM = 4,
    CH_ALARM_ON_PLAYING = 5,
    CH_SLEEP = 6,
};
}  // namespace bvTreeKind

// Item-data roles of the tree model; each check role belongs to one page.
enum bvTreeRole : int {
    DropLineRole = 357,
    HoverRole = 358,
    PlaybackCheckRole = 359,
    PreviewIconRole = 360,
    FaceCheckRole = 361,
    AccountCheckRole = 362,
    AlarmCfgCheckRole = 363,
    GroupOnlineIconRole = 364,
    LocalRecordCheckRole = 365,
    LocalPlaybackCheckRole = 366,
    LocalRecordIconRole = 367,
    EmapIconRole = 368,
    PicturePlaybackCheckRole = 369,
    HumanVehicleCheckRole = 370,
    LogSearchCheckRole = 371,
    AttendanceCheckRole = 372,
    PlaybackCheckQuietRole = 373,
    RepeatVisitorsCheckRole = 374,
    HeatMapCheckRole = 375,
    FaceStatisticsCheckRole = 376,
    CrossCheckRole = 377,
    TagPlaybackCheckRole = 378,
    GroupOfflineIconRole = 379,
    CustomGroupCheckRole = 380,
    PictureDragMarkCRole = 381,
    PictureDragMarkDRole = 382,
};
