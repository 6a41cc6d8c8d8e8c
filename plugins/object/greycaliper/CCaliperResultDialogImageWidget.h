/*
 * Widget that draws a probe image with its marks from data it refers to but does not own.
 */
#pragma once

#include "CaliperProbeImageData.h"
#include "QJ_global.h"

#include <QWidget>

class QJ_EXPORT CCaliperResultDialogImageWidget : public QWidget
{
    Q_OBJECT
public:
    CCaliperResultDialogImageWidget(const CaliperProbeImageData& data, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    /* A reference, not a copy: the data must outlive each paint, and its owner must call update()
       after changing it. */
    const CaliperProbeImageData& m_data;
};
