#pragma once
// One HTTP or HTTPS request to a URL, outside any connection, answered once and
// asynchronously (on an I/O thread of the HTTP side) as a small JSON text:
// "status" ("success", "fail", or empty), "http_code", "http_body", and "token" and
// "cookie" when a 200 answer carries both. The handle must be stopped even after the
// answer; after a stop returns no answer comes.
#include <cstdint>

struct BvNetHttpClientInfoReport
{
    const char* text;  // valid during the callback only
    void* user;
    void* reserved[4];
};

typedef void (*BvNetHttpClientReportCallback)(BvNetHttpClientInfoReport* report);

struct _BvNetHttpClientInfo_
{
    const char* url;
    const char* body;  // method 1 only; null for none
    uint8_t method;    // 1 POST with the body, 0 a request without body
    BvNetHttpClientReportCallback callback;
    void* user;
    const char* user_name;  // HTTP authentication, or null
    const char* password;
    const char* cookie;  // a session's cookie and token, or null
    const char* token;
};

typedef void* BvNetHttpClientHandle;

BvNetHttpClientHandle BvNetStartHttpClient(const _BvNetHttpClientInfo_* info);
// As above; with BV_HTTP_CLIENT_VERIFY_PEER the peer is a public service, whose HTTPS
// certificate must verify for the host against the trusted roots (without it, a device's
// self-signed certificate is trusted on first use and refused when it changes).
#define BV_HTTP_CLIENT_VERIFY_PEER 1u
BvNetHttpClientHandle BvNetStartHttpClientEx(const _BvNetHttpClientInfo_* info, uint32_t flags);
void BvNetStopHttpClient(BvNetHttpClientHandle* handle);
