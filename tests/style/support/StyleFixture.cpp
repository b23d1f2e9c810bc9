#include "support/StyleFixture.h"

#include <fstream>

#include "style/StyleEvent.h"

namespace {

void append(std::vector<uint8_t>& out, const StyleEvent& e) {
  out.insert(out.end(), e.bytes().begin(), e.bytes().end());
}

void put16(std::vector<uint8_t>& out, size_t position, int value) {
  out[position] = static_cast<uint8_t>(value & 0xFF);
  out[position + 1] = static_cast<uint8_t>((value >> 8) & 0xFF);
}

void put32(std::vector<uint8_t>& out, size_t position, uint32_t value) {
  for (int i = 0; i < 4; ++i) out[position + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
}

}  // namespace

TrackBytes& TrackBytes::measure(int metercode) {
  append(bytes_, StyleEvent::makemeasure(measures_++, 0, StyleEvent::inlinemeasure, metercode));
  return *this;
}

TrackBytes& TrackBytes::reference(int pattern, int kind, int metercode) {
  append(bytes_, StyleEvent::makemeasure(measures_++, pattern, kind, metercode));
  return *this;
}

TrackBytes& TrackBytes::note(int start, int velocity, int length, int key) {
  append(bytes_, StyleEvent::makenote(start, velocity, length, key));
  return *this;
}

TrackBytes& TrackBytes::control(int offset, int controller, int value) {
  append(bytes_, StyleEvent::makechannel(StyleEvent::controlcommand, offset, controller, value));
  return *this;
}

TrackBytes& TrackBytes::program(int offset, int program, int bank) {
  append(bytes_, StyleEvent::makechannel(StyleEvent::programcommand, offset, program, bank));
  return *this;
}

TrackBytes& TrackBytes::bend(int offset, int value) {
  append(bytes_, StyleEvent::makepitchbend(offset, value));
  return *this;
}

TrackBytes& TrackBytes::pressure(int offset, int value) {
  append(bytes_, StyleEvent::makechannel(StyleEvent::channelpressurecommand, offset, value, 0));
  return *this;
}

TrackBytes& TrackBytes::polypressure(int offset, int key, int value) {
  append(bytes_, StyleEvent::makechannel(StyleEvent::polypressurecommand, offset, key, value));
  return *this;
}

TrackBytes& TrackBytes::raw(int b0, int b1, int b2, int b3) {
  append(bytes_, StyleEvent(static_cast<uint8_t>(b0), static_cast<uint8_t>(b1), static_cast<uint8_t>(b2),
                            static_cast<uint8_t>(b3)));
  return *this;
}

TrackBytes& TrackBytes::end() {
  append(bytes_, StyleEvent::makeend(measures_));
  return *this;
}

StyleFixture::StyleFixture() {
  for (int s = 0; s < styleslots; ++s) setname(s, "");
}

void StyleFixture::setname(int slot, const std::string& name) {
  auto& field = header(slot).stylename;
  field.fill(0);
  for (size_t i = 0; i < name.size() && i < field.size(); ++i) field[i] = static_cast<uint8_t>(name[i]);
}

void StyleFixture::settrack(int slot, int variation, int chordvariation, int track, const std::vector<uint8_t>& bytes,
                            int measures) {
  int index = variantindex(variation, chordvariation);
  slots_[static_cast<size_t>(slot)].tracks[static_cast<size_t>(index * styletracks + track)] = bytes;
  if (measures >= 0 && header(slot).variantmeasures[index] < measures)
    header(slot).variantmeasures[index] = static_cast<uint8_t>(measures);
}

void StyleFixture::settrack(int slot, int variation, int chordvariation, int track, const TrackBytes& bytes) {
  settrack(slot, variation, chordvariation, track, bytes.bytes(), bytes.measures());
}

void StyleFixture::setpattern(int slot, int pattern, const std::vector<uint8_t>& bytes, int metercode, int measures) {
  slots_[static_cast<size_t>(slot)].patterns[static_cast<size_t>(pattern)] = bytes;
  header(slot).patternmeter[pattern] = static_cast<uint8_t>(metercode);
  header(slot).patternmeasures[pattern] = static_cast<uint8_t>(measures);
}

void StyleFixture::setpattern(int slot, int pattern, const TrackBytes& bytes, int metercode) {
  setpattern(slot, pattern, bytes.bytes(), metercode, bytes.measures());
}

std::vector<uint8_t> StyleFixture::buildstyle(int slot) const {
  const Slot& s = slots_[static_cast<size_t>(slot)];
  StyleHeader h = s.header;
  std::vector<uint8_t> data;
  int entry = 0;
  h.offsettable[entry++] = static_cast<uint16_t>(styleheadersize);
  auto addlist = [&](const std::vector<uint8_t>& list) {
    data.insert(data.end(), list.begin(), list.end());
    h.offsettable[entry++] = static_cast<uint16_t>(styleheadersize + data.size());
  };
  for (const auto& track : s.tracks) addlist(track);
  for (const auto& pattern : s.patterns) addlist(pattern);
  auto head = h.encode();
  std::vector<uint8_t> out(head.begin(), head.end());
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

std::vector<uint8_t> StyleFixture::build() const {
  std::vector<uint8_t> out(stylefileheadsize, 0);
  out[0] = 'K';
  out[1] = 'O';
  out[2] = 'R';
  out[3] = 'G';
  out[4] = kind_;
  out[6] = 4;
  put32(out, 16, 32);
  put32(out, 20, 40);
  put32(out, 24, 72);
  put32(out, 28, 24);
  uint32_t address = 32;
  for (int slot = 0; slot < styleslots; ++slot) {
    const auto& name = slots_[static_cast<size_t>(slot)].header.stylename;
    for (size_t i = 0; i < name.size(); ++i) out[32 + 10 * static_cast<size_t>(slot) + i] = name[i];
    std::vector<uint8_t> style = buildstyle(slot);
    size_t entry = sizeentryposition(slot);
    out[entry] = static_cast<uint8_t>(address & 0xFF);
    out[entry + 1] = static_cast<uint8_t>((address >> 16) & 0xFF);
    out[entry + 2] = static_cast<uint8_t>((address >> 8) & 0xFF);
    out[entry + 3] = 4;
    put16(out, entry + 4, static_cast<int>(style.size()));
    address = (address + static_cast<uint32_t>(style.size()) + 15) / 16 * 16;
    out.insert(out.end(), style.begin(), style.end());
  }
  return out;
}

bool StyleFixture::write(const std::string& path) const {
  return writefile(path, build());
}

size_t StyleFixture::stylesize(int slot) const {
  return buildstyle(slot).size();
}

size_t StyleFixture::styleoffset(int slot) const {
  size_t offset = stylefileheadsize;
  for (int s = 0; s < slot; ++s) offset += stylesize(s);
  return offset;
}

size_t StyleFixture::offsetentryposition(int slot, int entry) const {
  return styleoffset(slot) + StyleHeader::offsettableoffset + 2 * static_cast<size_t>(entry);
}

bool StyleFixture::poke8(std::vector<uint8_t>& bytes, size_t position, int value) {
  if (position >= bytes.size()) return false;
  bytes[position] = static_cast<uint8_t>(value);
  return true;
}

bool StyleFixture::poke16(std::vector<uint8_t>& bytes, size_t position, int value) {
  if (position + 1 >= bytes.size()) return false;
  put16(bytes, position, value);
  return true;
}

bool StyleFixture::writefile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}
