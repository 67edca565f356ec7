#pragma once
// Records every repaint that the forms layer asks of a widget (forms::repaintWidget), so a
// test sees which rectangles of the screen a drawing call touches.
#include "platform/forms/Canvas.h"

#include <QCoreApplication>
#include <QRect>
#include <QRegion>
#include <QWidget>
#include <vector>

namespace grabbo_test {

class RepaintRecorder {
public:
    struct Request {
        const QWidget* widget;
        QRect rect;
    };

    RepaintRecorder()
    {
        forms::setRepaintObserver([this](const QWidget* w, const QRect& r) { requests_.push_back({w, r}); });
    }
    ~RepaintRecorder() { forms::setRepaintObserver(nullptr); }
    RepaintRecorder(const RepaintRecorder&) = delete;
    RepaintRecorder& operator=(const RepaintRecorder&) = delete;

    // Lets the turn of the event loop end, so the merged changes are told.
    static void settle() { QCoreApplication::sendPostedEvents(); }

    void clear() { requests_.clear(); }
    const std::vector<Request>& requests() const { return requests_; }

    // The requests for one widget, and the area they cover together.
    std::vector<QRect> rectsOf(const QWidget* w) const
    {
        std::vector<QRect> out;
        for (const Request& r : requests_)
            if (r.widget == w) out.push_back(r.rect);
        return out;
    }
    QRegion regionOf(const QWidget* w) const
    {
        QRegion out;
        for (const QRect& r : rectsOf(w)) out += r;
        return out;
    }
    // Pixels asked for, counted once per request (what the painting costs).
    long long areaOf(const QWidget* w) const
    {
        long long a = 0;
        for (const QRect& r : rectsOf(w)) a += static_cast<long long>(r.width()) * r.height();
        return a;
    }

private:
    std::vector<Request> requests_;
};

} // namespace grabbo_test
