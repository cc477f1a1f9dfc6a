#pragma once
// The full-screen occupancy and advertising display: a carousel of the device's advertising
// pictures beside the counts of the channel or group shown, green while places are available,
// red when none are left. Each picture is decoded once per carousel step (its size read
// before it is decoded) when it is shown, never per paint. Escape or a right click asks to leave.
#include "aiscene/SceneCounts.h"

#include <QImage>
#include <QMap>
#include <QWidget>

class QLabel;
class QTimer;

class bvSceneAdvertising : public QWidget
{
    Q_OBJECT
public:
    // A picture larger than this is not decoded (the image manager lets in files of 2 MiB).
    static constexpr qint64 kMaxPixels = 64LL * 1024 * 1024;

    explicit bvSceneAdvertising(QWidget *parent = nullptr);

    void setScenedata(const QString &enter, const QString &exit, const QString &stay, const QString &available,
                      const QString &name);
    void setCurIcon(const QPixmap *icon);
    void setCurImageConfig(bool keepRatio, int seconds);
    void setImageMap(QMap<QString, QByteArray> images);
    void openOrcloseTimer(bool on);
    void setnumber(displayNumbar record);

    // Where a picture of this size is drawn in an area of this size.
    static QRect drawRect(QSize picture, QSize area, bool keepRatio);
    // The picture of a Base64 text, bounded (see decode in the source); null when unusable.
    static QImage decode(const QByteArray &base64, int *decodes = nullptr);

    QString currentName() const { return m_curName; }
    QTimer *timer() const { return m_timer; }
    int interval() const { return m_interval; }
    bool keepRatio() const { return m_bKeepRatio; }
    int decodeCount() const { return m_decodes; }
    QLabel *label(const char *name) const;

signals:
    void exitFullScreen();

public slots:
    void setNextImage();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void show(const QString &name);

    QWidget *m_pWidImage = nullptr;
    QTimer *m_timer = nullptr;
    int m_interval = 0;
    bool m_bKeepRatio = false;
    QMap<QString, QByteArray> m_imageMap;
    QString m_curName;
    QImage m_curImage;
    int m_decodes = 0;
};
