#pragma once
// The X connection of the window walk and the instance marker (private to desktop/). One
// connection for the process, opened on first use; while a lock is held, X errors (a window
// that vanished during the walk) are ignored instead of ending the process.
struct _XDisplay;

namespace desktop {

class InstanceXLock {
public:
    InstanceXLock();
    ~InstanceXLock(); // waits for the server's answers, then restores the error handler
    InstanceXLock(const InstanceXLock&) = delete;
    InstanceXLock& operator=(const InstanceXLock&) = delete;

    explicit operator bool() const { return display_ != nullptr; }
    _XDisplay* display() const { return display_; }

private:
    _XDisplay* display_;
};

} // namespace desktop
