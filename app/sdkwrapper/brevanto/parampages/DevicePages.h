#pragma once
// The channel overview and analog channels, capture settings, restore defaults and automatic
// upgrade, flood light, FTP, fish-eye, the two platform pages, HTTP alarm and 802.1X, and the
// two address filters.
#include "sdkwrapper/brevanto/parampages/RecordPages.h"

namespace parampages {

// Page 701: a read-only overview of each channel.
class ChnInfo : public TypedListPage
{
public:
    ChnInfo();
    std::string QueryAll(bool /*defaults*/) override { return TypedListPage::QueryAll(false); }
    using ListPage::QueryAll;
    uint32_t operations() const override { return kQueryAllDefault; }
    Json::Value object(const Record& record, int index) const override;
};

// Page 597: the analog channels of a hybrid recorder; only "Status" is saved.
class AnalogCh : public TypedListPage
{
public:
    AnalogCh();
    std::string QueryAll(bool defaults) override;
    using ListPage::QueryAll;
    int SaveAll(std::string data) override;
    bool apply(const Json::Value& element, Record& record, std::string* badKey) const override;
    size_t analog() const { return login().analogChNum; }
};

// Page 598: snapshot settings per channel.
class CaptureSet : public TypedListPage
{
public:
    CaptureSet();
    Json::Value object(const Record& record, int index) const override;
};

// Page 521: a command restoring the factory settings of the chosen groups; no query.
class Defaultparam : public ParamPage
{
public:
    Defaultparam();
    int SaveAll(std::string data) override;
    uint32_t operations() const override { return kSaveAll; }
    std::vector<FieldTable> tables() const override;
    static bool build(const Json::Value& root, Record& record, std::string* badKey);
};

// Page 556: the automatic firmware upgrade switch and prompt.
class AutoUpgrade : public HeadPage
{
public:
    AutoUpgrade();
};

// Page 838: the deterrence light of each channel.
class FloodLight : public TypedListPage
{
public:
    FloodLight();
    Json::Value object(const Record& record, int index) const override;
    bool apply(const Json::Value& element, Record& record, std::string* badKey) const override;
};

struct FtpHeld : HeldState
{
    Record record;   // 8800 bytes
    Record request;  // the 12-byte request item
};

// Page 549: the device's FTP upload settings (a head record and one request item).
class FTP : public ParamPage
{
public:
    FTP();
    std::string QueryAll(bool defaults) override;
    using ParamPage::QueryAll;
    int SaveAll(std::string data) override;
    uint32_t operations() const override { return kQueryAllDefault | kSaveAll; }
    std::vector<FieldTable> tables() const override;
    static Json::Value object(const Record& record, const Record& request);
    static bool apply(const Json::Value& root, Record& record, Record& request, std::string* badKey);
    static constexpr size_t kSize = 8800;
    static constexpr size_t kRequestSize = 12;
};

// Page 711: the fish-eye dewarping modes and four view windows.
class FishEye : public SelfConditionPage
{
public:
    FishEye();
    Json::Value object(const Record& record) const override;
    bool apply(const Json::Value& root, Record& record, std::string* badKey) const override;
};

// Page 722: registration at a GB/T 28181 platform.
class GB28181 : public HeadPage
{
public:
    GB28181();
};

// Page 709: registration at an electricity-grid platform.
class EPlatform : public HeadPage
{
public:
    EPlatform();
};

// Page 804: alarm notification by HTTP.
class HttpSet : public HeadPage
{
public:
    HttpSet();
    Json::Value object(const Record& record) const override;
    bool apply(const Json::Value& root, Record& record, std::string* badKey) const override;
};

// Page 819: IEEE 802.1X authentication of the network port.
class IEEEX : public HeadPage
{
public:
    IEEEX();
};

// Page 863: black and white lists of address ranges.
class IPFilterList : public HeadPage
{
public:
    IPFilterList();
    Json::Value object(const Record& record) const override;
    bool apply(const Json::Value& root, Record& record, std::string* badKey) const override;
};

struct FilterHeld : HeldState
{
    Record head;                  // 8 bytes
    std::vector<Record> entries;  // 16 bytes each
};

// Page 547: the older address filter: a switch and a list of single IPv4 addresses.
class IPFilter : public ParamPage
{
public:
    IPFilter();
    std::string QueryAll(bool defaults) override;
    std::string QueryAll(std::string condition) override;
    int SaveAll(std::string data) override;
    uint32_t operations() const override { return kQueryAllDefault | kQueryAllCondition | kSaveAll; }
    std::vector<FieldTable> tables() const override;
    static Json::Value object(const Record& head, const std::vector<Record>& entries);
    static bool apply(const Json::Value& root, Record& head, std::vector<Record>& entries, std::string* badKey);

private:
    std::string query(bool camera);
};

}  // namespace parampages
