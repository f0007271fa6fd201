#pragma once

#include "draw/output/OutputJob.h"

class QWidget;

// "打印图案…": the pattern through the system's printers, previewed first; vector paths fitted to
// the page as the export frames them.
void printPattern(QWidget* parent, const PatternPicture& pattern);
