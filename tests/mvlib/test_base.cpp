#include <cmath>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include <mvlib/mvlib.h>

using namespace mv;

TEST(MvlibSystem, SetCheckAcceptsModesAndRefusesOthers)
{
    EXPECT_EQ(set_check("~give_error"), H_MSG_TRUE);
    EXPECT_FALSE(check_give_error());
    EXPECT_EQ(set_check("give_error"), H_MSG_TRUE);
    EXPECT_TRUE(check_give_error());
    EXPECT_EQ(set_check("bogus"), H_ERR_WPV);
    EXPECT_EQ(set_check(5), H_ERR_WPT);
    EXPECT_EQ(set_check(Tuple()), H_ERR_WPC);
    EXPECT_TRUE(check_give_error()); // a refused call changes nothing
    EXPECT_STREQ(error_text(H_ERR_TIMEOUT), "time-out");
}

TEST(MvlibTuple, MixedValuesAndBoundsCheckedAccess)
{
    Tuple t{1, 2.5, "auto"};
    EXPECT_EQ(Tuple(std::size_t(7)).I(), 7); // sizes convert without ambiguity
    ASSERT_EQ(t.Length(), 3u);
    EXPECT_EQ(t.type(0), TupleValue::Int);
    EXPECT_EQ(t.I(1), 2);
    EXPECT_DOUBLE_EQ(t.D(0), 1.0);
    EXPECT_EQ(t.S(2), "auto");
    EXPECT_FALSE(t.allNumbers());
    EXPECT_EQ(t.I(7), 0);
    EXPECT_EQ(t.S(9), "");
}

TEST(MvlibTuple, CopiesOwnTheirStrings)
{
    Tuple a{"left", 3, "right"};
    Tuple b = a; // a copy owns its strings
    b[0] = TupleValue("changed");
    b[1] = b[2];
    b[2] = TupleValue(4.5); // a string replaced by a number
    EXPECT_EQ(a.S(0), "left");
    EXPECT_EQ(a.S(2), "right");
    EXPECT_EQ(b.S(0), "changed");
    EXPECT_EQ(b.S(1), "right");
    EXPECT_EQ(b.S(2), "");
    EXPECT_DOUBLE_EQ(b.D(2), 4.5);
    const TupleValue& self = a[0];
    a[0] = self;
    EXPECT_EQ(a.S(0), "left");
    TupleValue moved(std::move(a[2]));
    EXPECT_EQ(moved.S(), "right");
    a[2] = std::move(moved);
    EXPECT_EQ(a.S(2), "right");
    for (int i = 0; i < 100; ++i)
        a.append(i % 2 ? TupleValue("grow") : TupleValue(i)); // moves on every reallocation
    EXPECT_EQ(a.S(0), "left");
    EXPECT_EQ(a.S(102), "grow");
    EXPECT_EQ(a.I(101), 98);
}

TEST(MvlibHomMat, IdentityAndAffineTransforms)
{
    Tuple id;
    ASSERT_EQ(hom_mat2d_identity(&id), H_MSG_TRUE);
    ASSERT_EQ(id.Length(), 6u);
    Tuple qx, qy;
    ASSERT_EQ(affine_trans_point_2d(id, Tuple{3.5, -2.0}, Tuple{7.0, 1.0}, &qx, &qy), H_MSG_TRUE);
    EXPECT_DOUBLE_EQ(qx.D(0), 3.5);
    EXPECT_DOUBLE_EQ(qy.D(1), 1.0);

    // rotation by 90 degrees plus translation; one y broadcast over two x
    const Tuple rot{0.0, -1.0, 10.0, 1.0, 0.0, 20.0};
    ASSERT_EQ(affine_trans_point_2d(rot, Tuple{1.0, 2.0}, 3.0, &qx, &qy), H_MSG_TRUE);
    EXPECT_DOUBLE_EQ(qx.D(0), 7.0);
    EXPECT_DOUBLE_EQ(qy.D(0), 21.0);
    EXPECT_DOUBLE_EQ(qy.D(1), 22.0);

    EXPECT_EQ(affine_trans_point_2d(Tuple{1.0, 0.0}, 1.0, 1.0, &qx, &qy), H_ERR_WPC);
    EXPECT_EQ(affine_trans_point_2d(id, Tuple{1.0, 2.0}, Tuple{1.0, 2.0, 3.0}, &qx, &qy), H_ERR_WPC);
    EXPECT_EQ(affine_trans_point_2d(id, "x", 1.0, &qx, &qy), H_ERR_WPT);
    // a projective matrix is not affine
    EXPECT_EQ(affine_trans_point_2d(Tuple{1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.5, 0.0, 1.0}, 1.0, 1.0, &qx, &qy),
              H_ERR_WPV);
}

