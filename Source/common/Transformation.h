#pragma once
// 2-D pose: row, column, angle (radians) and the cached cosine and sine of the
// angle. Five doubles in this order, copied whole; shared with the framework.

class CTransformation
{
public:
    CTransformation() = default; // the identity
    CTransformation(double row, double column, double angle) : m_dRow(row), m_dCol(column) { SetAngle(angle); }

    void SetIdentity();
    // Stores the angle and refreshes the cached cosine and sine.
    void SetAngle(double angle);

    double m_dRow = 0.0;
    double m_dCol = 0.0;
    double m_dAngle = 0.0;
    double m_dCos = 1.0;
    double m_dSin = 0.0;
};

// Moves a point by the pose: rotate about the origin, then shift. Returns 0.
int TransformPoint(double row, double column, const CTransformation* pose, double* outRow, double* outColumn);
// Undoes TransformPoint. Returns 0.
int TransformPointInverse(double row, double column, const CTransformation* pose, double* outRow, double* outColumn);

// The pose that carries `from` onto `to`: turns by the angle between them
// about the origin, then shifts so that from's position lands on to's.
CTransformation PoseBetween(const CTransformation& from, const CTransformation& to);
// `first`, then `then`.
CTransformation ComposePoses(const CTransformation& first, const CTransformation& then);
CTransformation InversePose(const CTransformation& pose);
