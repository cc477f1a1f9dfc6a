#pragma once
// The one table of editions: which company name sets which edition flag, and the names by
// which the rest of the client refers to a flag. Add a role name here rather than testing a
// bare number in a page, so that every flag is defined once.
#include <QString>

namespace EditionFlag {

constexpr int kFirst = 1;
constexpr int kLast = 101;
constexpr int kCount = kLast + 1;  // index 0 unused, flags are numbered from 1

// Flags named by role in the pages that test them.
constexpr int kTarvo = 2;             // model quirks, ".tf" record files, playback limit 4
constexpr int kMelko = 5;             // capability checks (PIR page bit)
constexpr int kNormal = 7;            // topology button, channel names from the device
constexpr int kExtraMultiSound = 10;  // forces "gen/enablemultisound" on
constexpr int kLiveViewStatusOff = 23;
constexpr int kSecondGrey = 65;       // light grey page backgrounds (185, 185, 185)
constexpr int kPaletteGrey = 59;      // face statistics: the third group colour light grey
constexpr int kPaletteCyan = 37;      // face statistics: the third group colour cyan
constexpr int kGreenAccent = 67;
constexpr int kVintor = 54;           // "isVintor" in playback control, playback limit 4
constexpr int kFirstGrey = 81;        // dark grey page backgrounds (119, 119, 119), Turkish default
constexpr int kSorvik = 81;           // the edition of those dark grey pages: view tours hold up to 64 views
constexpr int kCaptureJpeg = 82;      // "file/CaptureType" default 0
constexpr int kDeviceSubStream = 100; // set at run time by a device login, no edition
constexpr int kFishEye = 101;         // fish-eye view in playback; shared by many editions
constexpr int kBlackVideoSurface = 88; // idle surfaces of recorded video are black

// The users' dialogs.
constexpr int kAnyUserNameChars = 1;  // account editor: user names may hold any characters
constexpr int kDovix = 96;            // "DOVIX": the account editor offers Copy
constexpr int kAnyAnswerChars = 33;   // super-user registration: answers may hold any characters
// Login dialog variants.
constexpr int kLoginCaption1300 = 19;     // caption text 1300 instead of 974
constexpr int kLoginNoCaption = 87;       // caption hidden
constexpr int kLoginNoCaption2 = 88;      // caption hidden
constexpr int kLoginDarkLink = 81;        // links "#1b2026"
constexpr int kLoginOrangeLink = 80;      // links "#FA4616", account fields greyed
constexpr int kLoginNoLogos = 82;         // both logos hidden
// Palettes of the registration's step marks, tested in this order.
constexpr int kStepsGreen = 67;
constexpr int kStepsGreen2 = 89;
constexpr int kStepsGrey = 81;
constexpr int kStepsBlackCaptions = 79;
constexpr int kStepsDarkRed = 47;

}  // namespace EditionFlag

struct EditionEntry
{
    const char *name;  // compared exactly, case-sensitively, with "function-customize/company_name"
    int flag;          // 0: the edition sets no flag
    int secondFlag;    // 0: none
    bool fishEye;      // also sets EditionFlag::kFishEye
};

namespace Editions {

// The edition list in comparison order; the first equal name wins.
const EditionEntry *table(int *count);
// The entry of a company name, or null when none matches (the default edition among them).
const EditionEntry *find(const QString &companyName);
// The edition word of the edition that owns the flag (used in language-file variant names);
// empty when no edition owns it.
QString wordForFlag(int flag);

}  // namespace Editions
