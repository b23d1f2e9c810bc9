#pragma once
// A style report as text for people and as one JSON document for scripts (its schema is
// docs/styleinfo.schema.json). Both say the same; nothing is printed here.

#include <string>

#include "report/StyleReport.h"

std::string reporttext(const StyleReport& report);
std::string reportjson(const StyleReport& report);

// A text as a JSON string, and a text as UTF-8: texts that are no UTF-8 (a style name in the keyboard's
// own 8-bit characters) are taken as Latin-1, so the result is valid UTF-8 whatever the bytes.
std::string jsonstring(const std::string& text);
std::string utf8text(const std::string& text);

// "C major" .. "B minor" for key codes 0 to 23; empty for the invalid ones.
std::string keyname(int keycode);
