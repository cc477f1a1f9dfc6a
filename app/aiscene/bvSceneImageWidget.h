#pragma once
// The advertising image manager: the device's pictures as thumbnails, four to a row, selected
// with clicks and a rubber band, previewed on a double-click; the add button lets in one JPEG,
// PNG or BMP file of at most 2 MiB while the device holds fewer than 16; delete asks for the
// selected ones. It never talks to the device: adding and deleting leave as signals, and the
// host hands the device's set back through getImageMap. Pictures are decoded and scaled only
// when the set changes; other repaints copy the cached canvas.
#include "widgets/dialogs/Widget_DialogBase.h"

#include <QMap>
#include <QPixmap>
#include <QRect>

#include <functional>

class QLabel;
class QPushButton;

class bvSceneImageWidget : public Widget_DialogBase
{
    Q_OBJECT
public:
    static constexpr int kMaxImages = 16;
    static constexpr qint64 kMaxFileBytes = 2 * 1024 * 1024;

    explicit bvSceneImageWidget(QWidget *parent = nullptr);
    ~bvSceneImageWidget() override;

    void getImageMap(QMap<QString, QByteArray> images);

    // The file the add button asks for (a file dialog; tests give their own).
    std::function<QString(QWidget *parent)> chooseFile;

    // The thumbnail box of a picture at place i of the name order.
    static QRect boxAt(int i);
    // Where a picture of this size is drawn in box (x0, y0).
    static QRect placement(QSize picture, QPoint boxTopLeft);
    // Re-encodes a picture file in the format its name's extension names; an empty result when
    // the file is not a picture or the format cannot be written.
    static QByteArray reencode(const QByteArray &file, const QString &fileName);

    QMap<QString, bool> selection() const { return m_mapSelected; }
    QMap<QString, QRect> boxes() const { return m_mapRect; }
    QMap<QString, QByteArray> images() const { return m_mapImage; }
    int decodeCount() const { return m_decodes; }
    QPushButton *addButton() const { return m_btnAdd; }
    QPushButton *deleteButton() const { return m_btnDelete; }

signals:
    void addImage(QString name, QString base64, QWidget *sender);
    void deleteImage(QStringList names, QWidget *sender);
    void mouseDoubleSig();

public slots:
    void addBtnClicked();
    void deleteBtnClicked();
    void mouseDoubleSlot();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void rebuildCanvas();
    void updateState(int toggle);

    QLabel *m_LabHint = nullptr;
    QPushButton *m_btnAdd = nullptr;
    QPushButton *m_btnDelete = nullptr;
    QPoint m_pressPoint;
    QPoint m_endPoint;
    QPixmap m_pixCache;
    bool m_bRebuild = true;
    QMap<QString, bool> m_mapSelected;
    QMap<QString, QRect> m_mapRect;
    QMap<QString, QByteArray> m_mapImage;
    int m_decodes = 0;
};
