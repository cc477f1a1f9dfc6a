/*
 * Follows a hotkey from the key press to the stored setting. The line editor turns a key event
 * into a key index and sends it with its own number; the model keeps one index per row, looks for
 * duplicates and writes the settings in save(). Rows and stored keys depend on the login type,
 * which must be set before the model is built.
 */
#include "PagesTestSupport.h"

#include "settings/BvAppSettings.h"
#include "widgets/delegates/HotkeyLineEdit.h"
#include "settingspages/HotkeyItemModel.h"
#include "shell/Model_ServiceLocator.h"

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QSignalSpy>

namespace hotkeytest_fixtures {

class Hotkeys : public ::testing::Test
{
protected:
    void SetUp() override { pagestest::freshSettings(); }
    // The login type is a static value, so the 1 set by the single-device test would otherwise
    // reach later tests.
    void TearDown() override { Model_ServiceLocator::bv_nLoginType = 0; }
};

}  // namespace

using namespace hotkeytest_fixtures;

TEST_F(Hotkeys, ConflictTextNamesEachSharedKeyOnceInKeyOrder)
{
    struct Case
    {
        // Indexes 0 to 11 are F1 to F12, and 12 to 37 are command+A to command+Z: 4 is F5 and 13
        // is command+B. The text lists shared keys by rising index, not by first use, with a space
        // after each name, so 12, 4, 12, 4, 4 gives "F5 command+A ".
        QList<int> keys;
        QString expect;
    } cases[] = {
        {{12, 13, 14, 15, 16, 17, 18, 32, 20, 21, 22}, QString()},  // the defaults
        {{4, 4, 14}, QStringLiteral("F5 ")},
        {{13, 13, 13, 2}, QStringLiteral("command+B ")},
        {{12, 4, 12, 4, 4}, QStringLiteral("F5 command+A ")},
        {{99, 99, -1, -1, 0}, QString()},  // keys without a name are never a conflict
    };
    for (const Case &c : cases)
        EXPECT_EQ(HotkeyItemModel::conflictText(c.keys), c.expect);
}

TEST_F(Hotkeys, EditorTakesCommandLettersAndFunctionKeysOnly)
{
    struct Case
    {
        int key;
        // A letter counts only with Control and nothing else, so Control with Shift gives -1.
        // Function keys ignore the modifiers: F1 with both is still 0.
        Qt::KeyboardModifiers mods;
        int index;
    } cases[] = {
        {Qt::Key_A, Qt::ControlModifier, 12},
        {Qt::Key_Z, Qt::ControlModifier, 37},
        {Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier, -1},
        {Qt::Key_A, Qt::AltModifier, -1},
        {Qt::Key_A, Qt::NoModifier, -1},
        {Qt::Key_F12, Qt::NoModifier, 11},
        {Qt::Key_F1, Qt::ShiftModifier | Qt::ControlModifier, 0},
        {Qt::Key_F13, Qt::NoModifier, -1},
        {Qt::Key_1, Qt::ControlModifier, -1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(HotkeyLineEdit::keyIndex(c.key, c.mods), c.index) << c.key;

    HotkeyItemModel model;  // fills the key names
    HotkeyLineEdit edit(3);
    QSignalSpy spy(&edit, &HotkeyLineEdit::ModifyHot);
    // The event carries the text "q", so an ordinary line edit would insert it; this one must stay
    // empty.
    QKeyEvent ignored(QEvent::KeyPress, Qt::Key_Q, Qt::NoModifier, QStringLiteral("q"));
    QCoreApplication::sendEvent(&edit, &ignored);
    EXPECT_TRUE(edit.text().isEmpty());
    QKeyEvent f5(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
    QCoreApplication::sendEvent(&edit, &f5);
    EXPECT_EQ(edit.text(), QStringLiteral("F5"));
    // One signal for two key presses: the ignored key sent none. The check must hold before
    // spy.at(0) is read.
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 3);
    EXPECT_EQ(spy.at(0).at(1).toInt(), 4);
}

TEST_F(Hotkeys, ModelShowsStoredKeysAndSavesOnlyWithoutConflict)
{
    BvAppSettings *s = Model_ServiceLocator::getSettings();
    // 30 is 12 + 18, which is command+S. Row 7 is left at its default 32, which is 12 + 20,
    // command+U.
    s->hotkeyOpenPreview.setValue(30);
    HotkeyItemModel model;
    ASSERT_EQ(model.rowCount(), 11);
    EXPECT_EQ(model.data(model.index(1, 1), Qt::DisplayRole).toString(), QStringLiteral("command+S"));
    EXPECT_EQ(model.data(model.index(7, 1), Qt::DisplayRole).toString(), QStringLiteral("command+U"));
    EXPECT_EQ(int(model.flags(model.index(0, 0)) & Qt::ItemIsEditable), 0);
    EXPECT_NE(int(model.flags(model.index(0, 1)) & Qt::ItemIsEditable), 0);

    model.ModifyHotRes(0, 4);
    // Rows 0 and 1 now share F5. The refused save must write nothing at all, not even the rows
    // without a conflict.
    model.ModifyHotRes(1, 4);
    QString conflict;
    EXPECT_FALSE(model.save(&conflict));
    EXPECT_EQ(conflict, QStringLiteral("F5 "));
    EXPECT_FALSE(BvAppSettingItemBase::settings()->contains(QStringLiteral("hotkey/RecordType")));

    // Loads the defaults instead of the stored keys: row 1 goes back to 13 although 30 is still
    // stored, and only the following save() replaces it.
    model.initModel(true);
    EXPECT_EQ(model.keyIndexes().value(1), 13);
    EXPECT_TRUE(model.save(&conflict));
    EXPECT_EQ(s->hotkeyOpenPreview.value(), 13);
    EXPECT_EQ(s->hotkeyLockScreen.value(), 32);
}

TEST_F(Hotkeys, SingleDeviceLoginEditsItsFourKeysOnly)
{
    Model_ServiceLocator::bv_nLoginType = 1;
    BvAppSettings *s = Model_ServiceLocator::getSettings();
    s->hotkeyOpenPreview.setValue(30);
    HotkeyItemModel model;
    ASSERT_EQ(model.rowCount(), 4);
    model.ModifyHotRes(3, 0);
    ASSERT_TRUE(model.save(nullptr));
    EXPECT_EQ(s->hotkeyAlarmSound.value(), 0);
    // Keys without a row in this login type are neither reset nor written: the stored 30 stays,
    // and the key for switching users is not created.
    EXPECT_EQ(s->hotkeyOpenPreview.value(), 30);
    EXPECT_FALSE(BvAppSettingItemBase::settings()->contains(QStringLiteral("hotkey/SwitchUser")));
}