TEST(MvlibHomMat, ProjectiveTransformKeepsW)
{
    const Tuple h{2.0, 0.0, 1.0, 0.0, 3.0, 2.0, 0.0, 1.0, 1.0};
    Tuple qx, qy, qw;
    ASSERT_EQ(projective_trans_point_2d(h, 4.0, 5.0, 1.0, &qx, &qy, &qw), H_MSG_TRUE);
    EXPECT_DOUBLE_EQ(qx.D(), 9.0);
    EXPECT_DOUBLE_EQ(qy.D(), 17.0);
    EXPECT_DOUBLE_EQ(qw.D(), 6.0);
    // third row maps the point to w = 0: reported, the caller decides
    ASSERT_EQ(projective_trans_point_2d(Tuple{1.0, 0, 0, 0, 1.0, 0, 0, 1.0, -5.0}, 1.0, 5.0, 1.0, &qx, &qy, &qw),
              H_MSG_TRUE);
    EXPECT_DOUBLE_EQ(qw.D(), 0.0);
}

TEST(MvlibDistortion, DivisionModelUndistortsKnownPoint)
{
    // 201 x 101 image: centre column 100, centre row 50
    const double kappa = 1e-5;
    const Tuple cam{0.0, kappa, 1.0, 1.0, 100.0, 50.0, 201.0, 101.0};
    Tuple camUndist;
    ASSERT_EQ(change_radial_distortion_cam_par("fixed", cam, 0.0, &camUndist), H_MSG_TRUE);
    ASSERT_EQ(camUndist.Length(), 8u);
    EXPECT_DOUBLE_EQ(camUndist.D(1), 0.0);
    EXPECT_DOUBLE_EQ(camUndist.D(4), 100.0);

    // distorted point 100 px right of the centre: u = d / (1 + kappa d^2) = 100 / 1.1
    Tuple r, c;
    ASSERT_EQ(change_radial_distortion_points(50.0, 200.0, cam, camUndist, &r, &c), H_MSG_TRUE);
    EXPECT_NEAR(r.D(), 50.0, 1e-9);
    EXPECT_NEAR(c.D(), 100.0 + 100.0 / 1.1, 1e-9);

    // a diagonal point, and the way back restores it
    ASSERT_EQ(change_radial_distortion_points(10.0, 40.0, cam, camUndist, &r, &c), H_MSG_TRUE);
    const double d2 = 60.0 * 60.0 + 40.0 * 40.0;
    EXPECT_NEAR(r.D(), 50.0 - 40.0 / (1 + kappa * d2), 1e-9);
    EXPECT_NEAR(c.D(), 100.0 - 60.0 / (1 + kappa * d2), 1e-9);
    Tuple r2, c2;
    ASSERT_EQ(change_radial_distortion_points(r, c, camUndist, cam, &r2, &c2), H_MSG_TRUE);
    EXPECT_NEAR(r2.D(), 10.0, 1e-9);
    EXPECT_NEAR(c2.D(), 40.0, 1e-9);

    // kappa 0 changes nothing
    const Tuple flat{0.0, 0.0, 1.0, 1.0, 100.0, 50.0, 201.0, 101.0};
    ASSERT_EQ(change_radial_distortion_points(Tuple{3.0, 7.0}, Tuple{4.0, 9.0}, flat, camUndist, &r, &c), H_MSG_TRUE);
    EXPECT_DOUBLE_EQ(r.D(1), 7.0);
    EXPECT_DOUBLE_EQ(c.D(0), 4.0);

    EXPECT_EQ(change_radial_distortion_cam_par("bogus", cam, 0.0, &camUndist), H_ERR_WPV);
    EXPECT_EQ(change_radial_distortion_points(1.0, 1.0, Tuple{0.0, 1.0}, cam, &r, &c), H_ERR_WPC);
}

