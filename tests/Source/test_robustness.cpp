// Geometry from parameter blocks and maps is outside input: whatever the numbers,
// the algorithms answer with a return code and never read or write out of bounds
// (the sanitizer build checks the latter).
#include "AuxiliaryImaging.h"
#include "DynamicThreshold.h"
#include "Dtc_Brightness.h"
#include "Dtc_Caliper.h"
#include "Dtc_PixelCount.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace {

// The mix covers values that are not finite, finite ones too large for a 32-bit int (3e9 is above
// 2147483647), negative and zero sizes, and ordinary ones.
const double kNasty[] = {std::numeric_limits<double>::quiet_NaN(),
                         std::numeric_limits<double>::infinity(),
                         -std::numeric_limits<double>::infinity(),
                         1e12, -1e12, 3e9, 0.0, -5.0, 3.3, 10.5, 20.0, 0.49999};

// The fixed seed gives the same sequence in each run, so a failing iteration can be repeated. The
// shift drops the low bits, which repeat quickly in a generator of this kind.
struct Lcg
{
    unsigned s = 7;
    unsigned next() { return (s = s * 1103515245u + 12345u) >> 8; }
    double pick() { return kNasty[next() % (sizeof(kNasty) / sizeof(kNasty[0]))]; }
};

void fill(CRoi* r, Lcg& g)
{
    r->m_dCenterRow = g.pick();
    r->m_dCenterCol = g.pick();
    r->m_dHalfHeight = g.pick();
    r->m_dHalfWidth = g.pick();
    // About one region in three keeps an angle of exactly 0.0, so the axis-parallel case is
    // exercised as well as the rotated one.
    r->m_dAngle = g.next() % 3 ? g.pick() * 0.1 : 0.0;
}

} // namespace

TEST(Robustness, WildGeometryNeverBreaksTheScans)
{
    std::unique_ptr<CImage> img(new CImage(24, 32, COLOR_SINGLE));
    img->Fill(90);
    Lcg g;
    testing::internal::CaptureStdout();
    for (int i = 0; i < 400; ++i) {
        const int shape = i % 4;
        CRoi* roi = nullptr;
        switch (shape) {
        case 0: roi = new CRoi_Rectangle; break;
        case 1: roi = new CRoi_Circle; break;
        case 2: roi = new CRoi_Ellipse; break;
        default: {
            auto* m = new CRoi_RectangleMask;
            // The half sizes 0 to 8 fix the number of mask cells here. The later fill() overwrites
            // the half size fields, so geometry and cells usually disagree.
            m->CreateMask(g.next() % 9, g.next() % 9);
            roi = m;
        }
        }
        fill(roi, g);
        int *r = nullptr, *f = nullptr, *l = nullptr, n = 0;
        roi->GetScanLines(&r, &f, &l, &n);
        FreeScanLines(r, f, l);
        unsigned char t;
        double means[2];
        ComputeTwoClassThreshold(img.get(), roi, 1 + int(g.next() % 4), &t, means);
        int* profile = nullptr;
        int len = 0, lineLen = 0;
        // The profile belongs to the caller only after a return of 0.
        if (ExtractProjection(roi, img.get(), i % 2 == 0, &profile, &len, &lineLen) == 0)
            delete[] profile;

        CDtc_PixelCount p(24, 32);
        ASSERT_EQ(p.SetRoi(roi, 0), 0);
        CTransformation pose(g.pick(), g.pick(), g.pick());
        // Since 3 and 4 share no factor, each of the four shapes runs both with and without a
        // pose.
        const int rc = p.Execute(img.get(), i % 3 ? nullptr : &pose, 0);
        EXPECT_TRUE(rc == 0 || rc == -1);
        if (rc == 0 && p.m_bValid) {
            // A NaN result fails this check too, because comparisons with NaN are false.
            EXPECT_TRUE(p.m_dResult >= 0 && p.m_dResult <= 100);
        }

        CDtc_Caliper c(24, 32);
        c.m_eProbeType = int(g.next() % 4);
        // Ray counts run from 0 to 4, so a caliper without rays is included.
        c.m_nNumRay[0] = int(g.next() % 5);
        c.m_nNumRay[1] = int(g.next() % 5);
        c.m_dSigma[0] = g.pick();
        c.m_dThreshold[1] = g.pick();
        auto* a = new CRoi_Rectangle;
        auto* b = new CRoi_Rectangle;
        fill(a, g);
        fill(b, g);
        c.SetRoi(a, 0);
        c.SetRoi(b, 1);
        const int crc = c.Execute(img.get(), nullptr, 0);
        EXPECT_TRUE(crc == 0 || crc == 1);
    }
    testing::internal::GetCapturedStdout();
}
