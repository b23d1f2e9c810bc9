#pragma once
// The desktop program's command numbers, named once. A command's number is also the number of its
// prompt in the language sets (the status text, and after "\n" the tooltip), so the same name picks
// both. The numbers are the ones the menus, accelerators and toolbar have always had.

enum CommandId : int {
    // File menu; the framework's save (Ctrl+S) is no menu entry.
    FileNew = 57600,
    FileOpen = 57601,
    FileSave = 57603,
    FileSaveAs = 57604,
    FileRecentFirst = 57616,  // the recent-file entries, one number each up to FileRecentFirst + 15
    FileExit = 57665,
    // Edit menu.
    EditUndo = 57643,
    EditInitializeStyle = 32776,
    // Options menu: the keyboard submenu, in the order of its entries.
    KeyboardI1 = 32779,
    KeyboardI2 = 32780,
    KeyboardI3 = 32771,
    KeyboardI4s = 32781,
    KeyboardI5 = 32786,
    KeyboardI5m = 32782,
    KeyboardIx300 = 32783,
    KeyboardI30 = 32772,
    KeyboardIs40 = 32784,
    KeyboardIs50 = 32785,
    KeyboardGm = 32788,
    KeyboardXg = 32787,
    KeyboardOther = 32778,
    OptionsGenerateEmpty = 32773,
    OptionsAutoNoteRetrigger = 32791,
    OptionsInitStyle = 32777,
    OptionsMidiPlayer = 32774,
    OptionsMidiSequencer = 32775,
    OptionsArranger = 32800,
    ViewStatusBar = 59393,
    ViewToolBar = 59392,
    // Help menu; F1 and Shift+F1 are commands of their own.
    HelpContent = 32790,
    HelpTopics = 57667,
    HelpAbout = 57664,
    HelpContext = 57669,
    HelpCurrent = 57670,
};
