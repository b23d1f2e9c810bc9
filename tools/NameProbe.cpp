/*
 * Takes the first track name it meets, then stops the reading; an empty one fails found(), so the
 * search moves on.
 */
#include "tools/NameProbe.h"

#include <cstring>

#include "midi/TextTypes.h"

void NameProbe::text(int type, int32_t length, const char*, const uint8_t* data) {
    if (type != miditext::trackname) return;
    const auto* bytes = reinterpret_cast<const char*>(data);
    const std::size_t size = length > 0 && data != nullptr ? static_cast<std::size_t>(length) : 0;
    // Five bytes "Pop\0\0" give "Pop".
    name_.assign(bytes, size != 0 ? strnlen(bytes, size) : 0);
    stopreading();
}

std::string NameProbe::presetname(const std::string& prefix) {
    NameProbe reader;
    return reader.probefirst(prefix) ? reader.name() : "";
}
