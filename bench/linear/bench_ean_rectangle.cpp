// How closely the linear-code reader's rectangle of an EAN-13 or UPC-A symbol lies on
// its data bars. Symbols as printed (by zint: guard bars reaching below the data bars,
// digits under them) are drawn with 8-pixel modules, smoothed as a camera's pixels
// integrate them, then scaled to modules of 2 to 4 pixels and turned into a 640x480
// frame at a fraction of a pixel off centre, so that the data bars' corners are known
// exactly; then clean, blurred, noisy, or both, or with bars leaning against the axis. Each frame is read once for one symbol
// (stop_after_result_num 1) and the rectangle taken as the reader gives its region
// (smallest_rectangle2: its corners are whole pixels, as the region's are).
// Printed per symbology and look: symbols read, then the distance of each true corner
// to the nearest corner of the rectangle (mean, 90th percentile, largest), and how far
// the rectangle's sides along the bars' ends lie from the data bars' ends through the
// symbol's middle (mean of the distance, largest, and mean outwards: positive where
// the rectangle reaches beyond the data bars), in pixels. The corners carry the error of
// the reading direction as well; the sides' distances only the bars' extent across it.
//
//   EanRectangleBench [--list]     (--list: a line per frame)

#include <mvlib/mvlib.h>

#include <opencv2/imgproc.hpp>

#include <zint.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Printed {
    cv::Mat img;                 // 8-pixel modules, dark 0 on light 255, wide light margins
    double x0, x1, y0, y1;       // the data bars' box, pixel centres at whole numbers
};

// The symbol as zint prints it, its data bars the top rows as dark as the first.
bool print(int symbology, const std::string& data, Printed* out)
{
    zint_symbol* z = ZBarcode_Create();
    if (!z)
        return false;
    z->symbology = symbology;
    z->scale = 4.0f; // 8-pixel modules
    if (ZBarcode_Encode(z, reinterpret_cast<const unsigned char*>(data.data()), static_cast<int>(data.size())) >= 5 ||
        ZBarcode_Buffer(z, 0) >= 5) {
        ZBarcode_Delete(z);
        return false;
    }
    const int w = z->bitmap_width, h = z->bitmap_height, margin = 160;
    const auto grey = [&](int x, int y) { return z->bitmap[3 * (static_cast<std::size_t>(y) * w + x)]; };
    const auto darkIn = [&](int y) {
        int n = 0;
        for (int x = 0; x < w; ++x)
            n += grey(x, y) < 128;
        return n;
    };
    int dataRows = 0;
    while (dataRows < h && darkIn(dataRows) == darkIn(0))
        ++dataRows;
    int first = w, last = -1;
    for (int x = 0; x < w; ++x)
        if (grey(x, 0) < 128) {
            first = std::min(first, x);
            last = std::max(last, x);
        }
    out->img = cv::Mat(h + 2 * margin, w + 2 * margin, CV_8UC1, cv::Scalar(255));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            out->img.at<std::uint8_t>(y + margin, x + margin) = grey(x, y);
    ZBarcode_Delete(z);
    // Pixel x covers x - 0.5 .. x + 0.5.
    out->x0 = margin + first - 0.5;
    out->x1 = margin + last + 0.5;
    out->y0 = margin - 0.5;
    out->y1 = margin + dataRows - 0.5;
    return last >= first && dataRows > 0;
}

struct Look {
    const char* name;
    double blur, noise;
    double slant = 0; // bars leaning by this angle (degrees) against the symbol's axis
};

struct Stats {
    int frames = 0, reads = 0;
    std::vector<double> corner, edge, outward;
};

double percentile(std::vector<double> v, double q)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(q * static_cast<double>(v.size())))];
}

double mean(const std::vector<double>& v)
{
    double s = 0;
    for (double x : v)
        s += x;
    return v.empty() ? 0 : s / static_cast<double>(v.size());
}

double largest(const std::vector<double>& v)
{
    return v.empty() ? 0 : *std::max_element(v.begin(), v.end());
}

