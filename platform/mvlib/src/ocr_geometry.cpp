// 2-D matrices and the operators that move regions and images by them.

#include "mvlib/ocr.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "ocr_regions.h"

namespace mv {

using namespace ocrregion;

namespace {

// The six numbers are two rows of three, with the image row first: row' = a0 * row + a1 * column +
// a2, column' = a3 * row + a4 * column + a5. On false, a is left unset.
bool readAffine(const Tuple& m, double a[6])
{
    if (m.Length() != 6 || !m.allNumbers())
        return false;
    for (int i = 0; i < 6; ++i)
        a[i] = m.D(static_cast<std::size_t>(i));
    return true;
}

} // namespace

// --- regions ------------------------------------------------------------------------------------------

Herror affine_trans_region(const Object& region, Object* transformed, const Tuple& homMat2D, const Tuple&)
{
    if (!transformed)
        return H_ERR_NULL_OUT;
    double a[6];
    if (!readAffine(homMat2D, a))
        return H_ERR_WPC;
    Tuple inv;
    // The inverse is needed for each target pixel below, so a singular matrix ends the call before
    // any region is touched.
    Herror err = hom_mat2d_invert(homMat2D, &inv);
    if (err != H_MSG_TRUE)
        return err;
    double b[6];
    readAffine(inv, b);
    std::vector<Region> in, out;
    if (!regionsOf(region, &in))
        return H_ERR_WRONG_OBJ;
    for (const Region& r : in) {
        Box box = boxOf(r);
        // An empty region has no box to map. It is passed on as it is, so the output keeps one
        // region per input, in the same order.
        if (r.runs.empty()) {
            out.push_back(r);
            continue;
        }
        // The image of the box, then every target pixel whose source lies in the region.
        double rmin = 1e18, rmax = -1e18, cmin = 1e18, cmax = -1e18;
        // An affine map takes its extremes over a box at the corners, so four points bound the
        // image even under rotation or shear.
        for (int y : {box.r0, box.r1})
            for (int x : {box.c0, box.c1}) {
                const double tr = a[0] * y + a[1] * x + a[2], tc = a[3] * y + a[4] * x + a[5];
                rmin = std::min(rmin, tr);
                rmax = std::max(rmax, tr);
                cmin = std::min(cmin, tc);
                cmax = std::max(cmax, tc);
            }
        // Checked before the bounds become ints and set the length of the scan.
        if (rmax - rmin > 20000 || cmax - cmin > 20000)
            return H_ERR_WPV;
        Region t;
        for (int y = static_cast<int>(std::floor(rmin)) - 1; y <= static_cast<int>(std::ceil(rmax)) + 1; ++y) {
            int start = 0;
            bool open = false;
            for (int x = static_cast<int>(std::floor(cmin)) - 1; x <= static_cast<int>(std::ceil(cmax)) + 2; ++x) {
                // Looks back from the target pixel to the nearest source pixel. Mapping the source
                // pixels forward would leave holes wherever the matrix enlarges.
                const int sy = static_cast<int>(std::lround(b[0] * y + b[1] * x + b[2]));
                const int sx = static_cast<int>(std::lround(b[3] * y + b[4] * x + b[5]));
                const bool inside = r.contains(sy, sx);
                if (inside && !open) {
                    start = x;
                    open = true;
                } else if (!inside && open) {
                    // Run ends are inclusive: with columns 5 to 7 inside, the run closes at x = 8
                    // as {y, 5, 7}.
                    t.runs.push_back({y, start, x - 1});
                    open = false;
                }
            }
        }
        t.normalise();
        out.push_back(t);
    }
    *transformed = regionsObject(out);
    return H_MSG_TRUE;
}

// --- matrices and images -----------------------------------------------------------------------------

Herror vector_angle_to_rigid(const Tuple& row1, const Tuple& column1, const Tuple& angle1, const Tuple& row2,
                             const Tuple& column2, const Tuple& angle2, Tuple* homMat2D)
{
    if (!homMat2D)
        return H_ERR_NULL_OUT;
    for (const Tuple* t : {&row1, &column1, &angle1, &row2, &column2, &angle2})
        if (!oneNumber(*t))
            return H_ERR_WPT;
    // Rotation by angle2 - angle1 about (row1, column1), then the shift to (row2, column2).
    // Angles turn counter-clockwise on the screen: a direction (row -sin, column cos).
    const double d = angle2.D(0) - angle1.D(0);
    // Rows grow downwards, which fixes the signs. For a quarter turn c = 0 and s = 1, so the
    // offset (0, 1), pointing right, becomes (-1, 0), pointing up.
    const double c = std::cos(d), s = std::sin(d);
    // (r', c') = (row - row1, column - column1) -> (c r' - s c', s r' + c c'), then shifted.
    const double r1 = row1.D(0), c1 = column1.D(0);
    *homMat2D = Tuple{c, -s, row2.D(0) - c * r1 + s * c1, s, c, column2.D(0) - s * r1 - c * c1};
    return H_MSG_TRUE;
}

// The input is copied before the output is assigned, so both may be the same tuple.
Herror hom_mat2d_invert(const Tuple& homMat2D, Tuple* homMat2DInvert)
{
    if (!homMat2DInvert)
        return H_ERR_NULL_OUT;
    double a[6];
    if (!readAffine(homMat2D, a))
        return H_ERR_WPC;
    const double det = a[0] * a[4] - a[1] * a[3];
    // The limit is absolute, so a strong reduction is refused too: a uniform scale below about
    // 1e-6 has a determinant under 1e-12.
    if (std::fabs(det) < 1e-12)
        return H_ERR_DIV_ZERO;
    // The inverted shift is the old shift sent through the inverted 2x2 part and negated. Doubling
    // rows and adding 10 inverts to halving and subtracting 5: row 5 goes to 20, and 20 back to 5.
    const double i0 = a[4] / det, i1 = -a[1] / det, i3 = -a[3] / det, i4 = a[0] / det;
    *homMat2DInvert = Tuple{i0, i1, -(i0 * a[2] + i1 * a[5]), i3, i4, -(i3 * a[2] + i4 * a[5])};
    return H_MSG_TRUE;
}

Herror affine_trans_image_size(const Object& image, Object* imageAffineTrans, const Tuple& homMat2D,
                               const Tuple& interpolation, const Tuple& width, const Tuple& height)
{
    if (!imageAffineTrans)
        return H_ERR_NULL_OUT;
    const Element* img = imageOf(image);
    if (!img)
        return H_ERR_WRONG_OBJ;
    double a[6];
    if (!readAffine(homMat2D, a))
        return H_ERR_WPC;
    if (!oneNumber(width) || !oneNumber(height))
        return H_ERR_WPT;
    const long long w = width.I(0), h = height.I(0);
    // This range also makes the later casts of w and h to int lossless.
    if (w < 1 || h < 1 || w > 32768 || h > 32768)
        return H_ERR_IMAGE_SIZE;
    const bool bilinear = interpolation.S(0) == "bilinear";
    if (!bilinear && interpolation.S(0) != "nearest_neighbor")
        return H_ERR_WPV;
    Tuple inv;
    const Herror err = hom_mat2d_invert(homMat2D, &inv);
    if (err != H_MSG_TRUE)
        return err;
    double b[6];
    readAffine(inv, b);
    // Wraps the pixels without a copy, taking the rows as packed without padding. The const_cast
    // serves only the constructor; remap reads from src.
    const cv::Mat src(img->height, img->width, CV_8UC1, const_cast<std::uint8_t*>(img->data));
    cv::Mat mapX(int(h), int(w), CV_32F), mapY(int(h), int(w), CV_32F);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // remap wants the source position of each target pixel, hence the inverse. Its x is
            // the column, so the first matrix row feeds mapY and the second mapX.
            mapY.at<float>(y, x) = static_cast<float>(b[0] * y + b[1] * x + b[2]);
            mapX.at<float>(y, x) = static_cast<float>(b[3] * y + b[4] * x + b[5]);
        }
    auto pixels = std::make_shared<std::vector<std::uint8_t>>(static_cast<std::size_t>(w * h));
    // dst already has the size and type remap needs, so the result lands in this buffer and not in
    // a new allocation.
    cv::Mat dst(int(h), int(w), CV_8UC1, pixels->data());
    cv::remap(src, dst, mapX, mapY, bilinear ? cv::INTER_LINEAR : cv::INTER_NEAREST, cv::BORDER_CONSTANT,
              cv::Scalar(0));
    Element e;
    e.kind = Element::Image;
    e.width = int(w);
    e.height = int(h);
    e.region = Region::rect(0, 0, int(h) - 1, int(w) - 1);
    // Moving the shared pointer afterwards leaves the bytes where they are, so data stays valid
    // for as long as owned holds them.
    e.data = pixels->data();
    e.owned = std::move(pixels);
    Object out;
    out.elements().push_back(makeElement(std::move(e)));
    *imageAffineTrans = std::move(out);
    return H_MSG_TRUE;
}

} // namespace mv
