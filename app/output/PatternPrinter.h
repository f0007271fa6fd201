#pragma once

#include "draw/output/OutputJob.h"

class QPrinter;
class QWidget;

// "打印图案…": the pattern through the system's printers, previewed first; vector paths fitted to
// the page as the export frames them.
void printPattern(QWidget* parent, const PatternPicture& pattern);

// The pattern on one page of the printer: fitted to the printable area's shorter side and
// centred, its background over the whole area, the drawing as vectors and a gradient background
// as its dithered pixels. False when the printer cannot be painted on.
bool printPatternTo(QPrinter& printer, const PatternPicture& pattern);
