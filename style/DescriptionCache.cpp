#include "style/DescriptionCache.h"

const KeyboardDescription& DescriptionCache::get(const std::string& path)
{
    KeyboardDescription& description = descriptions_[path];
    if (!description.isopen())
        description.open(path);
    return description;
}
