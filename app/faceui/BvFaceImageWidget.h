#pragma once
// One face picture tile: a title line (capture time, name or visitor count) with an info button
// and a check box, the picture, and a bottom line with the channel and the similarity. Its
// hover, press, selection and upload states are dynamic properties that the style sheet draws.
//
// Kinds, fixed at construction: 0 picked pictures (no bottom line), 1 snapped faces and head
// pictures, 2 the same without similarity, 3 faces of a group (no bottom line), 4 human and
// vehicle objects, 5 no check box, 6 library persons in management mode (no bottom line, and a
// move/delete menu on right click unless the tile shows the add placeholder).
#include <QByteArray>
#include <QFrame>
#include <QVariant>

class BvFacePicWidget;
class QCheckBox;
class QLabel;
class SSToolButton;
class bvPopMenuWidget;

class BvFaceImageWidget : public QFrame
{
    Q_OBJECT
public:
    BvFaceImageWidget(const QByteArray &picture, int kind, QWidget *parent = nullptr, bool showEdit = false);

    void setChkState(bool on);
    bool isSel() const;
    void setChkVisible(bool visible);
    // Titles too wide for the label end in "…" and carry the whole text as tool tip.
    void setTitleText(const QString &text);
    void setLabText(const QString &text) { setTitleText(text); }
    QString getTitleText() const;  // the whole title
    QString titleText() const { return getTitleText(); }
    QString getName() const;  // the title as shown
    bool isElided() const { return m_elided; }
    void setChNameText(const QString &text);
    void setSimilarityText(const QString &text);
    void setUploadSuccess(bool uploaded);
    void setSelectRes(bool on);
    bool isSelectRes() const { return m_bSelected; }
    int kind() const { return m_kind; }
    BvFacePicWidget *picture() const { return m_pWidgetPic; }
    bvPopMenuWidget *menu();  // the move/delete menu, made when first asked for
    QLabel *similarityLabel() const { return m_pLabSimilarity; }
    QFrame *bottomFrame() const { return m_pFrameBottom; }
    // The picture of the tiles that stand for "add one": a person tile showing it has no menu.
    static QByteArray addPlaceholderPicture();

    QVariant m_id;            // unset at first
    qint64 m_matchedId = -1;  // the library face a visitor matched; -1 a stranger
    int m_nNum = 0;           // the tile's number in its strip

public slots:
    void OnInfoClick();

signals:
    void picIsClick(QVariant id);
    void DoubleClicked(QVariant id);
    void sendChkStatus(int state);
    void SendCurPicStatus(BvFaceImageWidget *FaceWidget, int status);
    void LeftbtnClicked();
    void OpenInfo(QVariant id);
    void setFaceInfoEdit();
    void setFaceInfoDelete();
    void setFaceInfoMoveTo();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void setState(const char *name, bool on);
    bool showsPlaceholder() const;
    int titleWidth();  // the title label's width once the tile is laid out

    int m_kind = 0;
    bool m_bSelected = false;
    bool m_elided = false;
    bool m_pressMark = false;
    QByteArray m_picture;
    QString m_fullTitle;
    QFrame *m_pFrameTitle = nullptr;
    QLabel *m_pLabTime = nullptr;
    SSToolButton *m_pBtnInfo = nullptr;
    QCheckBox *m_pChkSel = nullptr;
    BvFacePicWidget *m_pWidgetPic = nullptr;
    QFrame *m_pFrameBottom = nullptr;
    QLabel *m_pLabCh = nullptr;
    QLabel *m_pLabSimilarity = nullptr;
    bvPopMenuWidget *m_menu = nullptr;
};
