/*
 * Rotates and shifts points by a pose, and builds the difference, composition and inverse of poses
 * from those point moves plus sums or differences of angles. Angles are not wrapped, so repeated
 * composing can pass a full turn.
 */
#include "Transformation.h"

#include <cmath>

void CTransformation::SetIdentity()
{
    m_dRow = 0.0;
    m_dCol = 0.0;
    m_dAngle = 0.0;
    m_dCos = 1.0;
    m_dSin = 0.0;
}

void CTransformation::SetAngle(double angle)
{
    m_dAngle = angle;
    m_dCos = std::cos(angle);
    m_dSin = std::sin(angle);
}

int TransformPoint(double row, double column, const CTransformation* pose, double* outRow, double* outColumn)
{
    static const CTransformation identity;
    const CTransformation& p = pose ? *pose : identity;
    const double r = row * p.m_dCos - column * p.m_dSin + p.m_dRow;
    const double c = row * p.m_dSin + column * p.m_dCos + p.m_dCol;
    if (outRow)
        *outRow = r;
    if (outColumn)
        *outColumn = c;
    return 0;
}

int TransformPointInverse(double row, double column, const CTransformation* pose, double* outRow, double* outColumn)
{
    static const CTransformation identity;
    const CTransformation& p = pose ? *pose : identity;
    const double dr = row - p.m_dRow;
    const double dc = column - p.m_dCol;
    // The shift came last going forward, so it is taken off first; the sine's sign is swapped to
    // turn back by the same angle.
    const double r = dc * p.m_dSin + dr * p.m_dCos;
    const double c = dc * p.m_dCos - dr * p.m_dSin;
    if (outRow)
        *outRow = r;
    if (outColumn)
        *outColumn = c;
    return 0;
}

CTransformation PoseBetween(const CTransformation& from, const CTransformation& to)
{
    const CTransformation turn(0.0, 0.0, to.m_dAngle - from.m_dAngle);
    double r = 0.0, c = 0.0;
    // From (10, 0) at angle 0 to (5, 5) at a quarter turn: the turn takes (10, 0) to (0, 10),
    // leaving a shift of (5, -5).
    TransformPoint(from.m_dRow, from.m_dCol, &turn, &r, &c);
    return CTransformation(to.m_dRow - r, to.m_dCol - c, turn.m_dAngle);
}

CTransformation ComposePoses(const CTransformation& first, const CTransformation& then)
{
    double r = 0.0, c = 0.0;
    TransformPoint(first.m_dRow, first.m_dCol, &then, &r, &c);
    return CTransformation(r, c, first.m_dAngle + then.m_dAngle);
}

CTransformation InversePose(const CTransformation& pose)
{
    double r = 0.0, c = 0.0;
    // The inverse's shift is the point that the pose carries to the origin.
    TransformPointInverse(0.0, 0.0, &pose, &r, &c);
    return CTransformation(r, c, -pose.m_dAngle);
}