TEST(MvlibImage, ImageSharesCallersPlane)
{
    std::vector<std::uint8_t> plane(6 * 4, 0);
    Object img;
    ASSERT_EQ(gen_image1(&img, "byte", 6, 4, plane.data()), H_MSG_TRUE);
    Tuple w, h;
    ASSERT_EQ(get_image_size(img, &w, &h), H_MSG_TRUE);
    EXPECT_EQ(w.I(), 6);
    EXPECT_EQ(h.I(), 4);
    // written after the image was made: no copy was taken
    plane[1 * 6 + 2] = 3;
    plane[2 * 6 + 4] = 3;
    Object reg;
    ASSERT_EQ(threshold(img, &reg, 3.0, 3.0), H_MSG_TRUE);
    Tuple a, r, c;
    ASSERT_EQ(area_center(reg, &a, &r, &c), H_MSG_TRUE);
    EXPECT_EQ(a.I(), 2);
    EXPECT_DOUBLE_EQ(r.D(), 1.5);
    EXPECT_DOUBLE_EQ(c.D(), 3.0);
    // the full domain's centre
    ASSERT_EQ(area_center(img, &a, &r, &c), H_MSG_TRUE);
    EXPECT_EQ(a.I(), 24);
    EXPECT_DOUBLE_EQ(r.D(), 1.5);
    EXPECT_DOUBLE_EQ(c.D(), 2.5);

    EXPECT_EQ(gen_image1(&img, "real", 6, 4, plane.data()), H_ERR_IMAGE_TYPE);
    EXPECT_EQ(gen_image1(&img, "byte", 0, 4, plane.data()), H_ERR_IMAGE_SIZE);
    EXPECT_EQ(gen_image1(&img, "byte", 6, 4, nullptr), H_ERR_IMAGE_SIZE);
    EXPECT_EQ(gen_image1(nullptr, "byte", 6, 4, plane.data()), H_ERR_NULL_OUT);
    EXPECT_EQ(threshold(Object(), &reg, 0.0, 1.0), H_ERR_EMPTY_OBJ);
}

