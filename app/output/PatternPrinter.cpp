#include "app/output/PatternPrinter.h"

// Placeholder until printing is written.
void printPattern(QWidget*, const PatternPicture&) {}
