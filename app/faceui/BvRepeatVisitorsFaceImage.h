#pragma once
// One stored face picture of a person with a delete button above it, or the add tile of a
// picker strip. The tile only shows, styles its pointer states (the "pressed", "hover" and
// "selected" properties the style sheet draws) and reports; whoever owns it decides what a
// delete request or a click does.
#include <QByteArray>
#include <QFrame>

class BvFacePicWidget;
class SSToolButton;

class BvRepeatVisitorsFaceImage : public QFrame
{
    Q_OBJECT
public:
    explicit BvRepeatVisitorsFaceImage(const QByteArray &picture, QWidget *parent = nullptr);
    ~BvRepeatVisitorsFaceImage() override;

    void ShowBtn(bool show);
    void setSelectRes(bool selected);
    // Ends a press whose release went elsewhere (to a dialog the click opened).
    void releasePress();

    SSToolButton *deleteButton() const { return m_pBtnDel; }
    BvFacePicWidget *picture() const { return m_FacePic; }

    // A face tile is not clickable; the add tile is, with id -1.
    bool clickable = true;
    int id = 0;

signals:
    void DelPicReq(BvRepeatVisitorsFaceImage *tile);
    void RepeatPicIsClick(int id);

public slots:
    void OnDelBtnClick();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    // Sets a state property and restyles; false when it already had that value.
    bool setState(const char *name, bool on);

    SSToolButton *m_pBtnDel = nullptr;
    BvFacePicWidget *m_FacePic = nullptr;
};
