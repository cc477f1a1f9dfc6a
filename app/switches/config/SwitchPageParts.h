#pragma once
// The parts the switch settings pages share: the table button of the style sheet ("tablebtn")
// the blue rule of a section head, labels by object name and the save-file chooser.
#include <QFileDialog>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

inline QPushButton *switchTableButton(const QString &text, QWidget *parent, QSize minimum = QSize(80, 25))
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QStringLiteral("tablebtn"));
    if (minimum.isValid())
        b->setMinimumSize(minimum);
    return b;
}

inline QFrame *switchSectionRule(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setLineWidth(4);
    line->setMidLineWidth(4);
    line->setMinimumHeight(4);
    line->setStyleSheet(QStringLiteral("border-top: 4px solid #336ed3; background-color: #336ed3;"));
    return line;
}

inline QLabel *switchLabel(const char *name, const QString &text, QWidget *parent, QSize minimum = QSize())
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    if (minimum.isValid())
        l->setMinimumSize(minimum);
    return l;
}

// A file to write, chosen in a save dialog with the given name filter; "" when cancelled.
inline QString chooseSwitchSaveFile(const QString &filter)
{
    QFileDialog chooser(nullptr);
    chooser.setAcceptMode(QFileDialog::AcceptSave);
    chooser.setFileMode(QFileDialog::AnyFile);
    chooser.setNameFilter(filter);
    if (chooser.exec() != QDialog::Accepted)
        return QString();
    return chooser.selectedFiles().value(0);
}
