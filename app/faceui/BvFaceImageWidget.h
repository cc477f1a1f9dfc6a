#pragma once
// One face picture tile of the pickers' strips: a title with a check box, the picture, and a
// bottom frame with the channel and the similarity. Kind 0 hides the bottom frame, 1 shows
// everything, 2 hides the similarity; the edit button shows only when asked for.
#include <QFrame>
#include <QVariant>

class BvFacePicWidget;
class QCheckBox;
class QLabel;
class QToolButton;

class BvFaceImageWidget : public QFrame
{
    Q_OBJECT
public:
    BvFaceImageWidget(const QByteArray &picture, int kind, QWidget *parent = nullptr, bool showEdit = false);

    void setChkState(bool on);
    bool isSel() const;
    void setTitleText(const QString &text);
    QString titleText() const;
    void setSimilarityText(const QString &text);
    void setSelectRes(bool on);
    bool isSelectRes() const { return m_selected; }
    int kind() const { return m_kind; }
    BvFacePicWidget *picture() const { return m_pic; }

    QVariant m_id;     // unset at first
    int m_nNum = 0;    // the tile's number in its strip

signals:
    void picIsClick(QVariant id);
    void sendChkStatus(int state);
    void LeftbtnClicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    int m_kind = 0;
    bool m_selected = false;
    bool m_pressed = false;
    QCheckBox *m_check = nullptr;
    QLabel *m_title = nullptr;
    BvFacePicWidget *m_pic = nullptr;
    QFrame *m_bottom = nullptr;
    QLabel *m_channel = nullptr;
    QLabel *m_similarity = nullptr;
    QToolButton *m_edit = nullptr;
};
