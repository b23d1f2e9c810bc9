/*
 * Gathers the reading messages of one file at a time; open() empties both lists before the copier
 * opens, so messages from the opening itself are kept.
 */
#include "tools/VariantOperation.h"

VariantOperation::VariantOperation() : MidiCopier(nullptr, nullptr) {}

bool VariantOperation::open(const char* path, std::FILE* stream, int mode) {
    errors_.clear();
    warnings_.clear();
    return MidiCopier::open(path, stream, mode);
}

void VariantOperation::error(const char* message) {
    errors_.add(message);
    failed = true;
}

void VariantOperation::warning(const char* message) {
    warnings_.add(message);
}
