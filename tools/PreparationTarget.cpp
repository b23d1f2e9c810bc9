/*
 * Turns the dialog's filters, which count from 1, and indices that count from 0 into file names
 * and yes/no answers, checking ranges before it calls the vocabulary functions.
 */
#include "tools/PreparationTarget.h"

#include "vocabulary/StyleVocabulary.h"

int PreparationTarget::lastchordvariation(int variation) {
    // The global function compares only with the number of main variations, so without this check
    // -1 would give 5 and 10 would give 1.
    if (variation < 0 || variation >= variations) return -1;
    return ::lastchordvariation(variation);
}

std::string PreparationTarget::variantcode(int variation, int chordvariation) {
    // isvariant() also applies the limit of the variation itself: (4, 2) is rejected here, while
    // the global function would build "i13".
    if (!isvariant(variation, chordvariation)) return "";
    return ::variantcode(variation, chordvariation);
}

std::string PreparationTarget::variantpath(int variation, int chordvariation) const {
    return prefix + variantcode(variation, chordvariation) + ".mid";
}

bool PreparationTarget::selected(int variation, int chordvariation) const {
    if (variantcode(variation, chordvariation).empty()) return false;
    // With variationfilter 5 and cvfilter 0, only variation 4 passes, with both of its chord
    // variations.
    return (variationfilter == 0 || variationfilter == variation + 1) &&
           (cvfilter == 0 || cvfilter == chordvariation + 1);
}

std::array<bool, PreparationTarget::channels> PreparationTarget::channelmask() const {
    std::array<bool, channels> mask{};
    for (int c = 0; c < channels; ++c) mask[static_cast<std::size_t>(c)] = channelselected(c);
    return mask;
}

bool PreparationTarget::channelselected(int channelfilter, int channel) {
    return channel >= 0 && channel < channels && (channelfilter == 0 || channelfilter == channel + 1);
}

bool PreparationTarget::operationselects(int operationchannel, int channel) {
    return channel >= 0 && channel < channels && (operationchannel < 0 || operationchannel == channel);
}
