#pragma once
// The single-record setting pages (network services, mail, cloud, push, SNMP, platform,
// switch, Wi-Fi) and the per-channel analysis, face, display and recording pages.
#include "sdkwrapper/brevanto/parampages/HeadPage.h"
#include "sdkwrapper/brevanto/parampages/ListPage.h"

namespace parampages {

// Page 548: the RTSP server (88 bytes).
class RTSP : public HeadPage { public: RTSP(); };
// Page 512: dynamic DNS (304 bytes).
class NetDNS : public HeadPage { public: NetDNS(); };
// Page 514: the alarm e-mail account (264 bytes).
class NetEmail : public HeadPage { public: NetEmail(); };
// Page 813: the alarm e-mail account with long fields (912 bytes).
class NewNetEmail : public HeadPage { public: NewNetEmail(); };
// Page 564: the cloud storage feature's mail account (240 bytes).
class NormalCloStoEm : public HeadPage { public: NormalCloStoEm(); };
// Page 563: cloud upload with the keys of two services (496 bytes).
class NormalCloSto : public HeadPage { public: NormalCloSto(); };
// Page 822: the HTTPS switch, kind and port (16 bytes).
class SSL : public HeadPage { public: SSL(); };
// Page 825: the SNMP agent (296 bytes).
class SNMP : public HeadPage { public: SNMP(); };
// Page 529: the management platform connection (88 bytes).
class PlatformSet : public HeadPage { public: PlatformSet(); };
// Page 713: the built-in network switch (48 bytes).
class SwitchSet : public SelfConditionPage { public: SwitchSet(); };
// Page 807: the recorder's video outputs (1216 bytes).
class VideoOutput : public SelfConditionPage { public: VideoOutput(); };
// Page 601: the zero channel (352 bytes).
class ZeroChannel : public SelfConditionPage { public: ZeroChannel(); };
// Page 581: audio switch, volumes and encoding (24 bytes).
class VoiceCtrl : public SelfConditionPage { public: VoiceCtrl(); };
// Page 525: the scheduled maintenance (400 bytes).
class CSysMaintain : public HeadPage { public: CSysMaintain(); };
// Page 558: the system ID (24 bytes).
class CSystemID : public HeadPage { public: CSystemID(); };
// Page 504: the device's serial port (12 bytes).
class SysParamSerial : public HeadPage { public: SysParamSerial(); };
// Page 717: the Wi-Fi module (56 bytes).
class MelkoWifi : public HeadPage { public: MelkoWifi(); };
// Page 728: the events pushed to phones (620 bytes, written afresh on each save).
class BvPushSubscription : public HeadPage { public: BvPushSubscription(); };

// Page 726: red mantle detection of each channel (80-byte records).
class RedMantleDetection : public ListPage { public: RedMantleDetection(); };
// Page 724: dial meter reading of each channel (48-byte records).
class TypeMeterRecognition : public ListPage { public: TypeMeterRecognition(); };
// Page 708: which analysis functions each channel has on (288-byte records; no save).
class ShowIntell : public ListPage
{
public:
    ShowIntell();
    uint32_t operations() const override { return kQueryAllDefault; }
};
// Page 817: face capture of each channel (96-byte records, no index key).
class VelmiraFD : public ListPage { public: VelmiraFD(); };
// Page 702: the recording status of each channel (32-byte records; no save).
class RecInfo : public ListPage
{
public:
    RecInfo();
    uint32_t operations() const override { return kQueryAllDefault; }
    Json::Value object(const Record& record, int index) const override;
};
// Page 585: the smart-recording schedule of each channel (392-byte records).
class RecPlanSmart : public ListPage { public: RecPlanSmart(); };
// Page 160825: the recording schedules of camera channels, over parameter type 520.
class RecPlanIPC : public ListPage
{
public:
    RecPlanIPC();
    uint32_t paramType() const override { return 520; }
};
// Page 520: the recording schedules of each channel with the smart-recording settings
// (2268-byte records).
class RecPlan : public ListPage
{
public:
    RecPlan();
    int SaveAll(std::string data) override;
    Json::Value object(const Record& record, int index) const override;
    bool apply(const Json::Value& element, Record& record, std::string* badKey) const override;
    std::vector<FieldTable> tables() const override;
    // Whether the device's records report smart scheduling (the save writes it into each).
    void setSmart(bool smart) { smart_ = smart; }
    static bool smartIn(const std::vector<Record>& records);

private:
    bool smart_ = false;  // set from the held records for the one save that runs
};

}  // namespace parampages
