#pragma once
// The page table: every parameter page the client builds, by page id, with the name the
// configuration web pages know it by and the parameter types it queries and sets. The registry
// builds one object of each row; an id without a row answers "no such page".
#include "sdkwrapper/brevanto/DeviceManager/CParamBase.h"

#include <memory>
#include <vector>

namespace parampages {

struct PageRow
{
    int id;
    const char* className;
    const char* webName;   // "" where the web pages have none
    const char* queries;   // the parameter types it queries, "" for none
    const char* sets;      // the parameter types it sets, "" for none
    std::unique_ptr<CParamBase> (*make)();
};

const std::vector<PageRow>& pageTable();
// Every page id the configuration web pages and the client's callers may name, built or not.
const std::vector<int>& knownPageIds();

// Empty when every field table of the page is sound, else what is wrong.
std::string checkPage(const CParamBase& page);

}  // namespace parampages
