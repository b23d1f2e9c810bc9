/*
 * Packs the values of a style event into its 4 bytes and tells its kind from the second byte.
 * Nine-bit times are split: the low eight bits take a byte of their own, and bit 8 goes into bit 0
 * of another byte, where the getters pick it up.
 */
#include "style/StyleEvent.h"

namespace {

uint8_t low(int value) {
    return static_cast<uint8_t>(value & 0xFF);
}

uint8_t bit8(int value) {
    return static_cast<uint8_t>((value >> 8) & 1);
}

}  // namespace

StyleEvent::Kind StyleEvent::kind() const {
    if (isnote()) return note;
    switch (command()) {
        case pitchbendcommand:
            return pitchbend;
        case channelpressurecommand:
            return channelpressure;
        case programcommand:
            return program;
        case controlcommand:
            return control;
        case polypressurecommand:
            return polypressure;
        case measurecommand:
            return measure;
        case endcommand:
            return end;
        default:
            return invalid;
    }
}

StyleEvent StyleEvent::makenote(int start, int velocity, int length, int key) {
    // Start 300, velocity 101, length 96 and key 60 give 2C E5 60 78. Bit 0 of the second byte
    // belongs to the start, so the velocity becomes 100.
    return {low(start), static_cast<uint8_t>(0x80 | (velocity & 0x7E) | bit8(start)), low(length),
            static_cast<uint8_t>(((key & 0x7F) << 1) | bit8(length))};
}

StyleEvent StyleEvent::makechannel(int command, int offset, int data1, int data2) {
    return {low(offset), static_cast<uint8_t>((command & 0x70) | bit8(offset)), low(data1), low(data2)};
}

StyleEvent StyleEvent::makepitchbend(int offset, int value) {
    return makechannel(pitchbendcommand, offset, value & 0x7F, (value >> 7) & 0x7F);
}

StyleEvent StyleEvent::makemeasure(int position, int pattern, int referencekind, int metercode) {
    return {low(position), static_cast<uint8_t>(measurecommand), low(pattern),
            static_cast<uint8_t>((referencekind & 0xC0) | (metercode & 0x3F))};
}

StyleEvent StyleEvent::makeend(int measures) {
    // The count is stored minus one in ten bits: 300 measures give 299, bytes 2B and 01, which
    // endmeasures() reads as 300.
    int last = measures - 1;
    return {0x80, 0x71, low(last), static_cast<uint8_t>((last >> 8) & 3)};
}
