#pragma once
// The overflow menu of a tool-button bar: a pop-up holding the buttons that did not fit the
// bar's row, in up to two rows. Closing it only hides it, so the same menu and its buttons
// serve the next opening.
#include <QFrame>
#include <QList>

class QHBoxLayout;
class SSToolButton;

class Widget_Video_Controlbar_Menu : public QFrame
{
    Q_OBJECT
public:
    Widget_Video_Controlbar_Menu(QWidget *parent, const QList<SSToolButton *> &firstRow,
                                 const QList<SSToolButton *> &secondRow);

    // Takes new row lists and fills both rows again.
    void setBtns(const QList<SSToolButton *> &firstRow, const QList<SSToolButton *> &secondRow);

    const QList<SSToolButton *> &firstRow() const { return m_firstRow; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void fillRows();

    QList<SSToolButton *> m_firstRow;
    QList<SSToolButton *> m_secondRow;
    QHBoxLayout *m_firstLayout = nullptr;
    QHBoxLayout *m_secondLayout = nullptr;
};