TEST(MvlibRegion, RotatedRectanglesAndDomains)
{
    struct Case {
        double phi, l1, l2;
        long long area;
    } cases[] = {
        {0.0, 5, 2, 11 * 5},
        {M_PI / 2, 5, 2, 11 * 5},
        {M_PI / 4, 10, 10, 0}, // checked by approximate area
    };
    for (const Case& k : cases) {
        Object rect;
        ASSERT_EQ(gen_rectangle2(&rect, 20.0, 30.0, k.phi, k.l1, k.l2), H_MSG_TRUE);
        Tuple a, r, c;
        ASSERT_EQ(area_center(rect, &a, &r, &c), H_MSG_TRUE);
        if (k.area)
            EXPECT_EQ(a.I(), k.area) << k.phi;
        else
            EXPECT_NEAR(static_cast<double>(a.I()), 4 * k.l1 * k.l2, 4 * k.l1 * k.l2 * 0.1);
        EXPECT_NEAR(r.D(), 20.0, 1e-9);
        EXPECT_NEAR(c.D(), 30.0, 1e-9);
    }
    EXPECT_EQ(gen_rectangle2(nullptr, 1.0, 1.0, 0.0, 1.0, 1.0), H_ERR_NULL_OUT);
    Object rect;
    EXPECT_EQ(gen_rectangle2(&rect, 1.0, 1.0, 0.0, -1.0, 1.0), H_ERR_WPV);

    // a rectangle partly outside the image: the domain is clipped to the image
    std::vector<std::uint8_t> plane(10 * 10, 7);
    Object img, reduced;
    ASSERT_EQ(gen_image1(&img, "byte", 10, 10, plane.data()), H_MSG_TRUE);
    ASSERT_EQ(gen_rectangle2(&rect, 0.0, 0.0, 0.0, 2.0, 2.0), H_MSG_TRUE);
    ASSERT_EQ(reduce_domain(img, rect, &reduced), H_MSG_TRUE);
    Tuple a;
    ASSERT_EQ(area_center(reduced, &a, nullptr, nullptr), H_MSG_TRUE);
    EXPECT_EQ(a.I(), 9);
    Object reg;
    ASSERT_EQ(threshold(reduced, &reg, 7.0, 7.0), H_MSG_TRUE);
    ASSERT_EQ(area_center(reg, &a, nullptr, nullptr), H_MSG_TRUE);
    EXPECT_EQ(a.I(), 9);
    // change_domain replaces, reduce_domain intersects with the current domain
    Object rect2, changed, twice;
    ASSERT_EQ(gen_rectangle2(&rect2, 5.0, 5.0, 0.0, 1.0, 1.0), H_MSG_TRUE);
    ASSERT_EQ(change_domain(reduced, rect2, &changed), H_MSG_TRUE);
    ASSERT_EQ(area_center(changed, &a, nullptr, nullptr), H_MSG_TRUE);
    EXPECT_EQ(a.I(), 9);
    ASSERT_EQ(reduce_domain(reduced, rect2, &twice), H_MSG_TRUE);
    ASSERT_EQ(area_center(twice, &a, nullptr, nullptr), H_MSG_TRUE);
    EXPECT_EQ(a.I(), 0);
}

TEST(MvlibContour, PolygonRoundTripAndErrors)
{
    Object xld;
    ASSERT_EQ(gen_contour_polygon_xld(&xld, Tuple{1.0, 2.0, 3.0}, Tuple{4.0, 5.5, 6.0}), H_MSG_TRUE);
    Tuple r, c;
    ASSERT_EQ(get_contour_xld(xld, &r, &c), H_MSG_TRUE);
    ASSERT_EQ(r.Length(), 3u);
    EXPECT_DOUBLE_EQ(c.D(1), 5.5);
    EXPECT_EQ(gen_contour_polygon_xld(&xld, Tuple{1.0}, Tuple{1.0, 2.0}), H_ERR_WPC);
    EXPECT_EQ(gen_contour_polygon_xld(&xld, Tuple(), Tuple()), H_ERR_WPC);
    Object img;
    std::vector<std::uint8_t> plane(4, 0);
    ASSERT_EQ(gen_image1(&img, "byte", 2, 2, plane.data()), H_MSG_TRUE);
    EXPECT_EQ(get_contour_xld(img, &r, &c), H_ERR_WRONG_OBJ);
    EXPECT_EQ(smallest_rectangle2_xld(img, &r, &c, nullptr, nullptr, nullptr), H_ERR_WRONG_OBJ);
}

