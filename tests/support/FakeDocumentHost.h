/*
 * Gives document windows a real Qt parent, MDI area and hand-off picture box, while the rest of
 * the main window is reduced to fields and records. A test puts a picture into the hand-off box,
 * lets frmRis::NewDocFromTemp build a document from it, and shows that document. The document then
 * reads its tool, pen and colour settings from the public fields, and its requests end up in
 * counters, lists or last-value flags that the test checks.
 */
#pragma once
// A main window for document windows under test: an MDI area, the hand-off picture and the
// stamp, tool and colour values the test sets, and a record of every command the document
// asks of the main window.
#include "document/DocumentHost.h"
#include "document/frmRis.h"
#include "platform/forms/Form.h"
#include "platform/forms/PictureBox.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QVBoxLayout>
#include <QWidget>
#include <deque>
#include <vector>

namespace testing_support {

class FakeDocumentHost final : public document::DocumentHost {
public:
    FakeDocumentHost()
    {
        main.resize(900, 700);
        auto* layout = new QVBoxLayout(&main);
        layout->setContentsMargins(0, 0, 0, 0);
        area = new QMdiArea(&main);
        layout->addWidget(area);
        temp = new forms::PictureBox(&main);
        temp->hide();
        temp->setScaleMode(forms::vbPixels);
        temp->setBorderStyle(0);
        temp->setAutoRedraw(true);
        stamp = new forms::PictureBox(&main);
        stamp->hide();
        // The list starts with one null entry at index 0, so code that walks it must test each
        // pointer before using it.
        docList.resize(1);
    }

    // Puts a w x h picture of one colour into tempPic, as a creator does.
    void putTemp(int w, int h, uint32_t colour)
    {
        QImage img(w, h, QImage::Format_RGB32);
        // The lowest byte is red, as in a COLORREF: 0x336699 gives red 0x99, green 0x66 and blue
        // 0x33.
        img.fill(QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF));
        putTemp(img);
    }
    void putTemp(const QImage& img)
    {
        // AutoSize is on only while the picture is set, so the box takes the picture's size and
        // then keeps it.
        temp->setAutoSize(true);
        temp->setPicture(img);
        temp->setAutoSize(false);
    }

    // A shown document of this picture.
    document::frmRis* newDocument(const QImage& picture)
    {
        putTemp(picture);
        auto* doc = document::frmRis::NewDocFromTemp(*this);
        doc->Show();
        return doc;
    }

    // The creation protocol: NewDocFromTemp, the variables, Show.
    document::frmRis* newDocument(int w, int h, vb::Long cx = 0, vb::Long cy = 0, const QString& name = {})
    {
        // Fixed fill colour: each pixel starts as red 0x99, green 0x66, blue 0x33, which a test
        // can compare against.
        putTemp(w, h, 0x336699);
        auto* doc = document::frmRis::NewDocFromTemp(*this);
        // Set between creation and Show, so that the values are already in place when the document
        // is shown.
        doc->setcX = cx;
        doc->setcY = cy;
        doc->IndividName = name;
        doc->Show();
        return doc;
    }

