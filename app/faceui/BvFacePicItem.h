#pragma once
// One picture tile of a face page: the picture of its record (decoded when the tile is made, so
// only the tiles shown cost a decode), the capture time in UTC, the channel, the similarity of a
// match, and a check box. A click asks for the record's details; the compare button (face
// results) asks for a quick comparison.
#include <QFrame>
#include <QJsonObject>

class QCheckBox;
class QLabel;
class QToolButton;
class BvFacePicWidget;  // face/PreViewFaceListItem.h

class BvFacePicItem : public QFrame
{
    Q_OBJECT
public:
    // kind: 0 a face result, 1 an object result, 2 a compare picture, 3 a repeat visitor (its
    // "VisitorName" and "VisitorCount" lines).
    BvFacePicItem(const QJsonObject &record, int kind, QWidget *parent = nullptr);

    const QJsonObject &record() const { return m_record; }
    QVariant id() const;
    bool isChecked() const;
    void setChecked(bool on);
    void setSelected(bool on);
    // The tile's place in its strip, shown beside its check box (0 shows none).
    void setNumber(int number);
    int number() const { return m_number; }
    void setChkVisible(bool visible);
    QString timeText() const;
    QString channelText() const;
    QString similarityText() const;
    BvFacePicWidget *picture() const { return m_pic; }

signals:
    void clicked(QVariant id);
    void doubleClicked(QVariant id);
    void quickCompare(QVariant id);
    void checkChanged(bool on);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    QJsonObject m_record;
    BvFacePicWidget *m_pic = nullptr;
    QCheckBox *m_check = nullptr;
    QLabel *m_numberLabel = nullptr;
    int m_number = 0;
    QLabel *m_text = nullptr;
    QToolButton *m_compare = nullptr;
};
