/*
 * Installs a message box handler that records each call and answers from a queue, or with the
 * box's default button once the queue is empty.
 */
#include "tests/support/FakeMsgBox.h"

namespace testing_support {

namespace {
int defaultResult(const forms::MsgBoxCall& c)
{
    static const int first[][3] = {{forms::vbOK}, {forms::vbOK, forms::vbCancel},
                                   {forms::vbAbort, forms::vbRetry, forms::vbIgnore},
                                   {forms::vbYes, forms::vbNo, forms::vbCancel},
                                   {forms::vbYes, forms::vbNo}, {forms::vbRetry, forms::vbCancel}};
    const int kind = c.buttons() <= 5 ? c.buttons() : 0;
    const int r = first[kind][c.defaultButton() < 3 ? c.defaultButton() : 0];
    // Unfilled table cells are 0, so a default position beyond the last button falls back to the
    // first: Yes/No with position 2 gives vbYes.
    return r ? r : first[kind][0];
}
} // namespace

FakeMsgBox::FakeMsgBox()
{
    forms::setMsgBoxHandler([this](const forms::MsgBoxCall& c) {
        calls_.push_back(c);
        if (script_.empty()) return defaultResult(c);
        const int r = script_.front();
        script_.pop_front();
        return r;
    });
}

FakeMsgBox::~FakeMsgBox() { forms::setMsgBoxHandler({}); }

} // namespace testing_support
