/*
 * Declares the chain from handler to measured value, with counters that make the framework's calls
 * visible from outside. CFakeHandler creates the parts by id, CFakeInfo ties the CDtc_Mean
 * algorithm to the overlay made with it, and CFakeEntry shows the limits of a detector in a
 * CFakeTab. Values go into the tab with updateData() and come back with uploadData(), which
 * deactivate() also calls.
 */
#pragma once
// A small detector plug-in for the framework's tests: a mean-grey-value
// detector with one search region, built the way the real plug-ins build
// theirs (instance, overlay, tool entry with a tab, handler).
#include <CDetectorInfo.h>
#include <CDetectorUI.h>
#include <CImageWidgetOverlay.h>
#include <IDetectorHandler.h>
#include <Detector.h>

#include <QApplication>
#include <QDoubleSpinBox>
#include <QPointer>

// Being inline, the id is one variable shared by all sources that include this header.
inline const char* kFakeId = "Navigatable.Detector.Fake";

class CDtc_Mean : public CDetector
{
public:
    CDtc_Mean(int rows, int columns);
    ~CDtc_Mean() override;
    int GetType() override { return 99; }
    int SetRoi(CRoi* region, unsigned int index) override;
    int ResetResults() override;
    int Execute(CImage* image, const CTransformation* pose, int timeLimitMs) override;
    int PrintResults(FILE*) override { return 0; }
    int PrintParameters(FILE*) override { return 0; }
};

class CFakeOverlay : public CImageWidgetOverlay
{
    Q_OBJECT
public:
    explicit CFakeOverlay(const QString& name);
    // Meant for copy(): the overlay has no region until one is added.
    CFakeOverlay();
    bool hasToBeNumbered() override { return true; }
    void setResult(double value, bool pass) override;
    void showROI(int what, bool show) override;
    CImageWidgetOverlay* copy() override;
    void initializeROI() override;
};

class CFakeInfo : public CDetectorInfo
{
    Q_OBJECT
public:
    explicit CFakeInfo(const QString& id);
    ~CFakeInfo() override;
    int setResultData(QByteArray data, int position) override;
    void setDefaults() override;
    int executeOnImage(CImage* image, CTransformation* pose) override;
    // The instance keeps ownership; the pointer is valid only as long as the instance lives.
    CDetector* detector() override { return m_pAlgo; }
    QString detectorType() override { return QStringLiteral("Fake"); }
    int executeTeach(bool) override;
    QString csvResultString() override;
    void updateOverlayData() override;
    void resetResult() override { m_pAlgo->ResetResults(); }
    void createResultInfo() override;
    void retranslateResultInfo() override;
    int getData(QMap<QString, QString>* map) override;
    int getData(QByteArray& data, int position) override;
    int setData(QMap<QString, QString>* map) override;
    int setData(QByteArray data, int position) override;
    void initDetectorRois();
    void setRoi(CRoiUI* roi, int index);
    // Counts the runs that reached the algorithm, failed ones included; calls for an inactive
    // detector or without an image do not count.
    int runs = 0;

public slots:
    // Loads the regions into the algorithm again and then executes, so a moved region gives a new
    // result at once.
    void onROIDataChanged();

private:
    // Created in the constructor and deleted in the destructor.
    CDtc_Mean* m_pAlgo;
};

class CFakeTab : public QWidget
{
    Q_OBJECT
public:
    CFakeTab();
    void updateData(CDetectorInfo* info);
    void uploadData();
    QDoubleSpinBox* min;
    // Becomes null by itself when the detector is deleted, so the tab does not keep a dangling
    // pointer.
    QPointer<CDetectorInfo> bound;
    int uploads = 0;
};

class CFakeEntry : public CDetectorUI
{
public:
    CFakeEntry();
    ~CFakeEntry() override;
    bool activate() override { ++activations; return true; }
    // Leaving the tool stores the edited limit first and is never refused.
    bool deactivate() override { uploadData(); return true; }
    QWidget* widget() override;
    QString id() override { return QString::fromLatin1(kFakeId); }
    int showDetectorList() override { return 1; }
    void uploadData() override;
    QString detectorName() override { return QStringLiteral("Fake"); }
    QWidget* resultWidget() override { return nullptr; }
    void showResultHelp() override {}
    void updateData(CDetectorInfo* info) override;
    void disconnectSignal() override { ++disconnects; }
    void reloadString() override { ++reloads; }
    // Null until widget() or updateData() is called for the first time; deleted with the entry.
    CFakeTab* tab = nullptr;
    int activations = 0, disconnects = 0, reloads = 0;
};

class CFakeHandler : public IDetectorHandler
{
public:
    CDetectorUI* createDetector(QString id) override;
    CDetectorInfo* createDetectorInfo(QString id) override;
    CImageWidgetOverlay* createImageWidgetOverlay(QString id) override;
    CDetectorInfo* createDetectorInfo1(QString id, int, int) override;
};
