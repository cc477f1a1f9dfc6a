#pragma once
// The person's picture in the member editor: the encoded picture stretched over the tile, and a
// click that offers where a new one comes from (a local file or the device). The tile loads
// nothing itself; the editor hands it the new picture.
#include <QByteArray>
#include <QImage>
#include <QWidget>

class bvPopMenuWidget;
class QAction;

class bvFaceConfigWidget : public QWidget
{
    Q_OBJECT
public:
    explicit bvFaceConfigWidget(QWidget *parent = nullptr);

    // The theme's add picture as PNG bytes: what the tile shows until a face is set.
    static QByteArray placeholderPicture();

    void setPicName(const QByteArray &picture);
    QByteArray getPicName() const { return m_picData; }

    bvPopMenuWidget *menu() const { return m_menu; }
    QAction *localAction() const { return m_local; }
    QAction *remoteAction() const { return m_remote; }
    bool hasPicture() const { return !m_image.isNull(); }

signals:
    void getLocalPicture();
    void getRemotePicture();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QByteArray m_picData;
    // Decoded once per picture, its claimed size checked first: a device's bytes decide nothing.
    QImage m_image;
    bvPopMenuWidget *m_menu = nullptr;
    QAction *m_local = nullptr;
    QAction *m_remote = nullptr;
};
