#pragma once
// The video-analysis pages: face and human detection, object left and lost, intrusion
// detection and intelligent analysis, one record per channel.
#include "sdkwrapper/brevanto/parampages/RecordPages.h"

namespace parampages {

// Pages 706 and 705: one 440-byte record layout, area and line segments drawn on the web
// pages' 704 x 576 surface.
class TargetDetection : public TypedListPage
{
public:
    TargetDetection(int id, FieldTable fields) : TypedListPage(id, fields, "ch", true) {}
    Json::Value object(const Record& record, int index) const override;
    bool apply(const Json::Value& element, Record& record, std::string* badKey) const override;
};

class FaceDetection : public TargetDetection
{
public:
    FaceDetection();
    // The factory defaults of one face detection variant ("defaultKind" 873 or 874).
    std::string QueryAll(std::string data) override;
    using TypedListPage::QueryAll;
    uint32_t operations() const override { return kQueryAllDefault | kQueryAllCondition | kSaveAll; }
};

class HumanDetection : public TargetDetection
{
public:
    HumanDetection();
};

// Page 568.
class GoodsLostLegacy : public TypedListPage
{
public:
    GoodsLostLegacy();
    Json::Value object(const Record& record, int index) const override;
    bool apply(const Json::Value& element, Record& record, std::string* badKey) const override;
};

// Page 725: the watched polygon and the person detector's tuning.
class IntrusionDetection : public TypedListPage
{
public:
    IntrusionDetection();
    Json::Value object(const Record& record, int index) const override;
    bool apply(const Json::Value& element, Record& record, std::string* badKey) const override;
};

// Page 826.
class IntelligentNewUser : public TypedListPage
{
public:
    IntelligentNewUser();
    Json::Value object(const Record& record, int index) const override;
    bool apply(const Json::Value& element, Record& record, std::string* badKey) const override;
};

}  // namespace parampages
