/*
 * Carries barcode reading between this library's run-coded images and ZXing, and adds two image
 * and region operators. cropDomain turns an image domain into a pixel matrix with its origin,
 * decode passes a matrix to ZXing, and toFound moves a result by a row and column offset, which
 * brings crop coordinates back to the image. Small helpers fetch typed parameters with defaults
 * and test a time limit. The two operators gather results in locals and write the caller's outputs
 * only once every element has succeeded.
 */
#include "code_reading_common.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

#include "mvlib/operators.h"
#include "linear_scratch.h"
#include "polygon_runs.h"

namespace mv {
namespace codereading {

// Looks at the first element only. The returned pointer is borrowed from the object, so it must
// not outlive that element.
const detail::Element* firstImage(const Object& o)
{
    if (o.empty() || !o.elements().front() || o.elements().front()->kind != detail::Element::Image)
        return nullptr;
    return o.elements().front().get();
}


// Emits one byte per code point, with '?' for what Latin-1 cannot hold, so the output is never
// longer than the input and the reserve suffices.
std::string toLatin1(const std::string& utf8)
{
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        unsigned cp = 0;
        int len = 1;
        if (c < 0x80) {
            cp = c;
        } else if ((c & 0xE0) == 0xC0 && i + 1 < utf8.size()) {
            // Joins five bits of the lead byte with six of the next: C3 A9 gives (3 << 6) | 0x29 =
            // 0xE9. Two-byte values from 0x100 up still end as '?'.
            cp = ((c & 0x1F) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3F);
            len = 2;
        } else if ((c & 0xF0) == 0xE0) {
            // 0x100 is just a marker for "outside Latin-1"; the sequence is not decoded, only
            // skipped by its length.
            cp = 0x100;
            len = 3;
        } else if ((c & 0xF8) == 0xF0) {
            cp = 0x100;
            len = 4;
        } else {
            cp = 0x100;
        }
        out.push_back(cp < 0x100 ? static_cast<char>(cp) : '?');
        i += len;
    }
    return out;
}

// Returns false and leaves the crop untouched when the domain has no bounding box. Pixels of the
// box outside the domain get the fill value.
bool cropDomain(const detail::Element& img, Crop* crop, unsigned char fill)
{
    int r0, c0, r1, c1;
    if (!img.region.bbox(&r0, &c0, &r1, &c1))
        return false;
    crop->row0 = r0;
    crop->col0 = c0;
    // A rectangular domain (the whole image, most often) is read in place.
    const auto& runs = img.region.runs;
    // One run per row, each spanning the full box width, means there are no gaps. Rows 10 to 12
    // with three runs of columns 5 to 8 pass as a 3 x 4 crop; one shorter run forces the copy.
    if (runs.size() == static_cast<std::size_t>(r1 - r0 + 1) &&
        std::all_of(runs.begin(), runs.end(), [&](const Run& r) { return r.cb == c0 && r.ce == c1; })) {
        // This matrix only points into the image, with the image width as its row step. The image
        // data must outlive the crop, and writing to the crop would change the source image
        // despite its const reference.
        crop->pixels = cv::Mat(r1 - r0 + 1, c1 - c0 + 1, CV_8UC1,
                               const_cast<std::uint8_t*>(img.data + static_cast<std::size_t>(r0) * img.width + c0),
                               static_cast<std::size_t>(img.width));
        crop->borrowed = true;
        return true;
    }
    crop->borrowed = false;
    crop->pixels = cv::Mat(r1 - r0 + 1, c1 - c0 + 1, CV_8UC1, cv::Scalar(fill));
    for (const Run& run : img.region.runs) {
        const std::uint8_t* src = img.data + static_cast<std::size_t>(run.row) * img.width + run.cb;
        // Run ends are inclusive, hence the + 1 in the length.
        std::copy(src, src + (run.ce - run.cb + 1), crop->pixels.ptr<std::uint8_t>(run.row - r0) + (run.cb - c0));
    }
    return true;
}

Found toFound(const ZXing::Result& r, int row0, int col0)
{
    Found f;
    f.text = toLatin1(r.text());
    const auto& p = r.position();
    for (int i = 0; i < 4; ++i) {
        // ZXing points are x, y, while results here are row, column.
        f.rows[i] = p[i].y + row0;
        f.cols[i] = p[i].x + col0;
    }
    f.mirrored = r.isMirrored();
    f.gs1 = r.contentType() == ZXing::ContentType::GS1;
    f.orientation = r.orientation();
    return f;
}


ZXing::Results decode(const cv::Mat& m, const ZXing::DecodeHints& hints)
{
    // The view copies nothing, so the matrix must stay alive during the read. Passing the row step
    // lets a crop borrowed from a wider image be read correctly.
    ZXing::ImageView view(m.ptr<std::uint8_t>(0), m.cols, m.rows, ZXing::ImageFormat::Lum,
                          static_cast<int>(m.step[0]));
    return ZXing::ReadBarcodes(view, hints);
}

// Needs at least one point, since the first is read unconditionally. The corners are rounded to
// whole pixels before filling.
Region polygonRegion(const double* rows, const double* cols, int n)
{
    double rmin = rows[0], rmax = rows[0], cmin = cols[0], cmax = cols[0];
    for (int i = 1; i < n; ++i) {
        rmin = std::min(rmin, rows[i]);
        rmax = std::max(rmax, rows[i]);
        cmin = std::min(cmin, cols[i]);
        cmax = std::max(cmax, cols[i]);
    }
    // Filling works in a local frame starting at the floored minimum. Rows 10.4 to 12.6 give r0 =
    // 10 and height 13 - 10 + 1 = 4, so the rounded local rows 0 and 3 both fit.
    const int r0 = static_cast<int>(std::floor(rmin)), c0 = static_cast<int>(std::floor(cmin));
    const int height = static_cast<int>(std::ceil(rmax)) - r0 + 1;
    const int width = static_cast<int>(std::ceil(cmax)) - c0 + 1;
    std::vector<cv::Point> pts;
    for (int i = 0; i < n; ++i)
        pts.emplace_back(static_cast<int>(std::lround(cols[i] - c0)), static_cast<int>(std::lround(rows[i] - r0)));
    Region reg;
    // (its scratch on the linear reader's spent room where there is one: fresh heap pages
    // cost a first read a fault each)
    linear::scan::SpentRoom room(convexPolyRunsRoom(n, height) * sizeof(int));
    convexPolyRuns(pts.data(), n, width, height, &reg.runs, reinterpret_cast<int*>(room.data()));
    // Moves the runs from the local frame back to image coordinates.
    for (Run& r : reg.runs) {
        r.row += r0;
        r.cb += c0;
        r.ce += c0;
    }
    return reg;
}

// Candidate windows of dark, compact structures: symbols that do not cross the

double paramReal(const std::map<std::string, TupleValue>& p, const char* name, double def)
{
    auto it = p.find(name);
    return it == p.end() ? def : it->second.D();
}

std::string paramWord(const std::map<std::string, TupleValue>& p, const char* name, const char* def)
{
    auto it = p.find(name);
    // A value of another type counts as absent and yields the default.
    return it == p.end() || it->second.type() != TupleValue::String ? std::string(def) : it->second.S();
}

bool timedOut(Clock::time_point start, double timeoutMs)
{
    // Zero or a negative limit means no time limit.
    if (timeoutMs <= 0)
        return false;
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count() > timeoutMs;
}

} // namespace codereading

