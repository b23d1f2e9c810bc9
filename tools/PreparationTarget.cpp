#include "tools/PreparationTarget.h"

#include <array>

namespace {

const std::array<const char*, PreparationTarget::variations> variationcodes = {"v1", "v2", "v3", "v4", "i1",
                                                                               "i2", "e1", "e2", "f1", "f2"};
const std::array<const char*, PreparationTarget::variations> variationnames = {
    "Var1", "Var2", "Var3", "Var4", "Intro1", "Intro2", "Ending1", "Ending2", "Fill1", "Fill2"};

}  // namespace

int PreparationTarget::lastchordvariation(int variation) {
    if (variation < 0 || variation >= variations) return -1;
    return variation < mainvariations ? 5 : 1;
}

std::string PreparationTarget::variantcode(int variation, int chordvariation) {
    if (chordvariation < 0 || chordvariation > lastchordvariation(variation)) return "";
    return std::string(variationcodes[static_cast<std::size_t>(variation)]) + char('1' + chordvariation);
}

std::string PreparationTarget::variationname(int variation) {
    if (variation < 0 || variation >= variations) return "";
    return variationnames[static_cast<std::size_t>(variation)];
}

std::string PreparationTarget::variantpath(int variation, int chordvariation) const {
    return prefix + variantcode(variation, chordvariation) + ".mid";
}

bool PreparationTarget::selected(int variation, int chordvariation) const {
    if (variantcode(variation, chordvariation).empty()) return false;
    return (variationfilter == 0 || variationfilter == variation + 1) &&
           (cvfilter == 0 || cvfilter == chordvariation + 1);
}

bool PreparationTarget::channelselected(int channel) const {
    return channel >= 0 && channel < channels && (channelfilter == 0 || channelfilter == channel + 1);
}
