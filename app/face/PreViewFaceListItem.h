#pragma once
// One entry of the live face-alarm list: the snapped face (and, for a matched face, the library
// picture, name, group and similarity) or the snapped object and its kind, with the channel, the
// time and the face attributes the device reported. Building it raises the channel's alarm
// indication once. GUI thread only.
#include <QByteArray>
#include <QFrame>
#include <QImage>
#include <QJsonObject>
#include <QPointer>

class DeviceIteminfo;
class QLabel;

// A face picture scaled to the view; an unreadable picture, or one whose header claims more
// than kMaxSide pixels a side, paints nothing.
class BvFacePicWidget : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kMaxSide = 4096;
    explicit BvFacePicWidget(QWidget *parent = nullptr);
    void setPicture(const QByteArray &bytes);
    bool hasPicture() const { return !m_image.isNull(); }
    QByteArray m_picBytes;
    bool m_bPlayMark = false;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_image;
};

class PreViewFaceListItem : public QFrame
{
    Q_OBJECT
public:
    enum Kind { FaceUnmatched = 0, FaceMatched = 1, SnappedObject = 2 };

    explicit PreViewFaceListItem(const QJsonObject &alarm, QFrame *parent = nullptr);

    QJsonObject getObj() const { return m_obj; }
    int kind() const { return m_kind; }
    // The alarm's device; null when it is not known or has been destroyed since.
    DeviceIteminfo *device() const;
    void noMatchSet();

    // The controls the list and the tests read.
    QLabel *nameLabel() const { return m_pName; }
    QLabel *titleLabel() const { return m_pTitle; }
    QLabel *channelLabel() const { return m_pChannel; }
    QLabel *timeLabel() const { return m_pTime; }
    QLabel *similarityValue() const { return m_pSimilarity; }
    QLabel *groupValue() const { return m_pGroup; }
    QLabel *attributeValue(int row) const { return m_attrValues[row]; }
    QLabel *attributeCaption(int row) const { return m_attrCaptions[row]; }
    BvFacePicWidget *snapPicture() const { return m_pSnapPic; }
    BvFacePicWidget *libraryPicture() const { return m_pLibPic; }
    QFrame *titleFrame() const { return m_pTitleFrame; }

    // The device an alarm's "UniquelyId" names: the login device in single-device login mode,
    // else the registry's device with that ID (the last one when several match).
    static DeviceIteminfo *deviceOf(const QJsonObject &alarm);
    static quint64 deviceIdOf(const QJsonObject &alarm);

private:
    void buildForm();
    void Init();
    void fillAttributes();
    void raiseAlarm(int code, quint32 endTime);

    QJsonObject m_obj;
    int m_kind = FaceUnmatched;
    // Guarded: a device deleted while not logged in gets no removal notice.
    QPointer<QObject> m_pDevObject;
    DeviceIteminfo *m_pDev = nullptr;

    QFrame *m_pTitleFrame = nullptr;
    QLabel *m_pName = nullptr;
    QLabel *m_pTitle = nullptr;
    BvFacePicWidget *m_pSnapPic = nullptr;
    BvFacePicWidget *m_pLibPic = nullptr;
    QLabel *m_pChannel = nullptr;
    QLabel *m_pTime = nullptr;
    QLabel *m_pSimilarityCaption = nullptr;
    QLabel *m_pSimilarity = nullptr;
    QLabel *m_pGroupCaption = nullptr;
    QLabel *m_pGroup = nullptr;
    QLabel *m_attrCaptions[4] = {};
    QLabel *m_attrValues[4] = {};
};
