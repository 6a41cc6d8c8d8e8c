#pragma once
#include "Dalvin_global.h"
#include "IImageProcessingHandler.h"
#include "ISerialisable.h"
#include <QList>
#include <QMap>
#include <QPointF>
#include <QSize>
#include <QString>
#include <Transformation.h>

class CImage;
class CDetector;
class CAlignment;
class CImageWidgetOverlay;
class CDetectorResultInfoGroup;

// One detector in a job: the base of every plug-in's detector instance.
//
// What the base keeps for the instance (protected, the plug-ins use them):
//   m_strName                 instance name (name(), setName())
//   m_pImageWidgetOverlay     the instance's overlay; set by the instance's
//                             constructor, owned and deleted by the instance
//   m_ucActive                active flag, 1 = the detector runs
//   m_CurrentTransformation   pose the instance uses while it hands regions over
//   m_nBlockSize              length of the last parameter block read
//   m_bRoisInitialized        regions have been handed to the algorithm
//   m_pResultInfoGroup        result-item group (created by the base)
//   m_strRefHandlerId         handler id taken over by copy operations
//
// Framework defaults: execute() runs executeOnImage on the sensor's current
// image with the job's pose; setDefaults() sets the active flag to 1 and the
// output mask and logic role to their defaults; copyDetector(list) marks the
// job changed; setRoiToImageRoi() and the teach operations do nothing.
class DALVIN_EXPORT CDetectorInfo : public IImageProcessingHandler, public ISerialisable
{
    Q_OBJECT
public:
    explicit CDetectorInfo(const QString& handlerId = QString(), QObject* parent = nullptr);
    ~CDetectorInfo() override;

    // --- virtual operations, in the contract's order ----------------------
    virtual int setResultData(QByteArray data, int position) = 0;
    virtual void setDefaults();
    virtual bool isTeachable();
    virtual int execute();
    virtual int executeOnImage(CImage* image, CTransformation* pose) = 0;
    virtual void teach();
    virtual int teach(unsigned char* image, CTransformation* pose);
    virtual CDetector* detector();
    virtual CAlignment* alignmentDetector();
    virtual void copyDetector(CDetectorInfo* other);
    virtual void copyDetector(QList<CDetectorInfo*>* targets);
    virtual void copyDetector(QList<CDetectorInfo*>* targets, unsigned short flags);
    virtual void copyROIParameters(QList<CDetectorInfo*>* targets, unsigned short flags);
    virtual QString detectorType() = 0;
    virtual void activate();
    virtual void deactivate();
    virtual bool isActive();
    virtual void setActive(bool active);
    virtual void setAlignmentFrameConfig(CTransformation pose);
    virtual CTransformation alignmentFrameAtConfig();
    virtual void updateResult();
    virtual int executeTeach(bool regionsOnly) = 0;
    // Size of the last parameter block read.
    virtual int size();
    virtual void setRoiToImageRoi(bool flag);
    // The pose an alignment instance found (identity for other detectors).
    virtual CTransformation tranfoAligmentExecute();
    virtual QString csvResultString() = 0;
    virtual void updateOverlayData() = 0;
    virtual void onReset();
    virtual CDetectorInfo* createInstance();
    virtual void copyResultData(CDetectorInfo* other);
    virtual void resetResult() = 0;
    virtual void createResultInfo() = 0;
    virtual void retranslateResultInfo() = 0;
    virtual void modifyResultInfo(unsigned char what, bool notify);
    virtual void referenceDetectorDeleted(int index);
    virtual void referenceDetectorIndexChanged(int from, int to);
    virtual void setPipetteValue(QPointF point, unsigned int value);
    virtual void onMousePositionChanged(QPointF point);
    virtual bool isTelegramArrayElementAvailable(unsigned short element);
    // A parameter map this instance would refuse: false, with the key, its
    // value and the valid range in `why`. The instance's setData(map) refuses
    // such a map as a whole (logged, -1, nothing taken over); job open asks
    // every instance before it changes anything. The base accepts every map.
    virtual bool checkMap(const QMap<QString, QString>& map, QString* why);

    // --- non-virtual services ----------------------------------------------
    QString name() const { return m_strName; }
    void setName(const QString& name);
    CImageWidgetOverlay* imageWidgetOverlay() const { return m_pImageWidgetOverlay; }
    void setImageWidgetOverlay(CImageWidgetOverlay* overlay) { m_pImageWidgetOverlay = overlay; }
    unsigned char activeFlag() const { return m_ucActive; }
    void setActiveFlag(unsigned char flag) { m_ucActive = flag; }
    CTransformation& currentTransformation() { return m_CurrentTransformation; }
    void setCurrentTransformation(const CTransformation& pose) { m_CurrentTransformation = pose; }
    bool roisInitialized() const { return m_bRoisInitialized; }
    void setRoisInitialized(bool done) { m_bRoisInitialized = done; }
    void setBlockSize(int size) { m_nBlockSize = size; }
    // Image size of the active job (640 x 480 without one).
    QSize getImageSize() const;
    CDetectorResultInfoGroup* resultInfoGroup() const { return m_pResultInfoGroup; }
    // Shows or hides result items by id (id -> visible).
    void updateResultInfo(const QMap<unsigned short, bool>& visibility);
    // Refreshes the job's result views and statistics after a run.
    void updateContextResultAndStatics();
    // Takes over the overlay regions of another instance of the same detector.
    void copyRoisFromInstance(CDetectorInfo* other);
    // Output-data mask (bit 0 position, 1 angle, 2 delta positions, 3 delta
    // angle, 4 direction, 5 scale) and logic role (0 primary, 1 secondary,
    // 2 both).
    unsigned char getCommunication() const { return m_ucCommunication; }
    void setCommunication(unsigned char mask) { m_ucCommunication = mask; }
    unsigned char getLogic() const { return m_ucLogic; }
    void setLogic(unsigned char role) { m_ucLogic = role; }
    // Run statistics kept by updateContextResultAndStatics.
    int runCount() const { return m_nRuns; }
    int passCount() const { return m_nPasses; }
    bool lastPass() const { return m_bLastPass; }
    void setLastPass(bool pass) { m_bLastPass = pass; }

    // For setData(map): true when checkMap accepts the map, else logged
    // (naming the detector type) and false.
    bool mapAccepted(const QMap<QString, QString>& map);

    // Shown once per session: a job that hides result features.
    static bool m_isShowVisibilityWarning;

signals:
    void executionCompleted();
    void nameChanged(const QString& name);

protected:
    QString m_strName;
    CImageWidgetOverlay* m_pImageWidgetOverlay = nullptr;
    unsigned char m_ucActive = 1;
    CTransformation m_CurrentTransformation;
    int m_nBlockSize = 0;
    bool m_bRoisInitialized = false;
    CDetectorResultInfoGroup* m_pResultInfoGroup;
    QString m_strRefHandlerId;
    CTransformation m_AlignmentFrameConfig;
    unsigned char m_ucCommunication = 0x1F;
    unsigned char m_ucLogic = 0;
    int m_nRuns = 0;
    int m_nPasses = 0;
    bool m_bLastPass = false;
};
