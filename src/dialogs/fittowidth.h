#ifndef QUIMBLY_DIALOGS_FITTOWIDTH_H
#define QUIMBLY_DIALOGS_FITTOWIDTH_H

class QWidget;

// The dialogs are laid out for the fonts they were designed with. Where such a font is missing, the
// one Qt falls back to may be wider: a caption that no longer fits its control then gets a smaller
// font, in quarter-point steps down to 6 points, rather than being cut off.
void fitToWidth(QWidget *control);

#endif
