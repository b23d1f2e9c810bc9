/*
 * Builds the image of a style file in memory, starting from zeroed bytes and filling in the head,
 * the two directories and the headers at fixed positions. The overload that takes a single header
 * makes the head bytes, repeats the header for all slots and hands both to the other overload.
 */
#include "style/EmptyStyleFile.h"

#include "base/ByteOrder.h"

namespace {

// Bytes 10 to 333 of a header are the settings a new style inherits.
constexpr int inheritedfirst = 10;
// Exclusive end: the pattern table starts here and must not be inherited, or an empty style would
// carry another style's offsets.
constexpr int inheritedend = StyleHeader::patterntableoffset;

}  // namespace

std::string userstylename(int slot) {
    return "UserStyle" + std::to_string(slot + 1);
}

std::array<uint32_t, styleslots> styleaddresses(const std::array<uint32_t, styleslots>& sizes) {
    std::array<uint32_t, styleslots> addresses{};
    uint32_t address = firststyleaddress;
    for (size_t i = 0; i < styleslots; ++i) {
        addresses[i] = address;
        // Rounds up to the next multiple of 16: 32 + 1170 = 1202 becomes 1216, while 32 + 1168 =
        // 1200 stays as it is.
        address = (address + sizes[i] + 15) / 16 * 16;
    }
    return addresses;
}

std::vector<uint8_t> emptystylefile(const std::array<uint8_t, filemagicsize>& magic,
                                    const std::array<StyleHeader, styleslots>& headers) {
    std::vector<uint8_t> out(stylefileheadsize + styleslots * styleheadersize, 0);
    std::copy(magic.begin(), magic.end(), out.begin());
    putle32(&out[16], namedirectoryoffset);
    putle32(&out[20], namedirectorysize);
    putle32(&out[24], sizedirectoryoffset);
    putle32(&out[28], sizedirectorysize);

    std::array<uint32_t, styleslots> sizes{};
    sizes.fill(styleheadersize);
    const std::array<uint32_t, styleslots> addresses = styleaddresses(sizes);
    for (int slot = 0; slot < styleslots; ++slot) {
        const size_t s = static_cast<size_t>(slot);
        const std::string name = userstylename(slot);
        // The ten characters fill the entry completely, so no terminating zero follows the name.
        std::copy(name.begin(), name.end(), out.begin() + namedirectoryoffset + StyleHeader::namelength * slot);
        const size_t entry = sizedirectoryoffset + 6 * s;
        putsize24(&out[entry], addresses[s]);
        out[entry + 3] = 4;
        putle16(&out[entry + 4], sizes[s]);

        StyleHeader header = StyleHeader::empty();
        const std::array<uint8_t, styleheadersize> source = headers[s].encode();
        std::array<uint8_t, styleheadersize> bytes = header.encode();
        // Only the inherited range is taken from the source; everything behind it stays as
        // StyleHeader::empty() gave it.
        std::copy(source.begin() + inheritedfirst, source.begin() + inheritedend, bytes.begin() + inheritedfirst);
        std::fill(bytes.begin(), bytes.begin() + StyleHeader::namelength, 0);
        std::copy(name.begin(), name.end(), bytes.begin());
        // Headers are packed without gaps, which agrees with the directory only because 1168 is a
        // multiple of 16: slot 1 has address 1200 and lies at 1264, the same 64 bytes apart as
        // slot 0.
        std::copy(bytes.begin(), bytes.end(), out.begin() + stylefileheadsize + styleheadersize * slot);
    }
    return out;
}

std::vector<uint8_t> emptystylefile(const StyleHeader& defaults) {
    std::array<uint8_t, filemagicsize> magic{};
    const char head[] = "KORG9";
    std::copy(head, head + 5, magic.begin());
    magic[6] = 4;
    std::array<StyleHeader, styleslots> headers;
    headers.fill(defaults);
    return emptystylefile(magic, headers);
}
