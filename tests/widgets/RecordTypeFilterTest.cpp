// The record-type filters: the pop-up's masks in both layouts and its local type list, the
// group and all-box states, silent program changes, and the summary combo box.
#include "widgets/filters/CheckComboBox.h"
#include "widgets/filters/RecordTypeTable.h"
#include "widgets/filters/Widget_Playback_CheckBox.h"
#include "widgets/filters/bvRecordTYpeWidget.h"

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

using namespace RecordTypes;

// ORs together the bit each entry of kEntries has in the chosen layout. The result covers just the
// known types, so it is the base for expected masks once a box is off; with every box on, the
// pop-up answers 0xFFFFFFFF instead.
quint32 allBits(bool layout1)
{
    quint32 mask = 0;
    for (const Entry &e : kEntries)
        mask |= bitOf(e, layout1);
    return mask;
}

TEST(PlaybackCheckBox, UserClicksSignalProgramChangesDoNot)
{
    Widget_Playback_CheckBox plain;
    plain.OnInitDlg("Motion", QColor(255, 255, 0), false);
    QSignalSpy checked(&plain, &Widget_Playback_CheckBox::checked);
    QSignalSpy all(&plain, &Widget_Playback_CheckBox::checkAll);
    plain.setChecked(true);
    plain.setCheckedStatus(Qt::Unchecked);
    EXPECT_EQ(checked.count(), 0);
    // The silent setCheckedStatus call above left the box unchecked, so this click turns it on and
    // the signal carries true.
    plain.box()->click();
    ASSERT_EQ(checked.count(), 1);
    EXPECT_TRUE(checked.at(0).at(0).toBool());
    // The release goes to the row itself, not to its box: a left click anywhere on the row toggles
    // too, here from on to off.
    QMouseEvent release(QEvent::MouseButtonRelease, QPoint(60, 5), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&plain, &release);
    ASSERT_EQ(checked.count(), 2);
    EXPECT_FALSE(checked.at(1).at(0).toBool());
    EXPECT_EQ(all.count(), 0);

    Widget_Playback_CheckBox allBox;
    allBox.OnInitDlg("All", QColor(16, 170, 16), true);
    QSignalSpy allSpy(&allBox, &Widget_Playback_CheckBox::checkAll);
    allBox.setCheckedStatus(Qt::PartiallyChecked);
    EXPECT_FALSE(allBox.isChecked()) << "an all-box counts as checked only when fully checked";
    allBox.box()->click();
    EXPECT_EQ(allBox.checkState(), Qt::Checked) << "a click on a partial box checks it";
    ASSERT_EQ(allSpy.count(), 1);
    EXPECT_TRUE(allSpy.at(0).at(0).toBool());
    // A row that is not an all-box treats partial as checked, the opposite of the all-box above.
    plain.setCheckedStatus(Qt::PartiallyChecked);
    EXPECT_TRUE(plain.isChecked());
}

// The row's form as the style sheet and the options panels know it: the 16 x 16 box named
// "HeadercheckBox", a 30 x 16 swatch of the type's colour with a black edge, the wrapped label.
TEST(PlaybackCheckBox, TheRowsFormAndItsSwatch)
{
    Widget_Playback_CheckBox row;
    row.OnInitDlg("Motion", QColor(0, 255, 0), false);
    EXPECT_EQ(row.objectName(), "Widget_Playback_CheckBox");
    EXPECT_EQ(row.minimumSize(), QSize(180, 25));
    EXPECT_EQ(row.maximumHeight(), 35);
    EXPECT_EQ(row.box()->objectName(), "HeadercheckBox");
    EXPECT_EQ(row.box()->size(), QSize(16, 16));
    auto *label = row.findChild<QLabel *>("label");
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->wordWrap());
    EXPECT_EQ(label->text(), "Motion");
    auto *swatch = row.findChild<Widget_Record_color *>("m_pColorWidget");
    ASSERT_NE(swatch, nullptr);
    EXPECT_EQ(swatch->maximumSize(), QSize(30, 16));
    // The row has to be shown so that its layout gives the swatch a real size. The two size checks
    // below then keep the centre pixel clear of the edge.
    row.show();
    ASSERT_GT(swatch->width(), 4);
    ASSERT_GT(swatch->height(), 4);
    QImage shot(swatch->size(), QImage::Format_RGB32);
    // White is neither the type's colour nor the edge colour, so both pixels checked below must
    // come from the swatch's own painting.
    shot.fill(Qt::white);
    swatch->render(&shot);
    EXPECT_EQ(QColor(shot.pixel(swatch->width() / 2, swatch->height() / 2)), QColor(0, 255, 0));
    EXPECT_EQ(QColor(shot.pixel(0, 0)), QColor(0, 0, 0));
}

