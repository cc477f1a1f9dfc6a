#pragma once
// The e-map records: one map (a picture with a name and its last view) and one object placed on
// a map (a channel hot spot or a hot region that opens another map). Positions are in the units
// of the 210 x 180 thumbnail frame over which the whole picture is stretched.
#include <QObject>
#include <QString>

class BvEmap : public QObject
{
    Q_OBJECT
public:
    BvEmap() = default;
    BvEmap(const QString &name, const QString &path) : Name(name), Path(path) {}
    BvEmap(const BvEmap &other) : QObject(nullptr) { *this = other; }
    BvEmap &operator=(const BvEmap &other);

    quint64 ID = 0;
    QString Name;
    QString Path;
    double ZoomRate = 0;  // 0 or less: the view was never saved
    double CoordinateX = 0;
    double CoordinateY = 0;
    double Width = 0;
    double Height = 0;
};

class BvEmapObject : public QObject
{
    Q_OBJECT
public:
    enum Kind : quint8 { HotSpot = 0, HotRegion = 1 };

    BvEmapObject() = default;
    BvEmapObject(const BvEmapObject &other) : QObject(nullptr) { *this = other; }
    BvEmapObject &operator=(const BvEmapObject &other);

    quint64 ID = 0;
    double CoordinateX = 0;
    double CoordinateY = 0;
    quint8 Type = HotSpot;
    quint64 EmapID = 0;
    quint64 ChannelID = ~quint64(0);
    quint64 LinkMapID = ~quint64(0);
    QString Name;
    QString ColorName = QStringLiteral("Black");
    quint8 picType = 0;  // hot spot picture: 0 standard, any other value the ball
    QString Reserve4 = QStringLiteral("White");  // colour of the box behind the name
};
