#pragma once
// What the text reader's tab host and tabs share: the reader of a detector
// instance, a signal guard over a tab's inputs, label-over-control layouts
// and the combo items both segmentation methods offer.

#include "COPticalCharacterReaderInfo.h"

#include <QLabel>
#include <QList>
#include <QObject>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <vector>

class CDtc_Ocr2;

namespace OcrUi {

// The reader of an OCR instance; null for any other detector.
inline CDtc_Ocr2* readerOf(CDetectorInfo* info)
{
    auto* ocr = qobject_cast<COPticalCharacterReaderInfo*>(info);
    return ocr ? ocr->reader() : nullptr;
}

// Blocks the signals of a set of widgets for the life of the guard.
struct BlockAll
{
    std::vector<QSignalBlocker> blockers;
    explicit BlockAll(const QList<QObject*>& objects)
    {
        blockers.reserve(size_t(objects.size()));
        for (QObject* o : objects)
            blockers.emplace_back(o);
    }
};

// A label over its control, two pixels apart.
inline QVBoxLayout* labelled(QLabel* label, QWidget* control)
{
    auto* box = new QVBoxLayout();
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(label);
    box->addSpacing(2);
    box->addWidget(control);
    return box;
}

// A label directly over its control.
inline QVBoxLayout* pair(QLabel* label, QWidget* control)
{
    auto* box = new QVBoxLayout();
    box->setSpacing(0);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(label);
    box->addWidget(control);
    return box;
}

inline const char* const kPolarityKeys[] = {"m_DarkToLight", "m_LightToDark"};
inline const char* const kOrientationKeys[] = {"m_Horizontal in image", "m_Horizontal in ROI"};

} // namespace OcrUi
