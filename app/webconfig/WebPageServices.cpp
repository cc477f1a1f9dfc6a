#include "webconfig/WebPageServices.h"

WebPageServices &WebPageServices::get()
{
    static WebPageServices s;
    return s;
}
