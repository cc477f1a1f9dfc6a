#pragma once
// A check box with a colour swatch and a label, the item of the playback record-type filters.
// Only a user click changes it through its signals; every state the program sets is silent,
// so controls that mirror each other do not feed back.
#include <QColor>
#include <QFrame>
#include <QWidget>

class QCheckBox;
class QLabel;

// The colour swatch of a record-type row: the colour with a one-pixel black edge.
class Widget_Record_color : public QFrame
{
    Q_OBJECT
public:
    explicit Widget_Record_color(QWidget *parent = nullptr);
    void setBackground(const QColor &colour) { m_colour = colour; }
    QColor background() const { return m_colour; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_colour;
};

class Widget_Playback_CheckBox : public QWidget
{
    Q_OBJECT
public:
    explicit Widget_Playback_CheckBox(QWidget *parent = nullptr);

    // isAll: an all-box, tri-state, that reports through checkAll instead of checked.
    void OnInitDlg(const QString &text, const QColor &colour, bool isAll);
    void setCheckedStatus(Qt::CheckState state);
    void setChecked(bool checked);
    bool isChecked() const;
    Qt::CheckState checkState() const;
    bool isAllBox() const { return m_isAll; }
    QString text() const;
    QColor colour() const { return m_colour; }
    QCheckBox *box() const { return m_box; }

signals:
    void checkAll(bool checked);
    void checked(bool checked);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void onUserClick();

    QCheckBox *m_box = nullptr;
    Widget_Record_color *m_swatch = nullptr;
    QLabel *m_label = nullptr;
    QColor m_colour;
    bool m_isAll = false;
};
