#pragma once
// Which live windows show a channel right now, by channel object and by (device ID, channel
// number) for callers that know only the device and the number (alarms, status reports). The
// live windows keep it: a window records itself when it takes a channel and removes itself
// when it stops. GUI thread only.
#include <QList>
#include <QMultiMap>
#include <QObject>

class PreviewVideo;
class bvChannelData;

struct devch_index
{
    qint64 devId = 0;
    quint16 chNo = 0;

    bool operator<(const devch_index &o) const { return devId != o.devId ? devId < o.devId : chNo < o.chNo; }
    bool operator==(const devch_index &o) const { return devId == o.devId && chNo == o.chNo; }
};

class PreviewMap : public QObject
{
    Q_OBJECT
public:
    static void mapChToVideo(bvChannelData *ch, PreviewVideo *video);
    static void breakChToVideoMap(bvChannelData *ch, PreviewVideo *video);
    // Most recently recorded first; empty when none.
    static QList<PreviewVideo *> getPreviewVideo(bvChannelData *ch);
    static QList<PreviewVideo *> getPreviewVideo(const devch_index &key);
    // Drops every entry of a window that goes away, whatever channel it was recorded under.
    static void forgetVideo(PreviewVideo *video);
    // What the tree nodes ask of the live view: how many windows show a channel, whether a
    // device's channel plays in one, and closing the windows of a channel (-1: every channel of
    // the device).
    static void installNodeHooks();
    // Asks every window that shows the channel to start its stream (after its device logged in);
    // a window that holds one already keeps it.
    static void startPreviewsOf(bvChannelData *ch);

    static QMultiMap<bvChannelData *, PreviewVideo *> channelToVideo;
    static QMultiMap<devch_index, PreviewVideo *> chToVideo;
};
