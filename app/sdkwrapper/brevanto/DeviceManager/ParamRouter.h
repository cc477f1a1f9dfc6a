#pragma once
// The parameter page registry: one page object per page id, shared by all devices, built once
// by the first parameter request of the process and never changed afterwards.
#include "sdkwrapper/brevanto/DeviceManager/CParamBase.h"

void init_global_param_page();
// Drops what every page holds of `device` (its logout).
void forget_param_state(const CBvDevice* device);
// The page registered under `id`, or null.
CParamBase* find_param_page(int id);

// The router's calls on a page (the page's lock held, its device written first); an exception
// of the page answers "err" or -1.
std::string route_query(CParamBase& page, CBvDevice* device, void* handle, int type, const std::string& data);
int route_set(CParamBase& page, CBvDevice* device, void* handle, int type, const std::string& data);
// A query's answer into the caller's buffer: 0 copied with its zero byte; -1 "err"; -18
// "no_right"; -6 empty or not shorter than answerSize (the buffer is untouched then).
int copy_query_answer(const std::string& text, char* answer, int answerSize);
