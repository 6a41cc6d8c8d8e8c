#pragma once

// Basic operators: system settings, homogeneous point transforms, lens distortion,
// images, regions, domains, XLD contours and object handling.
//
// Conventions shared by every operator:
// - Return value: H_MSG_TRUE (2) on success, else one of the numbers in error.h.
//   Nothing throws. Outputs are written only on success unless said otherwise.
// - Inputs are `const Tuple&` (scalars convert implicitly); outputs are `Tuple*` or
//   `Object*`; a null output pointer is allowed where the output is optional.
// - Image coordinates: row grows downwards, column to the right, pixel centres at
//   integer positions.
// - Angles are radians. A positive angle turns counter-clockwise on the screen: the
//   direction of angle a points along (row -sin a, column +cos a).
// - Homogeneous 2-D matrices are tuples of 6 reals (affine, row-major 2x3:
//   [a00 a01 a02 a10 a11 a12]) or 9 reals (projective, 3x3). Applied to (row, column)
//   as (x, y): x' = a00 x + a01 y + a02, y' = a10 x + a11 y + a12.

#include "mvlib/error.h"
#include "mvlib/export.h"
#include "mvlib/object.h"
#include "mvlib/tuple.h"

namespace mv {

// --- system ---------------------------------------------------------------------------

// Error reporting mode. Accepts "give_error", "~give_error" and "default" (also several
// values at once). The library always reports by return code; the mode is only kept,
// so callers that switch exceptions off behave the same in both modes.
// An unknown value gives H_ERR_WPV.
MVLIB_EXPORT Herror set_check(const Tuple& check);
// Current mode: true when "give_error" is set (the default).
MVLIB_EXPORT bool check_give_error();

// --- 2-D homogeneous matrices and point transforms -------------------------------------

// homMat2D = identity [1 0 0 0 1 0].
MVLIB_EXPORT Herror hom_mat2d_identity(Tuple* homMat2D);

// (qx, qy) = affine transform of the points (px, py); px and py of equal length,
// or one of them of length 1. A 9-value matrix must have the last row 0 0 1.
MVLIB_EXPORT Herror affine_trans_point_2d(const Tuple& homMat2D, const Tuple& px, const Tuple& py,
                                          Tuple* qx, Tuple* qy);

// (qx, qy, qw) = homMat2D * (px, py, pw) for a 3x3 matrix (9 values); a 6-value
// matrix is taken with the last row 0 0 1. No division by qw is made.
MVLIB_EXPORT Herror projective_trans_point_2d(const Tuple& homMat2D, const Tuple& px, const Tuple& py,
                                              const Tuple& pw, Tuple* qx, Tuple* qy, Tuple* qw);

// --- lens distortion (division model) --------------------------------------------------
//
// Camera parameters: 8 reals [focus, kappa, sx, sy, cx, cy, width, height].
// focus 0 (no projection model needed for point changes); sx, sy pixel size;
// cx, cy the centre column and centre row in pixels; width, height the image size.
// With metric coordinates x = (column - cx) sx, y = (row - cy) sy and r^2 = x^2 + y^2,
// the undistorted point is u = d / (1 + kappa r_d^2), and distorting again with kappa'
// is d' = 2u / (1 + sqrt(1 - 4 kappa' r_u^2)).

// camParamOut = camParamIn with the distortion replaced by distortionCoeffs (one
// kappa). mode "fixed" (or "adaptive", "preserve_resolution", treated alike here):
// focus, pixel size, centre and image size stay.
MVLIB_EXPORT Herror change_radial_distortion_cam_par(const Tuple& mode, const Tuple& camParamIn,
                                                     const Tuple& distortionCoeffs, Tuple* camParamOut);

// Maps points of an image taken with camParamIn into the image with camParamOut.
// A point that kappa' cannot represent (1 - 4 kappa' r_u^2 < 0) gives H_ERR_DIV_ZERO.
MVLIB_EXPORT Herror change_radial_distortion_points(const Tuple& row, const Tuple& col,
                                                    const Tuple& camParamIn, const Tuple& camParamOut,
                                                    Tuple* rowChanged, Tuple* colChanged);

// --- images, regions and domains -------------------------------------------------------

// An image over the caller's pixel plane, without a copy. type must be "byte";
// the plane holds height rows of width bytes (row-major, no padding). The domain is
// the full image. The plane must outlive every object made from the image.
MVLIB_EXPORT Herror gen_image1(Object* image, const Tuple& type, const Tuple& width, const Tuple& height,
                               const void* pixelPointer);

// Width and height of the first image of the object.
MVLIB_EXPORT Herror get_image_size(const Object& image, Tuple* width, Tuple* height);

// A rotated rectangle region: centre (row, column), phi the orientation of the first
// axis, length1 the half length along phi, length2 the half length across it. The
// region holds every pixel whose centre lies inside (border included).
MVLIB_EXPORT Herror gen_rectangle2(Object* rectangle, const Tuple& row, const Tuple& column, const Tuple& phi,
                                   const Tuple& length1, const Tuple& length2);

// A region of single pixels (rows and columns of equal length; duplicates merged).
MVLIB_EXPORT Herror gen_region_points(Object* region, const Tuple& rows, const Tuple& columns);

// The image with its domain replaced by region ∩ image rectangle (reduce_domain
// intersects with the current domain as well). The pixels are shared, not copied.
MVLIB_EXPORT Herror reduce_domain(const Object& image, const Object& region, Object* imageReduced);
MVLIB_EXPORT Herror change_domain(const Object& image, const Object& newDomain, Object* imageNew);
// The domain of the image as a region.
MVLIB_EXPORT Herror get_domain(const Object& image, Object* domain);

// Region of the domain pixels with minGray <= value <= maxGray (one region per image).
MVLIB_EXPORT Herror threshold(const Object& image, Object* region, const Tuple& minGray, const Tuple& maxGray);

// Area and centre of gravity of each region (or of each image's domain). An empty
// region gives area 0 and centre 0, 0. Any output may be null.
MVLIB_EXPORT Herror area_center(const Object& regions, Tuple* area, Tuple* row, Tuple* column);

// --- XLD contours ------------------------------------------------------------------------

// A polygon contour through the points (row[i], col[i]); equal lengths, at least 1 point.
MVLIB_EXPORT Herror gen_contour_polygon_xld(Object* contour, const Tuple& row, const Tuple& col);

// The points of a single contour (the object must hold exactly one contour).
MVLIB_EXPORT Herror get_contour_xld(const Object& contour, Tuple* row, Tuple* col);

// Smallest enclosing rotated rectangle of each contour's points: centre, phi in
// (-pi/2, pi/2], length1 the half length along phi (length1 >= length2), length2
// the half length across. A single point gives lengths 0.
MVLIB_EXPORT Herror smallest_rectangle2_xld(const Object& contours, Tuple* row, Tuple* column, Tuple* phi,
                                            Tuple* length1, Tuple* length2);

// Geometric distance of every contour point to the ellipse with centre (row, column),
// orientation phi, radius1 along phi and radius2 across it. distanceMode "signed"
// (negative inside, positive outside) or "unsigned". clippingEndPoints (integer >= 0)
// leaves that many points at each end out of the result.
MVLIB_EXPORT Herror dist_ellipse_contour_points_xld(const Object& contour, const Tuple& distanceMode,
                                                    const Tuple& clippingEndPoints, const Tuple& row,
                                                    const Tuple& column, const Tuple& phi, const Tuple& radius1,
                                                    const Tuple& radius2, Tuple* distances);

// --- object handling ---------------------------------------------------------------------

// Number of elements of the object.
MVLIB_EXPORT Herror count_obj(const Object& objects, Tuple* number);
// Elements index .. index + numObj - 1 (index from 1; numObj -1: up to the end).
MVLIB_EXPORT Herror copy_obj(const Object& objects, Object* objectsSelected, const Tuple& index,
                             const Tuple& numObj);
// Releases the elements; the object is empty afterwards.
MVLIB_EXPORT Herror clear_obj(Object& objects);

} // namespace mv
