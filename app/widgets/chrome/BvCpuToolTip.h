#pragma once
// The tool tip of the CPU gauge: who is logged in (or to which device) and since when.
#include <QFrame>

class QFormLayout;
class QLabel;

class BvCpuToolTip : public QFrame
{
    Q_OBJECT
public:
    explicit BvCpuToolTip(QWidget *parent = nullptr);

    void setTexts(const QString &row1Value, const QString &row2Value, const QString &row3Value,
                  const QString &row1Title, const QString &row2Title);

    QLabel *row1Title() const { return m_title1; }
    QLabel *row1Value() const { return m_value1; }
    QLabel *row2Title() const { return m_title2; }
    QLabel *row2Value() const { return m_value2; }
    QLabel *row3Value() const { return m_value3; }

private:
    QLabel *m_title1 = nullptr;
    QLabel *m_value1 = nullptr;
    QLabel *m_title2 = nullptr;
    QLabel *m_value2 = nullptr;
    QLabel *m_value3 = nullptr;
    QFormLayout *m_layout = nullptr;
};
