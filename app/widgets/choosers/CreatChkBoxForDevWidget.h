#pragma once
// A grid of check boxes, one per channel of a device ("CH1", "CH2", ...),
// headed by a select-all box; the owner reads the numbers of the checked channels.
#include <QList>
#include <QStringList>
#include <QWidget>

class QCheckBox;
class QGridLayout;

class CreatChkBoxForDevWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CreatChkBoxForDevWidget(QWidget *parent = nullptr);

    // Builds the boxes for a device's channels, "CH1" to "CH<n>"; meant to be called once. It takes
    // the device's channel count (its ChannelNum), as the kit lies below the device objects.
    void setDev(int channelCount);
    // Appends the 0-based index of every checked channel box.
    void getChNo(QList<int> &numbers) const;

    QCheckBox *selectAllBox() const { return m_all; }
    const QList<QCheckBox *> &channelBoxes() const { return m_boxes; }
    QGridLayout *channelGrid() const { return m_grid; }

public slots:
    void changedAllState(int state);

private:
    void buildForm();

    QGridLayout *m_grid = nullptr;
    QList<QCheckBox *> m_boxes;
    bool m_built = false;
    QCheckBox *m_all = nullptr;
    int m_checkedCount = 0;
};
