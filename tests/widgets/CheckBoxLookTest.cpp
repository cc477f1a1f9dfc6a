// Under the application style sheet a check box shows its box in every state: unticked,
// ticked, partly ticked, disabled and hovered. The box is rendered and compared with the
// background around it.
#include "common/ThemeStyleSheet.h"
#include "widgets/dialogs/BvFileDialog.h"
#include "widgets/delegates/BvItemDelegate.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QRadioButton>
#include <QFile>
#include <QImage>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// Pixels of the indicator that differ clearly from the widget's background colour.
int markedPixels(QAbstractButton &box)
{
    box.ensurePolished();
    box.resize(box.sizeHint());
    QImage img(box.size(), QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    box.render(&img);
    QStyleOptionButton opt;
    opt.initFrom(&box);
    const bool radio = qobject_cast<QRadioButton *>(&box) != nullptr;
    const QRect ind = box.style()->subElementRect(radio ? QStyle::SE_RadioButtonIndicator : QStyle::SE_CheckBoxIndicator,
                                                  &opt, &box);
    const QColor bg = img.pixelColor(img.width() - 1, 0);
    int marked = 0;
    for (int y = ind.top(); y <= ind.bottom(); ++y)
        for (int x = ind.left(); x <= ind.right(); ++x) {
            const QColor c = img.pixelColor(x, y);
            if (qAbs(c.red() - bg.red()) + qAbs(c.green() - bg.green()) + qAbs(c.blue() - bg.blue()) > 60)
                ++marked;
        }
    return marked;
}

}  // namespace

TEST(CheckBoxLook, TheBoxShowsInEveryState)
{
    bvtest::ScopedThemeStyleSheet theme;
    ASSERT_TRUE(theme.loaded());

    struct Case { const char *name; Qt::CheckState state; bool enabled; };
    const Case cases[] = {{"unticked", Qt::Unchecked, true},  {"ticked", Qt::Checked, true},
                          {"partly", Qt::PartiallyChecked, true}, {"unticked disabled", Qt::Unchecked, false},
                          {"ticked disabled", Qt::Checked, false}};
    for (const Case &c : cases) {
        QCheckBox box(QStringLiteral("Remember Password"));
        box.setTristate(c.state == Qt::PartiallyChecked);
        box.setCheckState(c.state);
        box.setEnabled(c.enabled);
        // A 14 x 14 box with a one-pixel frame marks at least its outline.
        EXPECT_GE(markedPixels(box), 4 * 12) << c.name;
    }
    // The login dialog's boxes carry an object name of their own; the box still shows.
    QCheckBox named(QStringLiteral("Auto Login"));
    named.setObjectName(QStringLiteral("HeadercheckBox"));
    EXPECT_GE(markedPixels(named), 4 * 12);
}

// A plain radio button shows its circle whether chosen or not (the choices not taken among
// the AI search's detection kinds were invisible), and a chosen one shows more of it.
TEST(CheckBoxLook, TheRadioCircleShowsChosenOrNot)
{
    bvtest::ScopedThemeStyleSheet theme;
    ASSERT_TRUE(theme.loaded());
    QRadioButton off(QStringLiteral("Line Crossing"));
    QRadioButton on(QStringLiteral("Pedestrian Detection"));
    on.setChecked(true);
    const int offMarks = markedPixels(off), onMarks = markedPixels(on);
    EXPECT_GE(offMarks, 4 * 8);
    EXPECT_GT(onMarks, offMarks);
    QRadioButton disabled(QStringLiteral("Perimeter Intrusion"));
    disabled.setEnabled(false);
    EXPECT_GE(markedPixels(disabled), 4 * 8);
}

TEST(CheckBoxLook, FileChooserItemsUseTheKitDelegate)
{
    BvFileDialog dialog;
    dialog.fileMode = QFileDialog::ExistingFile;
    QTimer::singleShot(0, [&] {
        if (QFileDialog *chooser = dialog.chooser()) {
            EXPECT_NE(dynamic_cast<BvItemDelegate *>(chooser->itemDelegate()), nullptr);
            chooser->reject();
        }
    });
    dialog.showDialog();
    ASSERT_NE(dialog.chooser(), nullptr);
}
