#pragma once
// Job instance of the colour list detector ("Navigatable.Detector.ColorList").
//
// Parameter block (from p): active flag, colour model, channel mask, region
// data, colour count N (int), N rows of 4 floats, N names (int length L, then
// L Latin-1 bytes), distance switch (byte), distance limit (float), teach
// pose column, row, angle (floats), name. The pass range is in the map only.

#include "CColorDetectorInfo.h"

#include <QColor>

class CDtc_ColorList;
namespace PluginKit {
template <class S>
class ParamTable;
}

class ZK_EXPORT CColorListDetectorInfo : public CColorDetectorInfo
{
    Q_OBJECT
public:
    explicit CColorListDetectorInfo(QString id);
    ~CColorListDetectorInfo() override;

    int setResultData(QByteArray data, int position) override;
    void setDefaults() override;
    using CDetectorInfo::teach;
    using CDetectorInfo::copyDetector;
    void copyDetector(QList<CDetectorInfo*>* targets) override;
    QString csvResultString() override;
    void resetResult() override;

    int getData(QMap<QString, QString>* map) override;
    int getData(QByteArray& data, int position) override;
    int setData(QMap<QString, QString>* map) override;
    bool checkMap(const QMap<QString, QString>& map, QString* why) override;
    int setData(QByteArray data, int position) override;

    CImage* markImage() const override;
    int markRow() const override;
    int markColumn() const override;
    CImage* patternImage() const override;

    // The table back to one row of zeros named "m_Color1".
    void resetColorTable();
    void refreshResultSwatch();
    // The mean colour as RGB; invalid when a component lies outside 0..255.
    QColor resultColour() const;
    // Default name of a row: the translation of "m_Color%1" with number.
    QString defaultColorName(int number) const;

    // Largest table a block or map may carry (the select tab makes at most 100 rows).
    static constexpr int kMaxColors = 1000;

    CDtc_ColorList* m_pDetector;
    QMap<int, QString> m_ColorNames;

public slots:
    // Teaches row m_nTeachIndex from the current image.
    void teach() override;

protected:
    void afterExecute(CImage* image, CTransformation* pose) override;

private:
    using ListParams = PluginKit::ParamTable<CColorListDetectorInfo>;
    // Pass range, distance switch and limit, with their map keys.
    static const ListParams& listParams();
    // Grows or shrinks the table to rows (refused beyond kMaxColors).
    bool resizeTable(int rows);
    QWidget* m_pWidget = nullptr;
};

// The list detector behind a framework detector, or null.
inline CColorListDetectorInfo* asList(CDetectorInfo* info) { return qobject_cast<CColorListDetectorInfo*>(info); }
