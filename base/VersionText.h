#pragma once
// What every program of this build answers to "--version": its name, the version, the licence.
#include <string>

std::string versiontext(const std::string& program);
