#pragma once
// One face picture tile of a picture strip: a title bar with its number and a check box, the
// picture, and (by kind) a bottom bar with the channel and the similarity. The tile reports its
// check changes and left clicks; the "upload", "hover", "selected" and "pressed" properties are
// what the style sheet draws its border and title bar from.
#include <QByteArray>
#include <QFrame>
#include <QString>

class BvFacePicWidget;
class QCheckBox;
class QLabel;

class bvAttendanceFaceImageWidget : public QFrame
{
    Q_OBJECT
public:
    // kind 0..5: 0 and 3 title and picture; 1 and 4 all parts, a click keeps the check; 2 all but
    // the similarity; 5 all but the check box. Only kind 0 shows an upload state.
    bvAttendanceFaceImageWidget(const QByteArray &picture, int kind, QWidget *parent = nullptr);

    void setTitleText(const QString &text);
    QString getTitleText() const;
    void setChNameText(const QString &text);
    void setSimilarityText(const QString &text);
    bool isSel() const;
    void setChkState(bool on);
    void setUploadSuccess(bool ok);
    void setSelectRes(bool selected);
    bool selectRes() const { return m_selected; }

    int kind() const { return m_kind; }
    int index() const { return m_index; }
    void setIndex(int i) { m_index = i; }

    QFrame *titleFrame() const { return m_pFrameTitle; }
    QFrame *bottomFrame() const { return m_pFrameBottom; }
    QCheckBox *checkBox() const { return m_pChkSel; }
    QLabel *channelLabel() const { return m_pLabCh; }
    QLabel *similarityLabel() const { return m_pLabSimilarity; }
    BvFacePicWidget *picture() const { return m_pWidgetPic; }

signals:
    void sendChkStatus(int state);
    void LeftbtnClicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    // Sets a look property when it changes and restyles; false when it already had the value.
    bool setLook(const char *name, bool on);

    int m_kind = 0;
    int m_index = 0;
    bool m_selected = false;
    bool m_pressedHere = false;
    QFrame *m_pFrameTitle = nullptr;
    QLabel *m_pLabTime = nullptr;
    QCheckBox *m_pChkSel = nullptr;
    BvFacePicWidget *m_pWidgetPic = nullptr;
    QFrame *m_pFrameBottom = nullptr;
    QLabel *m_pLabCh = nullptr;
    QLabel *m_pLabSimilarity = nullptr;
};
