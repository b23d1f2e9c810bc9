#pragma once
// A style report as text for people and as one JSON document for scripts (its schema is
// docs/styleinfo.schema.json). Both say the same; nothing is printed here.

#include <string>

#include "report/StyleReport.h"

std::string reporttext(const StyleReport& report);
std::string reportjson(const StyleReport& report);

// "C major" .. "B minor" for key codes 0 to 23; empty for the invalid ones.
std::string keyname(int keycode);