    // DocumentHost
    bool ToolValue(document::Tool t) override { return t == tool; }
    int PenWidth() override { return penWidth; }
    bool FillChecked() override { return fill; }
    int SprayDots() override { return sprayDots; }
    int SprayArea() override { return sprayArea; }
    forms::PictureBox& PicStamp() override { return *stamp; }
    // A distinct picture per pointer: 32 x 32 of the grey (index + 1) x 16, hot spot (index, 2 x index).
    QImage CursorPicture(document::CursorImage c) override
    {
        const int i = static_cast<int>(c);
        cursorRequests.push_back(c);
        QImage img(32, 32, QImage::Format_ARGB32);
        img.fill(cursorGrey(c));
        // The hot spot travels as text inside the image. Index 3, for example, gives grey 64 with
        // hot spot (3, 6).
        img.setText(QStringLiteral("HotspotX"), QString::number(i));
        img.setText(QStringLiteral("HotspotY"), QString::number(2 * i));
        return img;
    }
    static QRgb cursorGrey(document::CursorImage c)
    {
        // qRgb keeps the low eight bits of each channel, so indexes 0 to 15 give different greys
        // and index 16 would repeat the grey of index 0.
        const int g = (static_cast<int>(c) + 1) * 16;
        return qRgb(g, g, g);
    }
    vb::Long Clr1() override { return clr1; }
    vb::Long Clr2() override { return clr2; }
    void setClr1(vb::Long c) override { clr1 = c; }
    void setClr2(vb::Long c) override { clr2 = c; }
    forms::PictureBox& tempPic() override { return *temp; }
    std::vector<QPointer<document::frmRis>>& docs() override { return docList; }
    // Returned by reference: the caller's changes land in `top` and last from one document to the
    // next.
    int& DocTop() override { return top; }
    QMdiArea* MdiArea() override { return area; }
    document::frmRis* ActiveDocument() override
    {
        // currentSubWindow, unlike activeSubWindow, still gives a window when the application is
        // not the active one, as can happen in a test run.
        QMdiSubWindow* s = area->currentSubWindow();
        // Null when there is no current window or when it holds a widget that is not a frmRis.
        return s ? dynamic_cast<document::frmRis*>(s->widget()) : nullptr;
    }
    bool Save(document::frmRis& doc) override
    {
        // Recorded before the answer is chosen, so refused saves count too. With saveResults
        // {true, false}, the first call succeeds and later ones fail.
        saved.push_back(&doc);
        if (saveResults.empty()) return false;
        const bool r = saveResults.front();
        saveResults.pop_front();
        return r;
    }
    void OpenPic(const QString& path) override { opened.push_back(path); }
    void PopupToolsMenu() override { ++toolsMenuPopups; }
    void PopupEditMenu() override { ++editMenuPopups; }
    // Only the last value is kept. The flag starts true, so a test can tell that a document has
    // switched it off.
    void setUndoEnabled(bool on) override { undoEnabled = on; }
    void setRedoEnabled(bool on) override { redoEnabled = on; }
    QWidget* MainWidget() override { return &main; }
    QImage MainIcon() override { return QImage(16, 16, QImage::Format_RGB32); }
    void setMainCaption(const QString& c) override { captions.push_back(c); }
    int MainWindowState() override { return mainState; }
    void setMainWindowState(int s) override { mainState = s; }
    bool optRestore() override { return restore; }
    bool MainIsForeground() override { return foreground; }
    bool CtrlKeyDown() override
    {
        // Counts the reads, so a test can check whether the key was consulted at all.
        ++ctrlReads;
        return ctrlDown;
    }
    void ClosePopup() override { ++popupCloses; }

    // Owns the widgets below: they are created as its children and Qt deletes them with it, so
    // they must not be deleted separately.
    QWidget main;
    QMdiArea* area = nullptr;
    forms::PictureBox* temp = nullptr;
    forms::PictureBox* stamp = nullptr;
    // QPointer entries turn null by themselves when their document is destroyed; the entry itself
    // stays in the list.
    std::vector<QPointer<document::frmRis>> docList;
    int top = 0;

    // ToolValue compares against this one value, so exactly one tool counts as selected at a time.
    document::Tool tool = document::Tool::iPenc;
    int penWidth = 2;
    bool fill = false;
    int sprayDots = 10;
    int sprayArea = 40;
    vb::Long clr1 = 0x000000;
    vb::Long clr2 = 0xFFFFFF;
    int mainState = forms::vbNormal;
    bool restore = true;
    bool foreground = true;
    bool ctrlDown = false;

    std::deque<bool> saveResults; // answers of Save in turn; false when it runs out
    // Plain pointers that do not follow a document's life: compare them for identity, but do not
    // dereference one whose document may be closed.
    std::vector<document::frmRis*> saved;
    std::vector<QString> opened;
    std::vector<QString> captions;
    std::vector<document::CursorImage> cursorRequests;
    int toolsMenuPopups = 0;
    int editMenuPopups = 0;
    int ctrlReads = 0;
    int popupCloses = 0;
    bool undoEnabled = true;
    bool redoEnabled = true;
};

} // namespace testing_support
