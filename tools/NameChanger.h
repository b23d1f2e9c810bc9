#pragma once
// "Name ändern": the style name is the track name of track 1. Every track-name event (meta type 3) of
// every track is dropped, and the new name is written at time 0 right at the start of track 1; other
// text events are copied.

#include <cstdint>
#include <string>

#include "tools/VariantOperation.h"

class NameChanger : public VariantOperation {
public:
    explicit NameChanger(std::string name);

    void starttrack(int track, int32_t length, int channel) override;
    void text(int type, int32_t length, const char* name, const uint8_t* data) override;

private:
    std::string name_;
};
