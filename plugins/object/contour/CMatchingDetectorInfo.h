#pragma once
// What the contour (shape-matching) and pattern-matching (correlation)
// instances share: region hand-over between the overlay and the algorithm,
// teaching, the run on this computer, the position control and the result
// items. The two concrete instances add their parameter block and map, the
// result record, the CSV text and their copies.
//
// Overlay places 0 search, 1 teach, 2 result, 3 position control; algorithm
// regions 0 search, 1 teach, 2 position control. Region codes (the overlay
// regions' purposes): 0 teach, 1 search, 2 position control, 3 result.
//
// The algorithm always owns its stored pattern: it is given a private copy of
// the overlay's pattern, never the overlay's image itself.

#include "QJ_global.h"

#include <CMatchingInstance.h>

#include "ByteForms.h"

#include <QImage>

class CDetector;
class CImage;
class CJob;
class CRoi;
class CMatchingImageWidgetOverlay;
class QWidget;
namespace PluginKit {
template <class S>
class ParamTable;
}

class QJ_EXPORT CMatchingDetectorInfo : public PluginKit::CMatchingInstance
{
    Q_OBJECT
public:
    ~CMatchingDetectorInfo() override;

    void setDefaults() override;
    int execute() override;
    int executeOnImage(CImage* image, CTransformation* pose) override;
    CDetector* detector() override { return m_pAlgorithm; }
    QString detectorType() override { return m_strTypeWord; }
    void updateResult() override;
    int executeTeach(bool fromImage) override;
    void setRoiToImageRoi(bool flag) override;
    void updateOverlayData() override;
    void resetResult() override;
    void createResultInfo() override;
    void retranslateResultInfo() override;
    void modifyResultInfo(unsigned char what, bool notify) override;
    void copyROIParameters(QList<CDetectorInfo*>* targets, unsigned short flags) override;

    // 0 off, 1 rectangle, 2 ellipse.
    unsigned char positionControlMode() const { return m_ucPositionControlMode; }
    void setPositionControlMode(unsigned char mode);
    // Mode 0, 1, 2 -> shape code 255, 0, 32 (others: 255).
    static unsigned char shapeCodeOfMode(unsigned char mode);
    // The job property map's name of a mode, and back (-1 unknown).
    static QString positionControlText(unsigned char mode);
    static int positionControlModeOf(const QString& text);
    // Map keys both matching detectors share outside their tables: position
    // control, channel, teach pose and the taught reference point.
    static QList<CMapValue::Rule> matchingRules();

    void handOverRois();
    int teachWithImage(CImage* image, CTransformation* pose);
    void teachFromPattern();
    CMatchingImageWidgetOverlay* matchingOverlay() const;
    QWidget* toolWidget() const { return m_pToolWidget; }
    // "D" and the time of construction; copies take their source's.
    QString referenceId() const { return m_strRefHandlerId; }

    // Result members of the algorithm, whichever it is, and its position control.
    struct Results : PluginKit::MatchResults
    {
        bool* posControlActive;
        bool* posControlInside;
        double* scale; // null for the correlation
    };
    const Results& results() const { return m_results; }
    // The found angle (radians) as the angle range reads it: in the taught part's frame,
    // the job's pose turned back, since under an alignment the range turns with the part.
    double angleInPartFrame() const;
    // Taught, with the teach region reaching out of the search region: the
    // taught place cannot be found, so a run does not search.
    bool teachOutsideSearch() const;

    void onROIDataChanged(unsigned char code) override;
    void onPatternChanged(CImageWidgetOverlay* overlay) override;
    void onROIResized(unsigned char code) override;
    void onROIResizedCompleted(unsigned char code) override;
    void onROIShapeChanged(unsigned char code) override;

protected:
    // overlay null: a bare instance (no overlay, connections, defaults or result items).
    CMatchingDetectorInfo(const QString& id, const QString& typeWord, CDetector* algorithm, const Results& results,
                          CMatchingImageWidgetOverlay* overlay);
    // The rest of a complete instance, once the object has its final type.
    void completeConstruction();
    QString translate(const char* key) const;
    // The parameter defaults (the instance's table rows).
    virtual void setAlgorithmDefaults() = 0;
    // Result items, by id: (key, visible-with-position-control-only), in the order appended.
    virtual QList<unsigned short> resultItemOrder() const = 0;
    virtual const char* resultItemKey(unsigned short id) const = 0;
    virtual void afterTeach() {}
    // Rounds the parameters the job file holds as six-digit texts to that
    // precision, so that a reopened job teaches and searches exactly alike.
    virtual void keepSavedPrecision() {}
    // The parameters the model is built from; a change rebuilds it before a run.
    virtual QByteArray teachSignature() const { return QByteArray(); }
    // Whether the run logs its outcome (contour) or stays silent (pattern).
    virtual bool logsRuns() const = 0;

    // The parameter block both instances write: the head rows, the regions, the teach
    // and reference pose, the tail rows and the name (defined in MatchingParams.h).
    template <class S>
    int writeMatchingBlock(const PluginKit::ParamTable<S>& head, const PluginKit::ParamTable<S>& tail,
                           QByteArray& data, int position);
    // Reads it whole before setting anything: a cut or malformed block is refused
    // (logged) and changes nothing.
    template <class S>
    int readMatchingBlock(const PluginKit::ParamTable<S>& head, const PluginKit::ParamTable<S>& tail,
                          const QByteArray& data, int position);
    // Region data of a block: the overlay's, or a scratch overlay's for a bare instance.
    int writeRegionData(QByteArray& data, int pos);
    // The overlay (or scratch) reads region data checked beforehand.
    int readRegionData(const QByteArray& data, int pos);
    void updateResultBarRange();
    void showResultRegion();
    // A private copy of the overlay's pattern becomes the stored pattern.
    void lendPatternToAlgorithm();
    // The overlay's regions (by place) to the algorithm (by index), the pose undone.
    void handOverPlace(int place, const CTransformation& pose, bool undoPose, bool copyOnly);
    // Result region entries: the signed count byte at pos and its entries;
    // false (logged) for a negative count or a cut or malformed entry.
    bool readResultRegions(const QByteArray& data, int pos, QList<PluginKit::ResultRegion>& regions, int& end) const;
    // Entries to the overlay's places (records beyond the four places are skipped).
    void applyResultRegions(const QList<PluginKit::ResultRegion>& regions);
    // The overlay, or the scratch overlay of a bare instance.
    CMatchingImageWidgetOverlay* dataOverlay() const;
    void logRefused(const QString& what, int position, int size) const;
    CJob* activeJob() const;
    CTransformation jobPose() const;
    void finishTeach(bool tellFramework);
    // TeachInternal with the saved precision; remembers what the model was built from.
    void teachInternal();

    CDetector* m_pAlgorithm;
    QByteArray m_taughtWith;
    Results m_results;
    QString m_strTypeWord;
    QWidget* m_pToolWidget = nullptr;
    unsigned char m_ucPositionControlMode = 0;
    CMatchingImageWidgetOverlay* m_pScratch = nullptr; // bare instances keep their region data here
};
