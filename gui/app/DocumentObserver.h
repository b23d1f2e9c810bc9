#pragma once
// Who shows the document: told after every change (the view repaints from the document's members) and
// when the document stands for another file (the frame's title, the recent-file list), and while a job
// runs (the commands that would touch the file wait).

class DocumentObserver {
public:
    virtual ~DocumentObserver() = default;
    virtual void OnUpdate() {}
    virtual void pathchanged() {}
    // A job of the document started or ended (CVelmoraDoc::busy()).
    virtual void jobchanged() {}
};
