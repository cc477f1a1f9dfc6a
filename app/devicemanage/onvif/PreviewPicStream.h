#pragma once
// A small live picture with two red labels, the channel name and the clock, which the operator
// drags to where the camera is to draw them. Positions are pixels of this widget; the owner
// converts them to the camera's frame and feeds pictures, texts and formats.
#include <QDateTime>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QWidget>

class QLabel;
class devBase;

class PreviewPicStream : public QWidget
{
    Q_OBJECT
public:
    explicit PreviewPicStream(QWidget* parent = nullptr);

    void drawPic(const unsigned char* data, int len);
    void drawPic(QImage image);
    void InitFormat(int dateFormat, int timeFormat);
    void SetApiTimeFormat(int timeFormat, QString dateFormat);
    void UpdataTime(QDateTime time);
    void UpdataTimeEx(QDateTime time);
    void InitPos(QString name, QPoint namePos, QPoint timePos);
    void SetChnName(QString name);
    void ModifyPoint(QPoint& point, int width, int height);
    void HideName(bool visible);
    void HideTime(bool visible);
    void HideOrShowLab(bool visible);
    void setPreviewID(devBase* dev, void* previewId);

    QImage m_image;
    bool m_bDragging = false;
    int m_nDragLabel = -1;
    QPoint m_curPoint, m_lastPoint, m_namePos, m_timePos;
    int m_nDateFormat = 0;
    int m_nTimeFormat = 0;
    QLabel* m_pNameLab = nullptr;
    QLabel* m_pTimeLab = nullptr;
    QRect m_nameRect, m_timeRect;
    devBase* m_pDev = nullptr;
    void* m_pPreviewID = nullptr;
    bool m_bApiTimeFormat = false;
    QString m_strApiDateFormat = QStringLiteral("YYYY-MM-DD");

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
};
