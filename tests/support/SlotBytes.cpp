/*
 * Each function builds on the one before it: a slot's bytes are cut out of the whole file, hashed
 * into a short text, and that is repeated for slots 0 to 3.
 */
#include "support/SlotBytes.h"

#include <functional>

#include "style/StyleWriter.h"
#include "support/ProgramRun.h"

std::string slotbytes(const std::string& path, int slot) {
    StyleWriter writer;
    if (!writer.openstyle(path, slot)) return "unreadable";
    // Offset and size are taken while the style is open, before close.
    const long offset = writer.styleoffset();
    const uint32_t size = writer.size(slot);
    writer.close();
    return readfile(path).substr(static_cast<size_t>(offset), size);
}

std::string slotdigest(const std::string& path, int slot) {
    const std::string bytes = slotbytes(path, slot);
    return std::to_string(bytes.size()) + " bytes, digest " + std::to_string(std::hash<std::string>{}(bytes));
}

std::vector<std::string> slotdigests(const std::string& path) {
    std::vector<std::string> slots;
    for (int s = 0; s < 4; ++s) slots.push_back(slotdigest(path, s));
    return slots;
}
