#pragma once
// A combo box of paths that opens the file or folder chooser instead of its list; the chosen
// path becomes its current item.
#include "widgets/inputs/BvXPComboBox.h"

#include <QFileDialog>

#include <functional>

class BvFileComboBox : public BvXPComboBox
{
    Q_OBJECT
public:
    explicit BvFileComboBox(QWidget *parent = nullptr);

    void setFileMode(QFileDialog::FileMode mode) { m_fileMode = int(mode); }
    void setTitle(const QString &title) { m_title = title; }
    void setNameFilter(const QString &filter) { m_nameFilter = filter; }
    void setCurrentDir(const QString &dir);
    void setFileOption(QFileDialog::Option option);
    void setLocalFlag(bool local) { m_local = local; }
    QString currentDir() const { return m_currentDir; }

    // Runs the chooser modally and gives the chosen path (empty when cancelled). Tests replace it.
    using Chooser = std::function<QString(QFileDialog::FileMode mode, const QString &startDir, bool optionSet,
                                          QFileDialog::Option option, const QString &nameFilter)>;
    void setChooser(Chooser chooser) { m_chooser = std::move(chooser); }

    // Takes a chosen path as a press would.
    void acceptChosenPath(const QString &path);

signals:
    void currentTextChanged();

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    QString runChooser() const;

    int m_fileMode = QFileDialog::AnyFile;
    int m_fileOption = QFileDialog::ShowDirsOnly;
    QString m_title;
    QString m_nameFilter;
    QString m_currentDir = QStringLiteral(".");
    bool m_optionSet = false;
    bool m_local = false;
    Chooser m_chooser;
};
