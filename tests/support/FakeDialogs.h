/*
 * Replaces the three dialog handlers with ones that log the request and take the next answer from
 * a queue. Each kind of dialog has its own log and queue, so the order between, say, a file and a
 * colour dialog is not recorded. Script the answers before the code under test asks for them.
 */
#pragma once
// Answers the open, save, colour and font dialogs without showing them: records every request
// and gives the next scripted answer (a cancel when the script is empty). Restores the real
// dialogs when it goes.
#include "platform/dialogs/CommonDialogs.h"

#include <deque>
#include <vector>

namespace testing_support {

class FakeDialogs {
public:
    FakeDialogs()
    {
        // The handlers capture this object's address, which is why copying is deleted and the
        // destructor has to clear them.
        dialogs::setFileHandler([this](const dialogs::FileRequest& r) {
            files_.push_back(r);
            return next(fileAnswers_);
        });
        dialogs::setColorHandler([this](const dialogs::ColorRequest& r) {
            colors_.push_back(r);
            dialogs::ColorAnswer a = next(colorAnswers_);
            // A cancelled colour dialog hands back the colour it was opened with, so a caller that
            // reads the colour without looking at `ok` sees no change.
            if (!a.ok) a.colour = r.initial;
            return a;
        });
        dialogs::setFontHandler([this](const dialogs::FontRequest& r) {
            fonts_.push_back(r);
            return next(fontAnswers_);
        });
    }
    ~FakeDialogs()
    {
        // Clears whichever handlers are set, so a second instance that ends first also takes away
        // those of an instance still alive.
        dialogs::setFileHandler({});
        dialogs::setColorHandler({});
        dialogs::setFontHandler({});
    }
    FakeDialogs(const FakeDialogs&) = delete;
    FakeDialogs& operator=(const FakeDialogs&) = delete;

    // Scripted answers, used in order.
    void chooseFile(const QString& path, int filterIndex) { fileAnswers_.push_back({true, path, filterIndex}); }
    // Takes a place in the queue: cancelFile() and then chooseFile() cancel the first request and
    // answer the second.
    void cancelFile() { fileAnswers_.push_back({}); }
    void chooseColor(std::uint32_t c) { colorAnswers_.push_back({true, c}); }
    void cancelColor() { colorAnswers_.push_back({}); }
    void chooseFont(const dialogs::FontSpec& f) { fontAnswers_.push_back({true, f}); }
    void cancelFont() { fontAnswers_.push_back({}); }

    const std::vector<dialogs::FileRequest>& fileRequests() const { return files_; }
    const std::vector<dialogs::ColorRequest>& colorRequests() const { return colors_; }
    const std::vector<dialogs::FontRequest>& fontRequests() const { return fonts_; }

private:
    template <class T>
    static T next(std::deque<T>& q)
    {
        // An empty queue gives the same value as a scripted cancel, so an unexpected dialog shows
        // up only as an extra entry in the request log.
        if (q.empty()) return T{};
        T a = q.front();
        q.pop_front();
        return a;
    }

    std::vector<dialogs::FileRequest> files_;
    std::vector<dialogs::ColorRequest> colors_;
    std::vector<dialogs::FontRequest> fonts_;
    std::deque<dialogs::FileAnswer> fileAnswers_;
    std::deque<dialogs::ColorAnswer> colorAnswers_;
    std::deque<dialogs::FontAnswer> fontAnswers_;
};

} // namespace testing_support