TEST(MvlibContour, SmallestRectangleOfRotatedRectangle)
{
    // corners and edge points of rectangles with known pose; phi counter-clockwise on screen
    const double phis[] = {0.0, 0.3, -0.7, 1.2, M_PI / 2};
    for (double phi : phis) {
        const double R = 40, C = 60, L1 = 20, L2 = 8;
        std::vector<double> rows, cols;
        for (int k = 0; k < 40; ++k) {
            // walk the border in the rectangle's frame (u along phi, v across)
            const double t = k / 10.0;
            double u, v;
            if (t < 1) { u = -L1 + 2 * L1 * t; v = -L2; }
            else if (t < 2) { u = L1; v = -L2 + 2 * L2 * (t - 1); }
            else if (t < 3) { u = L1 - 2 * L1 * (t - 2); v = L2; }
            else { u = -L1; v = L2 - 2 * L2 * (t - 3); }
            rows.push_back(R - u * std::sin(phi) + v * std::cos(phi));
            cols.push_back(C + u * std::cos(phi) + v * std::sin(phi));
        }
        Object xld;
        ASSERT_EQ(gen_contour_polygon_xld(&xld, Tuple(rows), Tuple(cols)), H_MSG_TRUE);
        Tuple r, c, p, l1, l2;
        ASSERT_EQ(smallest_rectangle2_xld(xld, &r, &c, &p, &l1, &l2), H_MSG_TRUE);
        EXPECT_NEAR(r.D(), R, 1e-6);
        EXPECT_NEAR(c.D(), C, 1e-6);
        EXPECT_NEAR(l1.D(), L1, 1e-6);
        EXPECT_NEAR(l2.D(), L2, 1e-6);
        double expect = phi > M_PI / 2 - 1e-9 ? M_PI / 2 : phi;
        EXPECT_NEAR(p.D(), expect, 1e-6) << phi;
    }
    // a single point
    Object one;
    ASSERT_EQ(gen_contour_polygon_xld(&one, 5.0, 6.0), H_MSG_TRUE);
    Tuple r, c, p, l1, l2;
    ASSERT_EQ(smallest_rectangle2_xld(one, &r, &c, &p, &l1, &l2), H_MSG_TRUE);
    EXPECT_DOUBLE_EQ(r.D(), 5.0);
    EXPECT_DOUBLE_EQ(l1.D(), 0.0);
}

TEST(MvlibContour, SmallestRectangleOfManyHullPoints)
{
    // Point sets whose hull has many vertices, checked against every pair of
    // points taken as a side direction: the result must hold every point and
    // have the least area found that way.
    std::uint32_t seed = 12345;
    auto next = [&seed] { seed = seed * 1664525u + 1013904223u; return (seed >> 8) / 16777216.0; };
    struct Set {
        const char* name;
        std::vector<double> rows, cols;
    };
    std::vector<Set> sets(4);
    sets[0].name = "rotated ellipse";
    sets[1].name = "jittered circle in contour order";
    sets[2].name = "the same circle scrambled";
    sets[3].name = "cloud";
    for (int i = 0; i < 96; ++i) {
        const double t = 2 * M_PI * i / 96, u = 30 * std::cos(t), v = 12 * std::sin(t);
        sets[0].rows.push_back(50 - u * std::sin(0.4) + v * std::cos(0.4));
        sets[0].cols.push_back(70 + u * std::cos(0.4) + v * std::sin(0.4));
    }
    for (int i = 0; i < 120; ++i) {
        const double t = 2 * M_PI * i / 120, r = 40 + next();
        sets[1].rows.push_back(100 + r * std::sin(t));
        sets[1].cols.push_back(200 + r * std::cos(t));
    }
    for (int i = 0; i < 120; ++i) {
        sets[2].rows.push_back(sets[1].rows[(i * 7) % 120]);
        sets[2].cols.push_back(sets[1].cols[(i * 7) % 120]);
    }
    for (int i = 0; i < 120; ++i) {
        sets[3].rows.push_back(60 * next());
        sets[3].cols.push_back(100 * next());
    }
    for (const Set& s : sets) {
        const std::size_t n = s.rows.size();
        double best = 1e300;
        for (std::size_t i = 0; i < n; ++i)
            for (std::size_t j = 0; j < n; ++j) {
                const double dr = s.rows[j] - s.rows[i], dc = s.cols[j] - s.cols[i], l = std::hypot(dr, dc);
                if (l == 0)
                    continue;
                double umin = 1e300, umax = -1e300, vmin = 1e300, vmax = -1e300;
                for (std::size_t k = 0; k < n; ++k) {
                    const double u = (s.cols[k] * dc + s.rows[k] * dr) / l, v = (s.rows[k] * dc - s.cols[k] * dr) / l;
                    umin = std::min(umin, u); umax = std::max(umax, u);
                    vmin = std::min(vmin, v); vmax = std::max(vmax, v);
                }
                best = std::min(best, (umax - umin) * (vmax - vmin));
            }
        Object xld;
        ASSERT_EQ(gen_contour_polygon_xld(&xld, Tuple(s.rows), Tuple(s.cols)), H_MSG_TRUE);
        Tuple r, c, p, l1, l2;
        ASSERT_EQ(smallest_rectangle2_xld(xld, &r, &c, &p, &l1, &l2), H_MSG_TRUE);
        EXPECT_NEAR(4 * l1.D() * l2.D(), best, 1e-9 * best) << s.name;
        const double cp = std::cos(p.D()), sp = std::sin(p.D());
        for (std::size_t k = 0; k < n; ++k) {
            const double dr = s.rows[k] - r.D(), dc = s.cols[k] - c.D();
            EXPECT_LE(std::abs(dc * cp - dr * sp), l1.D() + 1e-9) << s.name << " point " << k;
            EXPECT_LE(std::abs(dr * cp + dc * sp), l2.D() + 1e-9) << s.name << " point " << k;
        }
    }
}

