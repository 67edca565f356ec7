#pragma once
// SaveTarget: points `curPic` at a document's picture as the user sees it, for as long as it
// lives, and takes it back when it goes. Save, Save As, Print and the full-screen view use it.
//
// Without a floating selection that is the document's `im` itself, its drawing made its stored
// picture. With one, it is a scratch picture prepared as `im` is, with the selection composed
// onto it at its place: `im`'s kept image lacks a selection that floats and has a hole where a
// detached one was lifted. The document, its selection and its history are left alone.
#include <QPointer>

namespace document {
class frmRis;
}
namespace forms {
class PictureBox;
}

class SaveTarget {
public:
    explicit SaveTarget(document::frmRis& doc);
    ~SaveTarget();
    SaveTarget(const SaveTarget&) = delete;
    SaveTarget& operator=(const SaveTarget&) = delete;

    // The picture curPic points at; null once the document has gone.
    forms::PictureBox* picture() const { return target_; }

private:
    QPointer<forms::PictureBox> scratch_;
    QPointer<forms::PictureBox> target_;
};
