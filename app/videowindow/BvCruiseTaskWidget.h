#pragma once
// A tile: a picture above a bar with a name, a modify and a delete button. The tour settings
// show one per view (and the add tile without bar); the e-map selector uses it for maps.
#include <QFrame>

class QLabel;
class SSToolButton;

class BvCruiseTaskWidget : public QFrame
{
    Q_OBJECT
public:
    BvCruiseTaskWidget(const QString &picPath, bool bShowBottom, QWidget *parent = nullptr);

    // The picture scaled to the picture label's current size.
    void setLabDrawPic(const QString &path);
    // The name, also the tile's tool tip.
    void setNameText(const QString &text);
    // whole: the tile gets the size and the picture fills it above the bar; otherwise only the
    // picture label gets the size.
    void setWidgetSize(QSize size, bool whole);

    QLabel *pictureLabel() const { return m_pLabPic; }
    QLabel *nameLabel() const { return m_pLabName; }
    QFrame *bottomBar() const { return m_pFrameBottom; }
    SSToolButton *modifyButton() const { return m_pBtnModify; }
    SSToolButton *deleteButton() const { return m_pBtnDel; }

    // A file's bytes when it opens, else the path itself (theme resources load either way).
    static QPixmap loadPicture(const QString &path);

signals:
    void ModifyOrDelReq(bool bMod);

private:
    QLabel *m_pLabPic = nullptr;
    QFrame *m_pFrameBottom = nullptr;
    QLabel *m_pLabName = nullptr;
    SSToolButton *m_pBtnModify = nullptr;
    SSToolButton *m_pBtnDel = nullptr;
};