TEST(MvlibContour, SignedDistancesToEllipse)
{
    struct Case {
        double phi, dr, dc, expect;
    } cases[] = {
        // radius1 10 along phi, radius2 5 across
        {0.0, 0.0, 12.0, 2.0},        // on the first axis, outside
        {0.0, 0.0, 0.0, -5.0},        // centre: nearest along the short axis
        {0.0, -7.0, 0.0, 2.0},        // on the second axis
        {0.0, 0.0, -9.0, -1.0},       // inside on the first axis
        {M_PI / 2, -12.0, 0.0, 2.0},  // rotated: the first axis points up
        {M_PI / 2, 0.0, 6.0, 1.0},
    };
    for (const Case& k : cases) {
        Object xld;
        ASSERT_EQ(gen_contour_polygon_xld(&xld, 50.0 + k.dr, 40.0 + k.dc), H_MSG_TRUE);
        Tuple d;
        ASSERT_EQ(dist_ellipse_contour_points_xld(xld, "signed", 0, 50.0, 40.0, k.phi, 10.0, 5.0, &d), H_MSG_TRUE);
        ASSERT_EQ(d.Length(), 1u);
        EXPECT_NEAR(d.D(), k.expect, 1e-6) << k.phi << " " << k.dr << " " << k.dc;
        ASSERT_EQ(dist_ellipse_contour_points_xld(xld, "unsigned", 0, 50.0, 40.0, k.phi, 10.0, 5.0, &d), H_MSG_TRUE);
        EXPECT_NEAR(d.D(), std::abs(k.expect), 1e-6);
    }
    // off-axis point against a circle, clipping of end points, bad mode
    Object xld;
    ASSERT_EQ(gen_contour_polygon_xld(&xld, Tuple{0.0, 3.0, 6.0, 100.0}, Tuple{0.0, 4.0, 8.0, 100.0}), H_MSG_TRUE);
    Tuple d;
    ASSERT_EQ(dist_ellipse_contour_points_xld(xld, "signed", 1, 0.0, 0.0, 0.3, 5.0, 5.0, &d), H_MSG_TRUE);
    ASSERT_EQ(d.Length(), 2u);
    EXPECT_NEAR(d.D(0), 0.0, 1e-9);
    EXPECT_NEAR(d.D(1), 5.0, 1e-9);
    EXPECT_EQ(dist_ellipse_contour_points_xld(xld, "bogus", 0, 0.0, 0.0, 0.0, 5.0, 5.0, &d), H_ERR_WPV);
    // a general point against an ellipse: compare with a dense sampling of the ellipse
    const double a = 30, b = 12, phi = 0.4, pr = 17, pc = 25;
    double best = 1e9;
    for (int i = 0; i < 200000; ++i) {
        const double t = 2 * M_PI * i / 200000;
        const double u = a * std::cos(t), v = b * std::sin(t);
        const double er = -u * std::sin(phi) + v * std::cos(phi), ec = u * std::cos(phi) + v * std::sin(phi);
        best = std::min(best, std::hypot(pr - er, pc - ec));
    }
    ASSERT_EQ(gen_contour_polygon_xld(&xld, pr, pc), H_MSG_TRUE);
    ASSERT_EQ(dist_ellipse_contour_points_xld(xld, "unsigned", 0, 0.0, 0.0, phi, a, b, &d), H_MSG_TRUE);
    EXPECT_NEAR(d.D(), best, 1e-3);

    // Points of a long contour are measured several at a time: mixed kinds
    // (on an axis, at the centre, on the ellipse, inside, outside, far) give
    // each exactly its distance as a contour of its own, for both axis orders.
    Tuple rows, cols;
    for (int i = 0; i < 23; ++i) {
        const double t = 0.37 * i;
        const double scale = (i % 5 == 0) ? 0.0 : (i % 3 == 0 ? 1.0 : 0.3 + 0.21 * i);
        rows.append(i % 7 == 0 ? 0.0 : scale * 12 * std::sin(t));
        cols.append(i % 4 == 0 ? 0.0 : scale * 30 * std::cos(t));
    }
    for (const double r1 : {30.0, 12.0}) {
        Object many;
        ASSERT_EQ(gen_contour_polygon_xld(&many, rows, cols), H_MSG_TRUE);
        ASSERT_EQ(dist_ellipse_contour_points_xld(many, "signed", 0, 0.0, 0.0, 0.0, r1, 42.0 - r1, &d), H_MSG_TRUE);
        ASSERT_EQ(d.Length(), rows.Length());
        for (std::size_t i = 0; i < rows.Length(); ++i) {
            Object one;
            Tuple alone;
            ASSERT_EQ(gen_contour_polygon_xld(&one, rows.D(i), cols.D(i)), H_MSG_TRUE);
            ASSERT_EQ(dist_ellipse_contour_points_xld(one, "signed", 0, 0.0, 0.0, 0.0, r1, 42.0 - r1, &alone),
                      H_MSG_TRUE);
            EXPECT_EQ(d.D(i), alone.D()) << "point " << i << " radius1 " << r1;
        }
    }
}