TEST(RecordTypePopup, FreshPopupSelectsEverything)
{
    bvRecordTYpeWidget popup;
    // With all boxes on, both layouts give the full 32-bit value, not just the OR of the table's
    // bits.
    EXPECT_EQ(popup.getRecordType(false), 0xFFFFFFFFu);
    EXPECT_EQ(popup.getRecordType(true), 0xFFFFFFFFu);
    EXPECT_EQ(popup.getLocalRecordType(),
              (QList<int>{400, 100, 0, 18, 19, 23, 11, 10, 1, 21, 200, 12, 5, 6, 8, 20, 22, 14, 9}));
    EXPECT_EQ(popup.getCheckState(), (QList<int>{2, 2, 2, 2}));
    EXPECT_FALSE(popup.m_bShown);
}

// One row per case: what the user unchecks (as box clicks) and what the masks and states become.
struct ClickCase
{
    const char *name;
    // Clicked in order on a fresh pop-up, where every box starts checked. Each click toggles, so a
    // type listed twice ends up checked again.
    std::vector<Type> clicks;
    // Expected masks for getRecordType(false) and getRecordType(true); the same type can own a
    // different bit in each.
    quint32 layout0;
    quint32 layout1;
    Qt::CheckState all, normal, alarm, smart;
};

class RecordTypeClicks : public ::testing::TestWithParam<ClickCase>
{
};

// Runs the clicks of one case on a new pop-up, then reads both masks and the four summary boxes. A
// group box is partial while just some of its types are on.
TEST_P(RecordTypeClicks, MasksAndGroupStates)
{
    const ClickCase c = GetParam();
    bvRecordTYpeWidget popup;
    for (Type t : c.clicks)
        popup.typeBox(t)->box()->click();
    EXPECT_EQ(popup.getRecordType(false), c.layout0);
    EXPECT_EQ(popup.getRecordType(true), c.layout1);
    EXPECT_EQ(popup.m_pChkALLWidget->checkState(), c.all);
    EXPECT_EQ(popup.m_pChkALLNormalWidget->checkState(), c.normal);
    EXPECT_EQ(popup.m_pChkALLAlarmWidget->checkState(), c.alarm);
    EXPECT_EQ(popup.m_pChkALLSmartWidget->checkState(), c.smart);
}

// Short names that keep the case table readable; its last four columns are all, normal, alarm and
// smart.
const Qt::CheckState On = Qt::Checked;
const Qt::CheckState Part = Qt::PartiallyChecked;
const Qt::CheckState Off = Qt::Unchecked;

// Motion owns 0x4 in layout 0 but 0x2 in layout 1, so each case spells out both masks. Clearing
// both normal types removes 0x40001 or 0x2001 and turns that group off, while the all-box stays
// partial because other groups are on. BackOn expects 0xFFFFFFFF, not allBits, because a complete
// selection widens to the full value.
INSTANTIATE_TEST_SUITE_P(
    Cases, RecordTypeClicks,
    ::testing::Values(
        ClickCase{"MotionOff", {Motion}, allBits(false) & ~0x4u, allBits(true) & ~0x2u, Part, On, Part, On},
        ClickCase{"RsdIsSmart", {RSD}, allBits(false) & ~0x4000000u, allBits(true) & ~0x40000u, Part, On, On, Part},
        ClickCase{"NormalGroupOff", {Manual, NormalRecord}, allBits(false) & ~0x40001u, allBits(true) & ~0x2001u,
                  Part, Off, On, On},
        ClickCase{"BackOn", {Motion, Motion}, 0xFFFFFFFFu, 0xFFFFFFFFu, On, On, On, On}),
    [](const ::testing::TestParamInfo<ClickCase> &info) { return std::string(info.param.name); });

