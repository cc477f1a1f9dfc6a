#pragma once
// One tile of the home page's control panel: a square picture with a caption under it
// that reports presses and hovering by the tile's page id.
#include <QWidget>

class QLabel;
class QSpacerItem;
class QSvgRenderer;

class HomeToolButton : public QWidget
{
    Q_OBJECT
public:
    explicit HomeToolButton(QWidget *parent = nullptr);

    void setTextAndID(const QString &text, int id);
    void setStatusIcon(const QString &normal, const QString &hover, const QString &pressed,
                       const QString &disabled);
    void setDisable(bool disabled);

    int id() const { return m_id; }
    bool isHovered() const { return m_hovered != 0; }
    bool usesSvg() const { return m_svg != nullptr; }
    QLabel *caption() const { return m_caption; }
    int captionGap() const;

signals:
    void mouseClicked(int id);
    void mouseEnter(int id);
    void mouseLeave(int id);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    int m_id = 0;
    QLabel *m_caption = nullptr;
    QString m_normal;
    QString m_hover;
    QString m_pressed;
    QString m_disabledPath;
    int m_hovered = 0;
    bool m_disabled = false;
    QSvgRenderer *m_svg = nullptr;
    QSpacerItem *m_captionGap = nullptr;
    int m_pictureHeight = 0;
};
