#pragma once
// Status codes of the network SDK and messages of the play library as the session status
// texts of live view; "" where live view reports nothing.
#include <string>

const char* preview_net_status_text(int code);
const char* preview_play_message_text(unsigned code);
// {"status": text} as the JSON library's default writer lays it out.
std::string session_status_json(const char* text);
