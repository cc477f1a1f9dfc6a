// The single-record pages of the device's mail accounts, cloud upload and push events.
#include "sdkwrapper/brevanto/parampages/SettingPages.h"

namespace parampages {

using namespace shapes;

namespace {

constexpr Field kEmail[] = {
    text("SMTP", 4, 36), text("SendEmail", 40, 36), text("SendEmailPW", 76, 36), text("RecvEmail_0", 112, 36),
    text("RecvEmail_1", 148, 36), text("RecvEmail_2", 184, 36), u32("Port", 220), u8("EmailSwitch", 224),
    u8("SSLSwitch", 225), u8("intervaltime", 226), text("username", 228, 36),
};

constexpr Field kNewEmail[] = {
    u8("EnReceivePasswd", 4).array(3), u8("StreamType", 7), text("SMTP", 8, 128), text("SendEmail", 136, 128),
    text("SendEmailPW", 264, 128), text("RecvEmail_0", 392, 128), text("RecvEmail_1", 520, 128),
    text("RecvEmail_2", 648, 128), u32("Port", 776), u8("EmailSwitch", 780), u8("SSLSwitch", 781),
    u8("intervaltime", 782), text("username", 784, 128),
};

// The two switches lie the other way round than in the alarm mail record.
constexpr Field kCloudEmail[] = {
    text("SMTP", 4, 36), text("SendEmail", 40, 36), text("SendEmailPW", 76, 36), text("RecvEmail", 112, 36),
    u32("Port", 220), u8("SSLSwitch", 224), u8("EmailSwitch", 225),
};

// "Channel" is a 32-bit channel set that scripts send negative when bit 31 is set.
constexpr Field kCloud[] = {
    text("key_0", 4, 64), text("key_1", 68, 64), text("secret_0", 196, 64), text("secret_1", 260, 64),
    u8("Enable", 388), u8("CloudType", 389), u8("TimeTrigger", 390), u8("MotionEnable", 391),
    text("DriveName", 392, 32), u32("Channel", 424).asReal(), text("FTPPATH", 428, 36),
    u32("Channel_EX", 464).array(8),
};

constexpr Field kPush[] = {
    u8("intellect", 10), u8("hddPush", 11), u32("hddPushSub", 12),
    u32("motionAlarm", 76).signedNum().array(8), u32("pirAlarm", 108).signedNum().array(8),
    u32("videoLoss", 140).signedNum().array(8), u32("ioAlarm", 172).signedNum().array(8),
    u32("lowPower", 204).signedNum().array(8), u32("smartAlarm", 236).signedNum().array(8),
};

}  // namespace

NetEmail::NetEmail() : HeadPage(514, table(kEmail, 264), kFixed) {}
NewNetEmail::NewNetEmail() : HeadPage(813, table(kNewEmail, 912), kFixed) {}
NormalCloStoEm::NormalCloStoEm() : HeadPage(564, table(kCloudEmail, 240), kFixedCurrent) {}
NormalCloSto::NormalCloSto() : HeadPage(563, table(kCloud, 496), kFixedCurrent) {}
// Built afresh for every save; a refused save is reported as refused, not done.
BvPushSubscription::BvPushSubscription() : HeadPage(728, table(kPush, 620), kFixedFresh) {}

}  // namespace parampages