TEST(RecordTypePopup, SetMaskShowsOnlyItsBoxes)
{
    bvRecordTYpeWidget popup;
    // The spy covers every setChkState call in this test, so the zero count at the end holds for
    // all five.
    QSignalSpy change(&popup, &bvRecordTYpeWidget::chkChange);
    popup.setChkState(0x4, false);
    EXPECT_TRUE(popup.m_pChkMotionWidget->isChecked());
    EXPECT_EQ(popup.getRecordType(false), 0x4u);
    EXPECT_EQ(popup.m_pChkALLAlarmWidget->checkState(), Part);
    EXPECT_EQ(popup.m_pChkALLNormalWidget->checkState(), Off);
    EXPECT_EQ(popup.m_pChkALLSmartWidget->checkState(), Off);
    EXPECT_EQ(popup.m_pChkALLWidget->checkState(), Part);
    EXPECT_EQ(popup.getLocalRecordType(), QList<int>{0});
    // The third value is 2 although none of the four summary boxes checked above is fully checked,
    // so this list is not simply their states.
    EXPECT_EQ(popup.getCheckState(), (QList<int>{1, 0, 2, 0}));

    // A new mask replaces the old one: motion's local type 0 is gone from the list below, and
    // 0x40001 completes the normal group.
    popup.setChkState(0x40001, false);
    EXPECT_EQ(popup.m_pChkALLNormalWidget->checkState(), On);
    EXPECT_EQ(popup.m_pChkALLWidget->checkState(), Part);
    EXPECT_EQ(popup.getLocalRecordType(), (QList<int>{100, 200}));

    popup.setChkState(0x100000 | 0x2, true);  // layout 1: tampering and motion
    EXPECT_TRUE(popup.m_pChkVideoTampering->isChecked());
    EXPECT_TRUE(popup.m_pChkMotionWidget->isChecked());
    EXPECT_EQ(popup.getRecordType(true), 0x100002u);
    // Reading in the other layout translates the bits: motion moves from 0x2 to 0x4, while
    // tampering keeps 0x100000.
    EXPECT_EQ(popup.getRecordType(false), 0x100004u);

    popup.setChkState(0, false);
    EXPECT_EQ(popup.getRecordType(false), 0u);
    EXPECT_TRUE(popup.getLocalRecordType().isEmpty());
    popup.setChkState(0xFFFFFFFFu, false);
    EXPECT_EQ(popup.getLocalRecordType().size(), 19);
    EXPECT_EQ(change.count(), 0) << "setting a mask reports nothing back";
}

TEST(RecordTypePopup, GroupAllBoxClearsItsGroup)
{
    bvRecordTYpeWidget popup;
    popup.m_pChkALLSmartWidget->box()->click();
    // What remains is the normal group, 0x40000 and 0x1, plus the four alarm bits 0x4, 0x8,
    // 0x10000 and 0x400000.
    EXPECT_EQ(popup.getRecordType(false), 0x40000u | 0x1u | 0x4u | 0x8u | 0x10000u | 0x400000u);
    popup.m_pChkALLWidget->box()->click();  // partial becomes checked: everything back
    EXPECT_EQ(popup.getRecordType(false), 0xFFFFFFFFu);
    // The all-box was fully checked by the previous click, so this one clears every group.
    popup.m_pChkALLWidget->box()->click();
    EXPECT_EQ(popup.getRecordType(false), 0u);
    EXPECT_EQ(popup.getCheckState(), (QList<int>{0, 0, 0, 0}));
}

