#pragma once
// One stored picture as a tile of the picture grid: its time, channel, a check box and a
// download button over the picture. The picture is decoded once, off the GUI thread and scaled
// to the tile, after its header's size was checked; the bytes stay for the download and the
// enlarged view. One tile of all grids is the selected one. GUI thread only.
#include <QByteArray>
#include <QDateTime>
#include <QFrame>
#include <QImage>
#include <QJsonArray>

#include <functional>

class QCheckBox;
class QLabel;
class SSToolButton;

class BvPlayBackImageWidget : public QFrame
{
    Q_OBJECT
public:
    // A tile of the device session's reply (channel from 0, "Time" array).
    BvPlayBackImageWidget(const QByteArray &picture, int channel, const QJsonArray &time, QWidget *parent = nullptr);
    // A tile of the HTTP API's reply (its channel and time texts).
    BvPlayBackImageWidget(const QByteArray &picture, const QString &channel, const QString &time,
                          QWidget *parent = nullptr);
    ~BvPlayBackImageWidget() override;

    // Saves the picture into the capture folder's "Download Capture"; the path, or empty.
    QString DownLoadPic();
    void DrawColorRect();
    bool isSelPic() const;
    void setChkState(bool checked);
    static BvPlayBackImageWidget *selectedTile();
    // Whether the tile shows the selected border; the borders' style sheet, set on the grid.
    bool isShownSelected() const;
    static QString borderStyleSheet();

    const QByteArray &pictureBytes() const { return m_picture; }
    QString timeLabelText() const;
    QString channelText() const { return m_channelText; }
    QString titleText() const;
    // The name the picture is saved under, without folder.
    QString saveName() const;
    bool isDecoded() const { return m_decoded; }
    const QImage &shownImage() const { return m_image; }
    QCheckBox *checkBox() const { return m_pCheck; }
    SSToolButton *downloadButton() const { return m_pDownload; }

    // Seams: the popup of a saved path, the enlarged view's modal run.
    static std::function<void(const QString &path)> &savedPopup();
    static std::function<void(const QByteArray &picture, const QString &title)> &enlarge();

signals:
    void sendImageChkStatus(int state);
    void decoded();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void build();
    void startDecode();
    void setBorder(bool selected);

    QByteArray m_picture;
    int m_channel = 0;
    QDateTime m_time;
    QString m_timeText;
    QString m_channelText;
    QImage m_image;
    bool m_decoded = false;
    QLabel *m_pLabTime = nullptr;
    QCheckBox *m_pCheck = nullptr;
    QWidget *m_pPic = nullptr;
    QLabel *m_pChannel = nullptr;
    SSToolButton *m_pDownload = nullptr;
};
