#include "style/RenameSlot.h"

#include "style/StyleFieldEdit.h"
#include "style/StyleWriter.h"

// The name is one field of the slot, written in place like the others.
bool renameslot(const std::string& stylefile, int style, const std::string& name, const SlotJobOptions& options,
                SlotJobResult& result, SlotJobListener* listener) {
    return writestylefields(
        stylefile, style, [&name](StyleWriter& writer) { return writer.setname(name); }, options, result, listener);
}
