#pragma once
// The jobs a style slot is there for, shared by the console programs and the desktop program:
// extractslot (a slot becomes its 36 variant MIDI files), packslot (the variant MIDI files become a
// slot) and clearslot (a slot becomes an empty style). Each is one function: it opens what it needs, does the work, and
// reports. It never prints: every message lands in the result's list and, as it arises, goes to the listener; progress
// goes to the listener too. Callers choose how to show each kind of message (base/MessageList.h).

#include <functional>
#include <string>

#include "base/MessageList.h"
#include "vocabulary/StyleVocabulary.h"

struct SlotJobOptions {
    // Variant files are prefix + variantcode + ".mid"; the prefix may hold a folder.
    std::string prefix;
    // The keyboard the variant files are meant for: its description "krg" + keyboard + ".p".
    std::string keyboard = stylekeyboard;
    // Extraction: also write a file for a variant without measures, and all 36 for an empty style.
    bool generateempty = false;
    // Extraction, the desktop program's way: the first invalid track event fails its variant, and a
    // variant file that cannot be written ends the job.
    bool stoponinvalid = false;
    bool stoponwritefailure = false;
    // Packing and emptying: the work copy of the style file.
    std::string workfile = "worktemp.sty";
    // Packing and emptying: the initialisation style new style files are made from; empty: the
    // resource folder's.
    std::string initstyle;
    // Packing: automatic note retrigger for the tracks that play long notes.
    bool retrigger = false;
    // How long a job waits for another run that works on the same style file before it gives up.
    double locktimeout = 60;
    // Asked while the job waits for such a run: true ends the wait and the job, having changed nothing.
    // Called on the job's own thread.
    std::function<bool()> cancelled;
};

// Where a job stopped.
enum class SlotStep {
    none,        // it went through
    keyboard,    // the keyboard is not described in the resource folder (or its name is a path)
    notregular,  // a file of the job is a folder, FIFO, device or socket: nothing was touched
    output,      // extraction: the folder of the variant files is not there: nothing was touched
    locked,      // another run kept the style file busy longer than the job waited
    protect,     // packing, emptying: the style file is write protected: nothing was changed
    open,        // the style file or slot could not be opened or read: nothing was touched
    read,        // extraction: a variant could not be read (variant files before it were written)
    write,       // a variant file could not be written (only when that ends the job)
    probe,       // packing, emptying: an existing style file could not be read at all
    backup,      // packing, emptying: the backup of the style file failed
    copy,        // packing, emptying: the work copy could not be made
    create,      // packing, emptying: no style file could be made from the initialisation style
    openwork,    // packing, emptying: the work copy could not be opened
    load,        // packing: no variant file could be loaded, or one that is there could not be read
    save,        // packing, emptying: the style file could not be written
    cancelled,   // the user stopped the wait for another run (options' cancel check): nothing was changed
};

struct SlotProgress {
    enum class Step {
        readvariant,   // extraction: a variant is read from the slot
        writevariant,  // extraction: a variant file is being written
        wrotevariant,  // extraction: a variant is done
        createstyle,   // packing, emptying: a new style file is made from the initialisation style
        openstyle,     // packing, emptying: the work copy is opened
        loadvariants,  // packing: the variant files are loaded
        loadvariant,   // packing: one variant file is looked for and loaded
        savestyle,     // packing, emptying: the style file is written
        waitlock,      // another run works on the style file (file): the job waits for it
    };
    Step step = Step::readvariant;
    int variant = -1;  // 0 to 35 where one variant is concerned, else -1
    std::string name;  // the variant's name ("Var1 CV1") where one is concerned
    std::string file;  // the file concerned
};

class SlotJobListener {
public:
    virtual ~SlotJobListener() = default;
    virtual void progress(const SlotProgress& progress) {}
    virtual void message(const MessageList::Message& message) {}
};

struct SlotJobResult {
    MessageList messages;
    SlotStep failedstep = SlotStep::none;
    // Extraction: variants written from a style with data, whether the style was found empty, and
    // variant files that could not be written (the job went on after them).
    int converted = 0;
    bool foundempty = false;
    int writefailures = 0;
    // Packing and emptying: the style file was made anew (none or no valid one was there), the size of
    // the file written, and whether that is too large for the keyboard.
    bool created = false;
    long filesize = -1;
    bool toolarge = false;

    bool ok() const { return failedstep == SlotStep::none && writefailures == 0; }
};
