#pragma once
// Who shows the document: told after every change (the view repaints from the document's members) and
// when the document stands for another file (the frame's title, the recent-file list).

class DocumentObserver {
public:
    virtual ~DocumentObserver() = default;
    virtual void OnUpdate() {}
    virtual void pathchanged() {}
};
