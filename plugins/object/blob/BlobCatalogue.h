#pragma once
// The blob features as the UI shows them: display order, text keys, the
// fitted-shape groups with icon, title and abbreviation keys, the features
// that need a shape-fit tab or count as defects, and the display units.
// Constant data; texts are untranslated keys ("m_...").

#include "QJ_global.h"

#include <QString>
#include <QVector>

namespace BlobCatalogue {

constexpr int FEATURE_COUNT = 132; // ids 0..131

struct Group
{
    const char* icon;
    const char* titleKey;
    const char* abbreviationKey;
};

// Feature ids in the order feature lists show them (132 entries).
QJ_EXPORT const QVector<int>& displayOrder();
// "m_..." text key of a feature; nullptr outside 0..131.
QJ_EXPORT const char* textKey(int id);
// Group number 0..7 of a feature, -1 for ungrouped features and ids outside.
QJ_EXPORT int groupOf(int id);
// Group data; nullptr outside 0..7.
QJ_EXPORT const Group* group(int number);
QJ_EXPORT bool needsShapeFitTab(int id);
QJ_EXPORT bool isDefectFeature(int id);
// Angle features are kept in radians and shown in degrees.
QJ_EXPORT bool isAngleFeature(int id);
QJ_EXPORT float toDisplayUnit(int id, float value);
QJ_EXPORT float fromDisplayUnit(int id, float value);
// Job name of a property (0..131); 0 when no property has that name.
QJ_EXPORT int propertyIdFromName(const QString& name);

} // namespace BlobCatalogue
