#pragma once
// The members of one face group, one page at a time: an add tile first, then one tile per
// person (picture, name, check box; a right click offers edit, delete and move). Only the tiles
// of the page shown exist, so only their pictures are decoded.
#include <QFrame>
#include <QJsonObject>
#include <QList>

class QCheckBox;
class QGridLayout;
class QLabel;

class BvPersonTile : public QFrame
{
    Q_OBJECT
public:
    // An empty person is the add tile.
    explicit BvPersonTile(const QJsonObject &person, QWidget *parent = nullptr);
    // Shows another person in the same tile (unchecked): a page change reuses its tiles.
    void setPerson(const QJsonObject &person);
    const QJsonObject &person() const { return m_person; }
    bool isAddTile() const { return m_person.isEmpty(); }
    bool isChecked() const;
    void setChecked(bool on);
    bool hasPicture() const { return m_hasPicture; }
    // Decodes a Base64 picture no larger than a tile needs; null for a bad or oversized one.
    static QImage decode(const QByteArray &base64);

signals:
    void clicked(QJsonObject person);
    void checkChanged(int state, QJsonObject person);
    void editReq(QJsonObject person);
    void deleteReq(QJsonObject person);
    void moveReq(QJsonObject person);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    QJsonObject m_person;
    QLabel *m_pic = nullptr;
    QLabel *m_name = nullptr;
    QCheckBox *m_check = nullptr;
    bool m_hasPicture = false;
};

class BvPersonGrid : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kColumns = 6;
    explicit BvPersonGrid(QWidget *parent = nullptr);

    void setPersons(const QList<QJsonObject> &persons);
    QList<BvPersonTile *> tiles() const { return m_tiles.mid(0, m_shown); }  // persons only, the add tile apart
    BvPersonTile *addTile() const { return m_add; }
    void setAllPicChkStates(bool on);
    // At least this high, and as high as its rows: a minimum height set on the widget itself
    // would replace the rows' own, and a scroll area would then squeeze the rows over each other.
    void setLeastHeight(int height);
    QSize minimumSizeHint() const override;

signals:
    void addPicFinish();
    void showinfo(QJsonObject person);
    void selPicObj(int state, QJsonObject person);
    void picSelReq(int state);
    void ChangeFaceInfoSig(QJsonObject person);
    void DeleteFaceInfoSig(QJsonObject person);
    void MoveToFaceInfoSig(QJsonObject person);

private:
    QGridLayout *m_grid = nullptr;
    BvPersonTile *m_add = nullptr;
    QList<BvPersonTile *> m_tiles;  // made so far; the first m_shown show the page
    int m_shown = 0;
    int m_leastHeight = 0;
};
