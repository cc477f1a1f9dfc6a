#pragma once
// A radio button whose indicator is drawn from a picture strip or separate pictures.
#include <QRadioButton>

class SSRadioButton : public QRadioButton
{
public:
    explicit SSRadioButton(QWidget *parent = nullptr);

    void setBorderImage(const QString &path, const int &direction, const int &step,
                        const int &kind, const int &indicatorSize, const int &firstSlice);
    void setSSText(const QString &sliceList, int kind, int firstSlice);
    void setImage(const QString &unchecked, const QString &hover, const QString &pressed,
                  const QString &disabled, int indicatorSize);

private:
    QString m_path;
    QString m_sizeRule;  // the indicator size rule of the last setBorderImage, if any
};
