/*
 * Converts the style header between its 1168 file bytes and the fields of a struct. decode() reads
 * from front to back, so its statements must keep the order of the file, while encode() places
 * each field by its offset; a change of layout has to be made in both. Values keep their stored
 * form in both directions, and the getters at the end turn them into usable ones.
 */
#include "style/StyleHeader.h"

#include "base/ByteOrder.h"
#include "style/StyleCursor.h"

StyleHeader StyleHeader::empty() {
    StyleHeader header;
    header.patternmeter.fill(defaultmetercode);
    // Equal offsets make each data block zero bytes long, which StyleReader::read() takes as an
    // empty style.
    header.offsettable.fill(static_cast<uint16_t>(styleheadersize));
    return header;
}

bool StyleHeader::decode(StyleCursor& cursor) {
    if (cursor.remaining() < static_cast<size_t>(styleheadersize)) {
        cursor.take(static_cast<size_t>(styleheadersize));  // marks the cursor failed
        return false;
    }
    cursor.bytes(stylename.data(), stylename.size());
    unused10 = cursor.byte();
    tempo = cursor.byte();
    meter = cursor.byte();
    retrigger = cursor.byte();
    cursor.bytes(wrap.data(), wrap.size());
    tension = cursor.byte();
    cursor.bytes(unused19.data(), unused19.size());
    for (int t = 0; t < styletracks; ++t) {
        trackprogram[t] = cursor.byte();
        trackbank[t] = cursor.byte();
        trackvolume[t] = cursor.byte();
        trackpan[t] = cursor.byte();
    }
    for (int i = 0; i < stylevariants; ++i) {
        variantkey[i] = cursor.byte();
        variantmeasures[i] = cursor.byte();
    }
    for (auto& row : chordmap) cursor.bytes(row.data(), row.size());
    for (int p = 0; p < stylepatterns; ++p) {
        patternmeter[p] = cursor.byte();
        patternmeasures[p] = cursor.byte();
    }
    for (auto& entry : offsettable) entry = cursor.le16();
    return !cursor.failed();
}

std::array<uint8_t, styleheadersize> StyleHeader::encode() const {
    std::array<uint8_t, styleheadersize> out{};
    for (int i = 0; i < namelength; ++i) out[nameoffset + i] = stylename[i];
    out[10] = unused10;
    out[tempooffset] = tempo;
    out[meteroffset] = meter;
    out[retriggeroffset] = retrigger;
    for (int i = 0; i < wraptracks; ++i) out[wrapoffset + i] = wrap[i];
    out[tensionoffset] = tension;
    for (size_t i = 0; i < unused19.size(); ++i) out[19 + i] = unused19[i];
    for (int t = 0; t < styletracks; ++t) {
        // Four bytes for each track: the pan of track 2 lies at 38 + 4 x 2 + 3 = 49.
        out[trackoffset + 4 * t] = trackprogram[t];
        out[trackoffset + 4 * t + 1] = trackbank[t];
        out[trackoffset + 4 * t + 2] = trackvolume[t];
        out[trackoffset + 4 * t + 3] = trackpan[t];
    }
    for (int i = 0; i < stylevariants; ++i) {
        out[variantoffset + 2 * i] = variantkey[i];
        out[variantoffset + 2 * i + 1] = variantmeasures[i];
    }
    for (int v = 0; v < stylevariations; ++v)
        for (int c = 0; c < stylechordtypes; ++c) out[chordmapoffset + stylechordtypes * v + c] = chordmap[v][c];
    for (int p = 0; p < stylepatterns; ++p) {
        out[patterntableoffset + 2 * p] = patternmeter[p];
        out[patterntableoffset + 2 * p + 1] = patternmeasures[p];
    }
    // Two bytes for each entry, low byte first: entry 1 goes to 536 and 537.
    for (int e = 0; e < styleoffsetentries; ++e) putle16(&out[offsettableoffset + 2 * e], offsettable[e]);
    return out;
}

std::string StyleHeader::name() const {
    std::string text;
    for (uint8_t c : stylename) {
        if (c == 0) break;
        text.push_back(static_cast<char>(c));
    }
    return text;
}

bool StyleHeader::retriggeron(int track) const {
    // The track is tested first, so a bit stored for a track without this setting has no effect.
    return trackhasretrigger(track) && (retrigger >> track & 1) != 0;
}

bool StyleHeader::tensionon(int track) const {
    return trackhastension(track) && (tension >> track & 1) != 0;
}

int StyleHeader::wrapvalue(int track) const {
    if (!trackhaswrap(track)) return 0;
    // The first of the four bytes belongs to firstretriggertrack, so track 3 reads wrap[1]; a
    // stored 11 means 12.
    return wrap[static_cast<size_t>(track - firstretriggertrack)] + 1;
}
