#pragma once
// Handling of the machine-vision library's tuples and objects that the
// algorithms share: the shape-model parameter names, parameters with an
// automatic mode, image objects over a CImage plane and the points of
// contour objects.

#include <mvlib/mvlib.h>

#include <cstdint>
#include <vector>

// Parameter names of the shape models, indexed as the detectors store them
// (m_Optimization, m_Metric, m_SubPixel). Null for an index outside the table:
// the indices come from parameter blocks and job files.
const char* ShapeOptimizationName(int index); // 0 "auto" .. 6 "no_pregeneration"
const char* ShapeMetricName(int index);       // 0 "use_polarity" .. 3 "ignore_color_polarity"
const char* ShapeSubPixelName(int index);     // 0 "none" .. 4 "least_squares_very_high"
// The same names for print-outs: "unknown" outside the table.
const char* ShapeOptimizationText(int index);
const char* ShapeMetricText(int index);
const char* ShapeSubPixelText(int index);

// An integer parameter with an automatic mode: the value when above 0, else
// the library's name of the automatic mode ("auto", "auto_contrast").
mv::Tuple IntegerOrAuto(int value, const char* automatic);

// A "byte" image object over rows x columns bytes of the caller's plane,
// without a copy; the plane must outlive the object.
mv::Herror GenImageOverPlane(mv::Object* image, const unsigned char* plane, int rows, int columns);

// The points of every contour of an object, contour after contour.
mv::Herror ContourPoints(const mv::Object& contours, std::vector<double>* rows, std::vector<double>* columns);

class CImage;

// The angle step of a shape model as the library takes it: "auto" for a step
// <= 0, at least `minimum` otherwise (both told by an information line).
mv::Tuple ShapeAngleStep(double step, double minimum);

// Marks the model's contour points of pyramid level 1 with 3 in a plane of
// the pattern's size (model coordinates are relative to the pattern centre);
// points outside are skipped with one warning. Library result code.
mv::Herror DrawModelContours(int32_t modelId, CImage* overlay);
