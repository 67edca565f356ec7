#pragma once
// The printer object of the forms runtime: the system's default printer (CUPS's default
// destination) as one device that the program draws on.
//
// - Scale: ScaleMode 3 (pixels) measures in printer dots, 1 (twips) in 1/1440 inch.
//   ScaleWidth and ScaleHeight are the printable area for the orientation set now.
// - A job starts with its first drawing: the orientation, copies, quality and colour mode set
//   before it apply to it. NewPage before the first drawing does nothing (a job never begins
//   with a blank page); after it, it starts the next page. EndDoc ends the job and sends it;
//   the next drawing starts a new job. KillDoc drops a job unsent.
// - Failures are run-time errors: 484 (no printer information) when there is no printer,
//   482 (printer error) when the device refuses the job or a page.
//
// Which device: CUPS's default destination through Qt's printing (QPrinter, high
// resolution). GRABBO_PRINTER=pdf:<folder> prints into PDF files instead, at 1200 dots per
// inch on A4, each job a new print-N.pdf in that folder (N counting from 1 past the files
// there). Tests put their own printer with setPrinter (tests/support/FakePrinter.h).
#include "platform/gdi/gdi.h"

#include <QImage>
#include <QString>

namespace forms {

enum PrinterOrientationConstants : int { vbPRORPortrait = 1, vbPRORLandscape = 2 };
enum PrinterColorModeConstants : int { vbPRCMMonochrome = 1, vbPRCMColor = 2 };
enum PrinterQualityConstants : int { vbPRPQDraft = -1, vbPRPQLow = -2, vbPRPQMedium = -3, vbPRPQHigh = -4 };

inline constexpr int errPrinterError = 482;
inline constexpr int errNoPrinterInformation = 484;

class Printer {
public:
    virtual ~Printer() = default;

    virtual QString DeviceName() = 0;
    virtual int ScaleMode() = 0;
    virtual void setScaleMode(int mode) = 0; // 1 twips, 3 pixels (dots); others: error 380
    virtual double ScaleWidth() = 0;
    virtual double ScaleHeight() = 0;
    virtual void NewPage() = 0;
    virtual int Orientation() = 0;
    virtual void setOrientation(int orientation) = 0; // 1 portrait, 2 landscape; others: 380
    virtual int Copies() = 0;
    virtual void setCopies(int copies) = 0;           // below 1: error 380
    virtual int PrintQuality() = 0;
    virtual void setPrintQuality(int quality) = 0;
    virtual int ColorMode() = 0;
    virtual void setColorMode(int mode) = 0;          // 1 monochrome, 2 colour; others: 380
    // Draws the picture stretched into the rectangle (scale units, from the printable area's
    // top left corner). Only SRCCOPY is a raster operation a printer takes; others: error 5.
    virtual void PaintPicture(const QImage& picture, double x, double y, double width, double height,
                              DWORD rop = SRCCOPY) = 0;
    virtual void EndDoc() = 0;
    // Drops the job under way unsent (nothing when none is).
    virtual void KillDoc() = 0;
};

// The printer in use: a test's, else the one GRABBO_PRINTER names, else the default printer.
Printer& printer();
// nullptr: the printer of the environment again.
void setPrinter(Printer* p);

} // namespace forms
