#pragma once
// A painted pie of key -> value shares with an optional painted legend, a title and a
// total/average switch whose averages the owner computes on request (getAverage).
#include <QColor>
#include <QList>
#include <QMap>
#include <QRect>
#include <QStringList>
#include <QVector>
#include <QWidget>

class QLabel;
class QRadioButton;

class bvHollowPieChart : public QWidget
{
    Q_OBJECT
public:
    explicit bvHollowPieChart(QWidget *parent = nullptr);
    ~bvHollowPieChart() override;

    void setData(QMap<quint64, double> values, double total, bool keepAsTotal);
    void setTotalNum(QMap<quint64, double> values, double total);
    void setTitle(const QString &title);
    void setColorList(const QList<QColor> &colors) { m_listColor = colors; }
    void showLegend(bool show) { m_bShowLegend = show; }
    void hideTotal();
    void hideAllChoose();

    // What a paint draws, for the current size: the pie's square, the legend lines and the
    // span of each entry's slice in sixteenths of a degree (0 for no slice).
    static QRect pieSquare(int width, int height, bool legend);
    QStringList legendLines() const;
    QVector<int> spans() const;
    QColor colorAt(int position) const;

    const QMap<quint64, double> &data() const { return m_mapData; }
    int sum() const { return m_nSum; }
    QRadioButton *totalButton() const { return m_pBtnTotal; }
    QRadioButton *averageButton() const { return m_pBtnAverage; }
    QLabel *titleLabel() const { return m_pLabTitle; }

    QString m_strLegendPrefix;

signals:
    void getAverage(QMap<quint64, double> data, double total);

public slots:
    void setMovepos();
    void onTotalClicked();
    void onAverageClicked();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_dTotal = 0;
    int m_nSum = 0;
    QMap<quint64, double> m_mapData;
    QList<QColor> m_listColor;
    QMap<quint64, double> m_mapTotal;
    QWidget *m_pPieChart = nullptr;
    QWidget *m_widget = nullptr;
    QRadioButton *m_pBtnTotal = nullptr;
    QRadioButton *m_pBtnAverage = nullptr;
    QLabel *m_pLabTitle = nullptr;
    bool m_bShowLegend = true;
};
