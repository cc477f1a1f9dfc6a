#pragma once
// A combo box that shows a path and changes it only through a chooser: a left click opens the
// file or folder chooser; an accepted choice becomes item 0 and current.
#include "widgets/inputs/BvXPComboBox.h"

#include <QFileDialog>

class ConfigPathComboBox : public BvXPComboBox
{
    Q_OBJECT
public:
    explicit ConfigPathComboBox(QWidget *parent = nullptr);

    void setFileMode(QFileDialog::FileMode mode) { m_mode = mode; }
    void setFileOption(QFileDialog::Option option);
    void setNameFilter(const QString &filter);
    void setTitle(const QString &title) { m_title = title; }
    QString title() const { return m_title; }
    void setCurrentDir(const QString &dir);
    QString currentDir() const { return m_dir; }

    // Puts an accepted path in front as the current item and remembers its folder.
    void applyChoice(const QString &path);

signals:
    void currentTextChanged();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void choose();

    QFileDialog::FileMode m_mode = QFileDialog::ExistingFile;
    QFileDialog::Option m_option = QFileDialog::ShowDirsOnly;
    bool m_optionSet = false;
    QString m_filter;
    QString m_title;
    QString m_dir = QStringLiteral(".");
};