// --- images and regions ---------------------------------------------------------------------

Herror invert_image(const Object& image, Object* imageInvert)
{
    if (!imageInvert)
        return H_ERR_NULL_OUT;
    if (image.empty())
        return H_ERR_EMPTY_OBJ;
    Object out;
    for (const auto& e : image.elements()) {
        if (!e || e->kind != detail::Element::Image)
            return H_ERR_WRONG_OBJ;
        // Inverts the whole pixel buffer, not just the domain, which is carried over unchanged.
        auto pixels = std::make_shared<std::vector<std::uint8_t>>(static_cast<std::size_t>(e->width) * e->height);
        for (std::size_t i = 0; i < pixels->size(); ++i)
            (*pixels)[i] = static_cast<std::uint8_t>(255 - e->data[i]);
        detail::Element inv;
        inv.kind = detail::Element::Image;
        inv.width = e->width;
        inv.height = e->height;
        inv.region = e->region;
        // The raw pointer is taken before the buffer's ownership moves into the element;
        // afterwards the local pointer is null.
        inv.data = pixels->data();
        inv.owned = std::move(pixels);
        out.elements().push_back(makeElement(std::move(inv)));
    }
    *imageInvert = std::move(out);
    return H_MSG_TRUE;
}

// Gives one value per element in each tuple, in input order. Contours are rejected, images are
// measured by their domain, and any output pointer may be null.
Herror smallest_rectangle2(const Object& regions, Tuple* row, Tuple* column, Tuple* phi, Tuple* length1,
                           Tuple* length2)
{
    Tuple R, C, P, L1, L2;
    for (const auto& e : regions.elements()) {
        if (!e || e->kind == detail::Element::Contour)
            return H_ERR_WRONG_OBJ;
        const Region& reg = e->region;
        // An empty region yields zeros in all five tuples, which keeps the indices aligned with
        // the input elements.
        if (reg.runs.empty()) {
            for (Tuple* t : {&R, &C, &P, &L1, &L2})
                t->append(TupleValue(0.0));
            continue;
        }
        // The run end points span the same convex hull as all pixel centres.
        std::vector<cv::Point2f> pts;
        for (const Run& run : reg.runs) {
            pts.emplace_back(static_cast<float>(run.cb), static_cast<float>(run.row));
            pts.emplace_back(static_cast<float>(run.ce), static_cast<float>(run.row));
        }
        std::vector<cv::Point2f> hull;
        // Only the hull corners matter to the smallest enclosing rectangle, so the contour built
        // from them stays short.
        cv::convexHull(pts, hull);
        Tuple hr, hc;
        for (const auto& p : hull) {
            hr.append(TupleValue(static_cast<double>(p.y)));
            hc.append(TupleValue(static_cast<double>(p.x)));
        }
        Object contour;
        Herror err = gen_contour_polygon_xld(&contour, hr, hc);
        if (err != H_MSG_TRUE)
            return err;
        Tuple r, c, p, l1, l2;
        err = smallest_rectangle2_xld(contour, &r, &c, &p, &l1, &l2);
        if (err != H_MSG_TRUE)
            return err;
        R.append(r[0]);
        C.append(c[0]);
        P.append(p[0]);
        L1.append(l1[0]);
        L2.append(l2[0]);
    }
    if (row) *row = R;
    if (column) *column = C;
    if (phi) *phi = P;
    if (length1) *length1 = L1;
    if (length2) *length2 = L2;
    return H_MSG_TRUE;
}

} // namespace mv
