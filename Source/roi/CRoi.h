#pragma once
// The region-of-interest base, its type and purpose codes and the scan-line
// table helpers; the shapes are CRoi_Rectangle, CRoi_RectangleMask,
// CRoi_Circle and CRoi_Ellipse (all of them: Roi.h).
//
// Regions of interest. The framework and the plug-ins are built separately
// against these declarations and exchange regions, so the member order and the
// order of the virtual operations are fixed.
//
// Geometry: rows grow downwards. A point at region-local offset (u along the
// row axis, v along the column axis) lies at
//   row    = centre row    + u*cos(angle) - v*sin(angle)
//   column = centre column + u*sin(angle) + v*cos(angle).
// Half sizes: a half width w covers 2w + 1 pixel columns.
//
// Every algorithm visits the pixels of a region through GetScanLines; the
// three arrays it returns are allocated with new[] and the caller frees them
// with delete[] (or FreeScanLines).

#include <cstdint>
#include <cstdio>

class CTransformation;

enum TRoi_Type
{
    ROI_UNSPECIFIED = 0,
    ROI_CIRCLE = 1,
    ROI_RECTANGLE = 2,
    ROI_ELLIPSE = 3,
    ROI_RECTANGLE_MASK = 4
};

enum TRoi_Purpose
{
    ROI_PURPOSE_UNSPECIFIED = 0,
    ROI_PURPOSE_SEARCH = 1,
    ROI_PURPOSE_TEACH = 2,
    ROI_PURPOSE_POSCONTROL = 3,
    ROI_PURPOSE_RESULT = 4
};

// "Unspecified", "Circle", "Rectangle", "Ellipse", "RectangleMask"; "Unknown" outside.
const char* RoiTypeName(int type);
// "Unspecified", "Search", "Teach", "PosControl", "Result"; "Unknown" outside.
const char* RoiPurposeName(int purpose);

// Mask cell value that marks a cell inside a masked region.
constexpr unsigned char ROI_MASK_INSIDE = 3;

// Frees the three arrays of a scan-line table.
void FreeScanLines(int* rows, int* firstColumns, int* lastColumns);

class CRoi
{
public:
    virtual ~CRoi() = default;
    virtual int GetType() const = 0;
    virtual double GetCenterRow() const = 0;
    virtual double GetCenterCol() const = 0;
    virtual double GetHalfHeight() const = 0;
    virtual double GetHalfWidth() const = 0;
    virtual double GetAngle() const = 0;
    virtual double GetRotation() const = 0;
    // Copies the geometry (never the purpose) of a region of the same shape.
    virtual int Assign(const CRoi* other, bool copyMask) = 0;
    virtual int Transform(const CTransformation* pose) = 0;
    virtual int TransformInverse(const CTransformation* pose) = 0;
    // 1 when the bounding box lies strictly inside (-0.5 .. size - 0.5).
    virtual int IsInsideImage(int rows, int columns) const = 0;
    virtual int Contains(double row, double column, bool* inside) const = 0;
    virtual int GetBoundingBox(double* rowMin, double* rowMax, double* colMin, double* colMax) const = 0;
    virtual int GetScanLines(int** rows, int** firstColumns, int** lastColumns, int* count) const = 0;
    virtual int Reserved(void* a, void* b, void* c, void* d, void* e) = 0;
    virtual int Print(FILE* stream) const = 0;

    // Reference forms for callers that hold a pose by value.
    int Transform(const CTransformation& pose) { return Transform(&pose); }
    int TransformInverse(const CTransformation& pose) { return TransformInverse(&pose); }

    // Copies the purpose and the five geometry members.
    CRoi& operator=(const CRoi& other) = default;

    int32_t m_nPurpose = 0;
    double m_dCenterRow = 0.0;
    double m_dCenterCol = 0.0;
    double m_dHalfWidth = 0.0;  // circle: the radius
    double m_dHalfHeight = 0.0; // circle: the circle's angle
    double m_dAngle = 0.0;      // not used by the circle

protected:
    CRoi() = default;
    CRoi(const CRoi&) = default;
};

// The overrides every shape declares, in the base's virtual order.
#define ZENTO_ROI_COMMON_OVERRIDES                                                              \
    using CRoi::Transform;                                                                      \
    using CRoi::TransformInverse;                                                               \
    int GetType() const override;                                                               \
    double GetCenterRow() const override { return m_dCenterRow; }                               \
    double GetCenterCol() const override { return m_dCenterCol; }                               \
    double GetHalfHeight() const override;                                                      \
    double GetHalfWidth() const override;                                                       \
    double GetAngle() const override;                                                           \
    double GetRotation() const override { return GetAngle(); }                                  \
    int Assign(const CRoi* other, bool copyMask) override;                                      \
    int Transform(const CTransformation* pose) override;                                        \
    int TransformInverse(const CTransformation* pose) override;                                 \
    int IsInsideImage(int rows, int columns) const override;                                    \
    int Contains(double row, double column, bool* inside) const override;                       \
    int GetBoundingBox(double* rowMin, double* rowMax, double* colMin, double* colMax) const override; \
    int GetScanLines(int** rows, int** firstColumns, int** lastColumns, int* count) const override; \
    int Reserved(void* a, void* b, void* c, void* d, void* e) override;                        \
    int Print(FILE* stream) const override;
