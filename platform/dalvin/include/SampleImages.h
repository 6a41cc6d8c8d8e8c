#pragma once
#include "Dalvin_global.h"
#include <QImage>
#include <QSize>

// Demonstration images of parts, drawn with Qt's painter: what simulation
// opens when no image has been chosen. The files under Images/ in the
// program folder are these images written once (bracket.png, label.png,
// label_colour.png).
class DALVIN_EXPORT CSampleImages
{
public:
    // A bent metal bracket with three holes and a slot on a dark belt (grey).
    static QImage bracket(const QSize& size = QSize(640, 480));
    // A printed product label with text, a bar pattern and a date code (grey).
    static QImage label(const QSize& size = QSize(640, 480));
    // The label with coloured print on a white part (RGB).
    static QImage labelColour(const QSize& size = QSize(640, 480));
};