TEST(MvlibObject, CountCopyClear)
{
    Object a, b;
    ASSERT_EQ(gen_contour_polygon_xld(&a, Tuple{1.0, 2.0}, Tuple{1.0, 2.0}), H_MSG_TRUE);
    ASSERT_EQ(gen_contour_polygon_xld(&b, 5.0, 5.0), H_MSG_TRUE);
    a.elements().push_back(b.elements().front()); // two contours in one object
    Tuple n;
    ASSERT_EQ(count_obj(a, &n), H_MSG_TRUE);
    EXPECT_EQ(n.I(), 2);
    Object sel;
    ASSERT_EQ(copy_obj(a, &sel, 2, 1), H_MSG_TRUE);
    Tuple r, c;
    ASSERT_EQ(get_contour_xld(sel, &r, &c), H_MSG_TRUE);
    EXPECT_DOUBLE_EQ(r.D(), 5.0);
    EXPECT_EQ(get_contour_xld(a, &r, &c), H_ERR_WPC); // needs exactly one
    ASSERT_EQ(copy_obj(a, &sel, 1, -1), H_MSG_TRUE);
    EXPECT_EQ(sel.count(), 2u);
    EXPECT_EQ(copy_obj(a, &sel, 0, 1), H_ERR_OBJ_INDEX);
    EXPECT_EQ(copy_obj(a, &sel, 2, 2), H_ERR_OBJ_INDEX);
    EXPECT_EQ(clear_obj(a), H_MSG_TRUE);
    ASSERT_EQ(count_obj(a, &n), H_MSG_TRUE);
    EXPECT_EQ(n.I(), 0);
    EXPECT_EQ(sel.count(), 2u); // a copy keeps its elements
}