void line(const char* type, const char* look, const Stats& st)
{
    std::printf("%-7s %-18s %6d %6d %8.3f %8.3f %8.3f %8.3f %8.3f %8.3f\n", type, look, st.frames, st.reads,
                mean(st.corner), percentile(st.corner, 0.9), largest(st.corner), mean(st.edge), largest(st.edge),
                mean(st.outward));
}

} // namespace

int main(int argc, char** argv)
{
    bool list = false;
    for (int i = 1; i < argc; ++i)
        list = list || std::strcmp(argv[i], "--list") == 0;
    const struct {
        const char* type;
        int symbology;
        const char* data;
        const char* text;
    } syms[] = {
        {"EAN-13", BARCODE_EANX, "400638133393", "4006381333931"},
        {"EAN-13", BARCODE_EANX, "202612140042", "2026121400428"},
        {"UPC-A", BARCODE_UPCA, "03600029145", "036000291452"},
    };
    const Look looks[] = {
        {"clean", 0, 0}, {"blur 1.0", 1.0, 0}, {"blur 1.6", 1.6, 0}, {"noise 10", 0, 10}, {"blur 1.0 noise 14", 1.0, 14},
        {"slant 3", 0, 0, 3}, {"slant 6 noise 10", 0, 10, 6},
    };
    const double modules[] = {2.0, 2.4, 3.0, 4.0};
    const double angles[] = {0, 4, 10, 17, 28, 45, 90, 163, 191, 243, 300, 352};
    std::printf("%-7s %-18s %6s %6s %8s %8s %8s %8s %8s %8s\n", "symbol", "look", "frames", "reads", "corner", "c90",
                "cmax", "edge", "emax", "outward");
    Stats all;
    for (const auto& sym : syms) {
        Printed pr;
        if (!print(sym.symbology, sym.data, &pr)) {
            std::printf("%s: zint refused %s\n", sym.type, sym.data);
            return 1;
        }
        const cv::Point2d c((pr.x0 + pr.x1) / 2, (pr.y0 + pr.y1) / 2);
        // The 8-pixel print smoothed as the frame's pixels integrate it, per module size.
        cv::Mat smooth[std::size(modules)];
        for (std::size_t k = 0; k < std::size(modules); ++k)
            cv::GaussianBlur(pr.img, smooth[k], cv::Size(), 0.4 * 8.0 / modules[k]);
        for (const Look& look : looks) {
            Stats st;
            unsigned seed = 1;
            for (std::size_t k = 0; k < std::size(modules); ++k)
                for (double angle : angles) {
                    const double module = modules[k];
                    ++seed;
                    const double f = module / 8.0, a = angle * kPi / 180.0;
                    // Print to frame: scale by f, turn by angle (counter-clockwise on the
                    // screen), the data bars' middle to the frame's centre a little off.
                    const cv::Point2d to(320 + 0.37 * (seed % 5), 240 - 0.29 * (seed % 7));
                    // The bars lean first: x + t (y - c.y) in the print.
                    const double ca = f * std::cos(a), sa = f * std::sin(a), t = std::tan(look.slant * kPi / 180.0);
                    cv::Mat m = (cv::Mat_<double>(2, 3) << ca, sa + ca * t, to.x - ca * c.x - sa * c.y, -sa,
                                 ca - sa * t, to.y + sa * c.x - ca * c.y);
                    cv::Mat img;
                    cv::warpAffine(smooth[k], img, m, cv::Size(640, 480), cv::INTER_LINEAR, cv::BORDER_CONSTANT,
                                   cv::Scalar(255));
                    img.convertTo(img, -1, (220.0 - 30.0) / 255.0, 30.0);
                    if (look.blur > 0)
                        cv::GaussianBlur(img, img, cv::Size(), look.blur);
                    if (look.noise > 0) {
                        std::mt19937 rng(seed);
                        std::normal_distribution<double> n(0, look.noise);
                        for (int y = 0; y < img.rows; ++y)
                            for (int x = 0; x < img.cols; ++x)
                                img.at<std::uint8_t>(y, x) =
                                    cv::saturate_cast<std::uint8_t>(img.at<std::uint8_t>(y, x) + n(rng));
                    }
                    cv::Point2d truth[4];
                    const double tx[4] = {pr.x0, pr.x1, pr.x1, pr.x0}, ty[4] = {pr.y0, pr.y0, pr.y1, pr.y1};
                    for (int i = 0; i < 4; ++i)
                        truth[i] = {m.at<double>(0, 0) * tx[i] + m.at<double>(0, 1) * ty[i] + m.at<double>(0, 2),
                                    m.at<double>(1, 0) * tx[i] + m.at<double>(1, 1) * ty[i] + m.at<double>(1, 2)};
                    ++st.frames;
                    mv::Object image;
                    mv::gen_image1(&image, mv::Tuple("byte"), mv::Tuple(640LL), mv::Tuple(480LL), img.data);
                    mv::Tuple model;
                    mv::create_bar_code_model(mv::Tuple(), mv::Tuple(), &model);
                    mv::set_bar_code_param(model, mv::Tuple("stop_after_result_num"), mv::Tuple(1LL));
                    mv::Object regions;
                    mv::Tuple strings;
                    mv::find_bar_code(image, &regions, model, mv::Tuple(sym.type), &strings);
                    mv::clear_bar_code_model(model);
                    mv::Tuple row, col, phi, l1, l2;
                    const bool read = strings.Length() == 1 && strings.S(0) == sym.text &&
                                      mv::smallest_rectangle2(regions, &row, &col, &phi, &l1, &l2) == mv::H_MSG_TRUE &&
                                      row.Length() == 1;
                    if (!read) {
                        if (list)
                            std::printf("  %s %-18s module %.1f angle %3.0f: not read\n", sym.type, look.name, module,
                                        angle);
                        continue;
                    }
                    ++st.reads;
                    // The rectangle's corners: phi counter-clockwise from the column axis.
                    const double ux = std::cos(phi.D(0)), uy = -std::sin(phi.D(0)), vx = -uy, vy = ux;
                    double worst = 0;
                    for (const cv::Point2d& t : truth) {
                        double best = 1e9;
                        for (int i = 0; i < 4; ++i) {
                            const double su = (i == 0 || i == 3) ? -1 : 1, sv = i < 2 ? -1 : 1;
                            const double x = col.D(0) + su * l1.D(0) * ux + sv * l2.D(0) * vx;
                            const double y = row.D(0) + su * l1.D(0) * uy + sv * l2.D(0) * vy;
                            best = std::min(best, std::hypot(x - t.x, y - t.y));
                        }
                        st.corner.push_back(best);
                        all.corner.push_back(best);
                        worst = std::max(worst, best);
                    }
                    // The data bars' ends through the middle, across the rectangle from its centre.
                    double ends[2];
                    for (int e = 0; e < 2; ++e) {
                        const cv::Point2d mid = (truth[2 * e] + truth[2 * e + 1]) / 2;
                        ends[e] = (mid.x - col.D(0)) * vx + (mid.y - row.D(0)) * vy;
                    }
                    double out[2];
                    for (int e = 0; e < 2; ++e) {
                        const bool low = ends[e] < ends[1 - e];
                        out[e] = low ? ends[e] + l2.D(0) : l2.D(0) - ends[e];
                        for (Stats* t : {&st, &all}) {
                            t->edge.push_back(std::fabs(out[e]));
                            t->outward.push_back(out[e]);
                        }
                    }
                    if (list)
                        std::printf("  %s %-18s module %.1f angle %3.0f: corner max %.2f, ends outwards %.2f %.2f\n",
                                    sym.type, look.name, module, angle, worst, out[0], out[1]);
                }
            line(sym.type, look.name, st);
            all.frames += st.frames;
            all.reads += st.reads;
        }
    }
    line("all", "", all);
    return 0;
}
