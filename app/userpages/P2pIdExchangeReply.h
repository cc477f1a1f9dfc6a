// The P2P-ID exchange service's reply, read apart from the login dialog so that its reader can
// be fuzzed without the dialog.
#pragma once

#include <QString>

// The device ID that a reply of the exchange service carries, or an empty string when the reply
// is not a success or its ID does not look like one.
QString p2pExchangeReplyId(const char *text);
