#include "tools/PreparationTarget.h"

#include "vocabulary/StyleVocabulary.h"

int PreparationTarget::lastchordvariation(int variation) {
    if (variation < 0 || variation >= variations) return -1;
    return ::lastchordvariation(variation);
}

std::string PreparationTarget::variantcode(int variation, int chordvariation) {
    if (!isvariant(variation, chordvariation)) return "";
    return ::variantcode(variation, chordvariation);
}

std::string PreparationTarget::variationname(int variation) {
    if (variation < 0 || variation >= variations) return "";
    return ::variationname(variation);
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
