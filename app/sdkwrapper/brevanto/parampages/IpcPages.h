#pragma once
// The IP camera pages of a recorder: its IP channels with the camera search and the channel
// changes, and the cameras' image settings.
#include "sdkwrapper/brevanto/parampages/RecordPages.h"

#include <set>

namespace parampages {

struct IpcHeld : ListHeld
{
    std::set<std::string> added;  // "a.b.c.d:port" of every enabled channel of the last listing
};

// Page 530: the IP channels; 1100 searches cameras, 2000 adds, modifies, deletes or changes a
// camera's network settings (type 848).
class IPCSet : public TypedListPage
{
public:
    IPCSet();
    std::string QueryAll(bool defaults) override;
    using ListPage::QueryAll;
    std::string GetAll() override;
    std::string QueryAll2() override;
    int SaveAll(std::string data) override;
    uint32_t operations() const override { return kQueryAllDefault | kGetAll | kQueryAll2 | kSaveAll; }
    std::vector<FieldTable> tables() const override;

    Json::Value object(const Record& record, int index) const override;
    static Json::Value searchObject(const Record& record);
    static std::string cameraKey(const uint8_t* address, uint32_t port);
    // The operations on copies of the held records: the records to send (false: refused).
    static bool add(const Json::Value& data, std::vector<Record>& held, std::vector<Record>* out, std::string* badKey);
    static bool modify(const Json::Value& data, std::vector<Record>& held, std::vector<Record>* out,
                       std::string* badKey);
    static bool remove(const Json::Value& data, std::vector<Record>& held, std::vector<Record>* out,
                       std::string* badKey);
    static bool cameraNetwork(const Json::Value& data, Record* out, std::string* badKey);
    static constexpr size_t kSearchSize = 408;
    static constexpr size_t kNetworkSize = 832;
};

struct ImgHeld : ListHeld
{
    bool modesHeld = false;
    std::vector<Record> modes;  // camera mode records (type 712), by channel
};

// Page 587: the image settings of each camera channel, and the three mode sets (type 712).
class ImgCtrl : public TypedListPage
{
public:
    ImgCtrl();
    std::string QueryAll(bool defaults) override;
    std::string QueryAll(std::string condition) override;
    std::string QueryOne(int channel) override { return queryOneReplacing(channel); }
    int SaveAll(std::string data) override;
    uint32_t operations() const override { return kQueryAllDefault | kQueryAllCondition | kQueryOne | kSaveAll; }
    std::vector<FieldTable> tables() const override;
    Json::Value modeObject(const Record& record, int index) const;
    bool applyMode(const Json::Value& element, Record& record, std::string* badKey) const;
    static constexpr size_t kModeSize = 336;

private:
    ImgHeld& state();
};

}  // namespace parampages