TEST(RecordTypePopup, ClosingReportsTheMask)
{
    bvRecordTYpeWidget popup;
    popup.show();
    popup.m_pChkMotionWidget->box()->click();
    // The spies start after the click, so a count of one belongs to close() alone.
    QSignalSpy closed(&popup, &bvRecordTYpeWidget::pageClose);
    QSignalSpy change(&popup, &bvRecordTYpeWidget::chkChange);
    popup.close();
    EXPECT_EQ(closed.count(), 1);
    ASSERT_EQ(change.count(), 1);
    // The reported mask is in layout 0, where motion is 0x4; the false in the second argument
    // names that layout.
    EXPECT_EQ(change.at(0).at(0).toUInt(), allBits(false) & ~0x4u);
    EXPECT_FALSE(change.at(0).at(1).toBool());
}

TEST(RecordTypeCombo, GroupsSummariseTheChoice)
{
    CheckComboBox combo;
    EXPECT_EQ(combo.text(), "All");
    EXPECT_EQ(combo.recordMask(), 0xFFFFFFFFu);
    QSignalSpy change(&combo, &CheckComboBox::chkChange);
    combo.m_pChkNormal->box()->click();
    combo.m_pChkIntelligent->box()->click();
    EXPECT_EQ(combo.m_pChkAll->checkState(), Part);
    combo.hidePopup();
    EXPECT_EQ(combo.text(), "Alarm; ");
    // Only the last report is compared, since the number of reports on the way is not fixed here.
    ASSERT_GE(change.count(), 1);
    // The combo takes the group bits out of its current mask and keeps the rest, even bits no
    // group owns: 0xFFFFFFFF without 0x40001 and 0x7927270 is 0xF8698D8E. The pop-up differs, as
    // its partial masks hold table bits only.
    EXPECT_EQ(change.last().at(0).toUInt(), 0xFFFFFFFFu & ~0x40001u & ~0x7927270u);

    combo.m_pChkAll->box()->click();  // partial: becomes checked
    EXPECT_EQ(combo.recordMask(), 0xFFFFFFFFu);
    EXPECT_EQ(combo.m_pChkNormal->checkState(), On);
}

TEST(RecordTypeCombo, SetMaskCountsBitsPerGroup)
{
    CheckComboBox combo;
    combo.setRecordChk(0, false);
    // No group at all shows as a single space, not as an empty string.
    EXPECT_EQ(combo.text(), " ");
    EXPECT_EQ(combo.m_pChkNormal->checkState(), Off);
    EXPECT_EQ(combo.m_pChkIntelligent->checkState(), Off);

    // 0x40001 is the whole normal group, so that box is on; 0x4 is one of several alarm bits, so
    // that box is partial.
    combo.setRecordChk(0x40001 | 0x4, false);
    EXPECT_EQ(combo.m_pChkNormal->checkState(), On);
    EXPECT_EQ(combo.m_pChkAlarm->checkState(), Part);
    EXPECT_EQ(combo.m_pChkIntelligent->checkState(), Off);
    EXPECT_EQ(combo.m_pChkAll->checkState(), Part);
    // A partial group is named just like a complete one, so the text alone does not tell them
    // apart.
    EXPECT_EQ(combo.text(), "Alarm; Normal; ");
    // Complete groups are widened to the whole group value.
    EXPECT_EQ(combo.getMainRecordType(false), 0x40001u | 0x4u);

    // In layout 1 the whole alarm group is 0x4406. Both groups are complete here, and the mask
    // reads back unchanged.
    combo.setRecordChk(0x2001 | 0x4406, true);
    EXPECT_EQ(combo.m_pChkAlarm->checkState(), On);
    EXPECT_EQ(combo.getMainRecordType(true), 0x2001u | 0x4406u);

    combo.setRecordChk(0xFFFFFFFFu, false);
    EXPECT_EQ(combo.text(), "All");
    EXPECT_EQ(combo.getMainRecordType(false), 0xFFFFFFFFu);
}

}  // namespace
