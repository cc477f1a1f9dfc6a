#pragma once
// Bounded readers of the statistics replies of AI devices (cross counting, heat maps, face and
// object statistics). They never throw, take numbers or numeric texts, and hold every count,
// size and slot number to what a chart can show before anything is allocated.
#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QVector>

namespace BvStatsReplies {

// Points of one report at most (the days of a month are 31; a little room for a device that
// counts a leap second or two more).
constexpr int kMaxPoints = 64;
// Heat-map cell grids: a side of at most 1024 cells and at most 1024 x 1024 cells in all.
constexpr int kMaxHeatSide = 1024;
constexpr int kMaxHeatCells = 1024 * 1024;
// A background picture of at most 16 MiB of Base64 text and 8192 x 8192 pixels.
constexpr int kMaxBackgroundText = 16 * 1024 * 1024;
constexpr int kMaxBackgroundSide = 8192;
// Face records of one statistics reply at most.
constexpr int kMaxFaceRecords = 100000;

// An unsigned count: a number or a numeric text, anything else 0; held to int.
int unsignedCount(const QJsonValue &value);

// "data" -> "channel_info" -> name, or an empty object.
QJsonObject channelInfo(const QJsonObject &reply, const QString &name);

// Cross counting: the support reply says the channel counts crossings; the report's counts.
bool crossSupported(const QJsonObject &reply, const QString &boardName);
QList<int> crossCounts(const QJsonObject &reply, int channelNo);
bool crossSearchFailed(const QJsonObject &reply);

// Heat maps.
bool heatMapSupported(const QJsonObject &reply, const QString &boardName);
struct HeatMap
{
    int type = 0;          // 1 space map, anything else a time map
    int width = 0;         // columns and rows of the cell grid as the device gave them (bounded)
    int height = 0;
    QByteArray cells;      // one byte per cell, row after row; empty when the grid is refused
    QByteArray background; // the picture file, decoded from Base64 (empty when refused)
    QList<int> timeMap;    // the counts of a time map
};
HeatMap heatMap(const QJsonObject &reply, int channelNo);
// The cell grid alone: empty unless width and height are within bounds and the array holds
// exactly width x height values (the low 8 bits of each count).
QByteArray heatCells(const QJsonValue &values, int width, int height);

// Face statistics.
struct FaceSearch
{
    int result = -1;
    int count = 0;  // held to 0 .. kMaxFaceRecords
};
FaceSearch faceSearch(const QJsonObject &reply);
struct FaceStatistics
{
    int result = -1;
    QVector<int> slotCounts;               // records per slot
    QVector<QMap<int, int>> slotGroups;    // per slot: records per group
    QMap<int, int> groupCounts;            // records per group over the period
    int records = 0;                       // records read (at most kMaxFaceRecords)
};
// Folds the records into the slotCount of the period (0 day … 4 year, from the UTC calendar fields
// of each "Time"); the given groups start at 0. Records past kMaxFaceRecords are not read.
FaceStatistics faceStatistics(const QJsonObject &reply, int period, int slotCount, const QList<int> &groups);
int faceSlot(int period, quint32 seconds);

// Object statistics: "data" -> "Result" and "ObjectCount".
struct ObjectCounts
{
    int result = -1;
    QList<int> counts;
};
ObjectCounts objectCounts(const QJsonObject &reply);

}  // namespace BvStatsReplies
