#include "document/workPlug.h"

#include "base/workPlug.h"
#include "document/DocumentHost.h"
#include "document/frmRis.h"
#include "platform/forms/Events.h"
#include "platform/forms/Menu.h"
#include "platform/forms/PictureBox.h"
#include "platform/forms/Timer.h"
#include "platform/gdi/gdi.h"
#include "platform/runtime/RuntimeError.h"

#include <QPointer>

#include <exception>

namespace workPlug {

namespace {

std::vector<com::Object>& plugs()
{
    static std::vector<com::Object> p;
    return p;
}

constexpr int kTries = 10;

// The steps of loading one file, in order; a failed step is tried again.
enum class Step { Grow, Create, Item, Caption, Show, Done };

} // namespace

std::vector<com::Object>& Plugs() { return plugs(); }

int PlugsUBound() { return static_cast<int>(plugs().size()) - 1; }

void resetPlugs() { plugs().clear(); }

void LoadPlugs(forms::Menu& mPlugis, forms::MenuArray& mPlug, int registrationWaitMs)
{
    try {
        // Slot i belongs to item i: a second load starts both afresh.
        plugs().clear();
        for (int i = mPlug.UBound(); i >= 1; --i)
            if (mPlug.exists(i)) mPlug.Unload(i);
        RegPgsType();
        for (const QString& file : PlugFiles()) {
            const QString path = PlugDir() + file;
            const QString name = file.left(file.size() - 4);
            const QString progId = name + QStringLiteral(".Data");
            int errors = 0;
            Step step = Step::Grow;
            while (step != Step::Done) {
                try {
                    switch (step) {
                    case Step::Grow:
                        plugs().emplace_back();
                        step = Step::Create;
                        break;
                    case Step::Create:
                        // A class registered for another copy of the file counts as missing.
                        plugs().back() = com::CreateObject(progId, path);
                        step = Step::Item;
                        break;
                    case Step::Item:
                        if (!mPlug.exists(PlugsUBound())) mPlug.Load(PlugsUBound());
                        step = Step::Caption;
                        break;
                    case Step::Caption:
                        mPlug(PlugsUBound()).setCaption(plugs().back().Get(QStringLiteral("Text")).toString());
                        mPlug(PlugsUBound()).setVisible(true);
                        step = Step::Show;
                        break;
                    case Step::Show:
                        mPlugis.setVisible(true);
                        step = Step::Done;
                        break;
                    case Step::Done: break;
                    }
                } catch (const vb::RuntimeError& e) {
                    bool givenUp = false;
                    if (e.number() == vb::errCantCreateObject) {
                        // Repair the registration. An entry that has not ended within its
                        // wait costs the file its place for this run: waiting ten times
                        // more would hold the start for minutes.
                        bool running = false;
                        RegPlug(path, false, registrationWaitMs, &running);
                        if (!running) RegPlug(path, true, registrationWaitMs, &running);
                        givenUp = running;
                    }
                    if (!givenUp && ++errors < kTries) continue;
                    // Given up. An object whose Text cannot be read keeps its item, under
                    // the file's name.
                    if (step == Step::Caption) {
                        try {
                            mPlug(PlugsUBound()).setCaption(name);
                            mPlug(PlugsUBound()).setVisible(true);
                            mPlugis.setVisible(true);
                        } catch (const vb::RuntimeError&) {
                        }
                    }
                    step = Step::Done;
                }
            }
        }
    } catch (const std::exception&) {
        // The loading ends; start-up goes on with what was loaded.
    }
}

void MakeCopy(forms::PictureBox& pic, forms::PictureBox& copy)
{
    copy.hide();
    copy.setBorderStyle(0);
    copy.setScaleMode(forms::vbPixels);
    copy.setAutoRedraw(true);
    copy.setAutoSize(true);
    copy.setPicture(pic.PictureObject());
    copy.setAutoSize(false);
    copy.setDrawWidth(1);
}

void CopyBack(forms::PictureBox& copy, forms::PictureBox& target, int w, int h)
{
    BitBlt(target.hDC(), 0, 0, w, h, copy.hDC(), 0, 0, SRCCOPY);
    target.Refresh();
    target.setPicture(target.ImageObject());
}

void RunPlug(document::DocumentHost& host, int index, forms::PictureBox& pic)
{
    if (index < 0 || index > PlugsUBound() || plugs()[size_t(index)].isNothing()) return;
    // Hold on to the object: nothing may take it from the slot under the run.
    const com::Object plug = plugs()[size_t(index)];
    const QPointer<document::frmRis> doc = host.ActiveDocument();
    const QPointer<forms::PictureBox> target = &pic;

    pic.setAutoRedraw(true);
    pic.setPicture(pic.ImageObject());
    // The plug-in's own copy: tempPic may change while its dialog is open.
    forms::PictureBox copy;
    MakeCopy(pic, copy);
    if (doc) doc->Timer1().setEnabled(false);
    pic.setPicture(pic.ImageObject());

    const int w = pic.innerWidth();
    const int h = pic.innerHeight();
    bool keep = false;
    if (w >= 1 && h >= 1) {
        try {
            keep = plug.Call(QStringLiteral("Run"), {com::Variant::handle(reinterpret_cast<std::uintptr_t>(copy.hDC())),
                                                     com::Variant::long_(w), com::Variant::long_(h),
                                                     com::Variant::long_(host.Clr1()), com::Variant::long_(host.Clr2())})
                       .toBool();
        } catch (const vb::RuntimeError& e) {
            forms::reportEventError(e.number(), e.description());
            keep = false;
        }
    }
    // The document the run started on takes the result; if it has gone (or closed and waits
    // to go: touching it would load it again), nothing is copied.
    const bool docThere = doc && doc->isLoaded();
    if (keep && docThere && target) {
        CopyBack(copy, *target, w, h);
        doc->SubPlug();
    }
    if (docThere) doc->Timer1().setEnabled(true);
}

} // namespace workPlug
