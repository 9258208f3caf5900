// Base64 (RFC 4648, with '=' padding): bytes as text that a text editor leaves alone, for the
// files a demo carries.
#pragma once

#include <string>
#include <string_view>

std::string encodeBase64(std::string_view bytes);
// Appends the bytes of one piece of base64 text (a whole number of 4-character groups, padding
// only at its end) to out; false, out unchanged, when the text is not such base64.
bool decodeBase64(std::string_view text, std::string& out);
