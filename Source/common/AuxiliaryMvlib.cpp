/*
 * Turns stored parameters into the tuples and names the shape-model calls take, and moves contour
 * points out of library objects into plain arrays. The name functions share one bounds-checked
 * lookup over fixed tables, and the text variants wrap them for printing. DrawModelContours builds
 * on ContourPoints: it fetches the model's contours, flattens them to coordinates and marks these
 * in the overlay. Library failures go back to the caller as result codes, without a log line here.
 */
#include "AuxiliaryMvlib.h"

#include "Image.h"
#include "Log.h"

namespace {

// The position in each of these tables is the stored parameter value, so reordering or inserting
// entries changes what existing settings select.
const char* const kOptimization[] = {"auto",
                                     "none",
                                     "point_reduction_low",
                                     "point_reduction_medium",
                                     "point_reduction_high",
                                     "pregeneration",
                                     "no_pregeneration"};
const char* const kMetric[] = {"use_polarity", "ignore_global_polarity", "ignore_local_polarity",
                               "ignore_color_polarity"};
const char* const kSubPixel[] = {"none", "interpolation", "least_squares", "least_squares_high",
                                 "least_squares_very_high"};

// N is deduced from the array, so the bound follows the table when entries are added. The sign is
// tested before the cast, which would turn -1 into a huge index; index 4 in the four-entry metric
// table gives null.
template <size_t N>
const char* lookup(const char* const (&table)[N], int index)
{
    return index >= 0 && static_cast<size_t>(index) < N ? table[index] : nullptr;
}

const char* orUnknown(const char* name)
{
    return name ? name : "unknown";
}

} // namespace

const char* ShapeOptimizationName(int index)
{
    return lookup(kOptimization, index);
}

const char* ShapeMetricName(int index)
{
    return lookup(kMetric, index);
}

const char* ShapeSubPixelName(int index)
{
    return lookup(kSubPixel, index);
}

const char* ShapeOptimizationText(int index)
{
    return orUnknown(ShapeOptimizationName(index));
}

const char* ShapeMetricText(int index)
{
    return orUnknown(ShapeMetricName(index));
}

const char* ShapeSubPixelText(int index)
{
    return orUnknown(ShapeSubPixelName(index));
}

mv::Tuple IntegerOrAuto(int value, const char* automatic)
{
    if (value > 0)
        return mv::Tuple(value);
    return mv::Tuple(automatic);
}

mv::Herror GenImageOverPlane(mv::Object* image, const unsigned char* plane, int rows, int columns)
{
    // The library takes the width before the height, the reverse of this function's own
    // parameters.
    return mv::gen_image1(image, "byte", columns, rows, plane);
}

// Both vectors are emptied first and then grow in step, so equal indices belong to one point.
// After an error midway they keep the points of the contours read so far.
mv::Herror ContourPoints(const mv::Object& contours, std::vector<double>* rows, std::vector<double>* columns)
{
    rows->clear();
    columns->clear();
    mv::Tuple number;
    mv::Herror err = mv::count_obj(contours, &number);
    if (err != mv::H_MSG_TRUE)
        return err;
    const long long count = number.I(0);
    // Objects in the library are numbered from 1, unlike the tuple elements read below.
    for (long long i = 1; i <= count; ++i) {
        mv::Object contour;
        err = mv::copy_obj(contours, &contour, i, 1);
        if (err != mv::H_MSG_TRUE)
            return err;
        mv::Tuple r, c;
        err = mv::get_contour_xld(contour, &r, &c);
        if (err != mv::H_MSG_TRUE)
            return err;
        const size_t n = r.Length() < c.Length() ? r.Length() : c.Length();
        for (size_t j = 0; j < n; ++j) {
            rows->push_back(r.D(j));
            columns->push_back(c.D(j));
        }
    }
    return mv::H_MSG_TRUE;
}

mv::Tuple ShapeAngleStep(double step, double minimum)
{
    if (step <= 0.0) {
        LogMessage(3, "Info: Automatic mode for angle step will be used (%1.3f <= 0.0)!\n", step);
        return mv::Tuple("auto");
    }
    // Only steps above 0 get here: with a minimum of 0.005, a step of 0.001 becomes 0.005 and 0.02
    // passes unchanged.
    if (step < minimum) {
        LogMessage(3, "Info: Angle step will be clipped from %1.3f to %1.3f!\n", step, minimum);
        return mv::Tuple(minimum);
    }
    return mv::Tuple(step);
}

mv::Herror DrawModelContours(int32_t modelId, CImage* overlay)
{
    mv::Object contours;
    std::vector<double> rows, cols;
    mv::Herror err = mv::get_shape_model_contours(&contours, modelId, 1);
    if (err == mv::H_MSG_TRUE)
        err = ContourPoints(contours, &rows, &cols);
    if (err != mv::H_MSG_TRUE)
        return err;
    const int patternRows = overlay->m_nRows, patternCols = overlay->m_nCols;
    unsigned char* cells = overlay->m_pPlane[0];
    bool outside = false;
    for (size_t i = 0; i < rows.size(); ++i) {
        // Shifts from the pattern centre to pixel indices, with 0.5 for rounding: in 101 rows, a
        // model row of -3.2 gives -3.2 + 50 + 0.5 = 47.3, thus row 47.
        const int r = static_cast<int>(rows[i] + (patternRows - 1) / 2.0 + 0.5);
        const int c = static_cast<int>(cols[i] + (patternCols - 1) / 2.0 + 0.5);
        // Without a plane every point counts as outside, so the warning appears but nothing is
        // written.
        if (cells && r >= 0 && r < patternRows && c >= 0 && c < patternCols)
            cells[static_cast<size_t>(r) * patternCols + c] = 3;
        else
            outside = true;
    }
    if (outside)
        LogMessage(2, "Warning: Contour overlay out of image!\n");
    return mv::H_MSG_TRUE;
}
