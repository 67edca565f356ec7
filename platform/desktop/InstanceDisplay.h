#pragma once
// The X connection of the window walk and the instance marker (private to desktop/). One
// connection for the process, opened on first use; while a lock is held, X errors (a window
// that vanished during the walk) are ignored instead of ending the process.
struct _XDisplay;

namespace desktop {

class InstanceXLock {
public:
    // `syncAtEnd` false: the holder's last request waits for a reply (so every error before it
    // has come in already), and the release sends no request of its own.
    explicit InstanceXLock(bool syncAtEnd = true);
    ~InstanceXLock(); // waits for the server's answers, then restores the error handler
    InstanceXLock(const InstanceXLock&) = delete;
    InstanceXLock& operator=(const InstanceXLock&) = delete;

    explicit operator bool() const { return display_ != nullptr; }
    _XDisplay* display() const { return display_; }

private:
    _XDisplay* display_;
    bool sync_;
};

} // namespace desktop
