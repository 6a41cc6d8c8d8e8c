#pragma once
// What the barcode and data-code instances share: the reader they own, its
// search region kept in step with the overlay, teach and run on the current
// image, the result rectangles on the overlay, and the byte forms of their
// blocks and records (XWFormats.h).

#include "XW_global.h"
#include "XWFormats.h"

#include <CDetectorInfo.h>
#include <CMapValue.h>

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <iterator>

class CCodeReaderImageWidgetOverlay;
class CImageWidgetOverlay;
class CRoi;
class CRoiUI;
class CRoi_Rectangle;

class XW_EXPORT CCodeReaderDetectorInfo : public CDetectorInfo
{
    Q_OBJECT
public:
    ~CCodeReaderDetectorInfo() override;

    int execute() override;
    int executeOnImage(CImage* image, CTransformation* pose) override;
    CDetector* detector() override { return m_pReader; }
    void updateResult() override;
    int executeTeach(bool regionsOnly) override;
    void setRoiToImageRoi(bool flag) override;
    void updateOverlayData() override;
    void resetResult() override;

    // Teaches the reader on the job's current image.
    void teachWithCurrentImage();
    // Hands every overlay region to the reader once.
    void applyOverlayRois();
    virtual void teachDetector(bool quiet);
    // The overlay's result-bar range: minimum / maximum string count, in percent.
    void updateResultBarRange();
    // Why the last run did not pass, in the person's language; empty after a
    // pass and before the first run.
    virtual QString readerNotice() const { return QString(); }

    // The reader's answer to its last run (0 read, 1 failed, 4 out of time).
    int m_lastRun = 0;
    // A grade as the result table shows it: a letter when grades are letters.
    static QString gradeText(int grade, bool letters);
    // A stored grade as a number 0 to 4 (-1 not graded), letters taken back.
    static int gradeNumber(int stored, bool letters);

public slots:
    virtual void onROIDataChanged();
    virtual void onROIResized(unsigned char purpose);
    virtual void onROIShapeChanged(unsigned char purpose);

protected:
    CCodeReaderImageWidgetOverlay* overlay() const;
    CCodeReaderDetectorInfo(const QString& id, CDetector* reader, CCodeReaderImageWidgetOverlay* overlay,
                            bool logInactive);
    // Connects the overlay, builds the result tree and sets the defaults.
    void completeConstruction();
    QString translate(const char* key) const;
    bool isSameKind(QObject* other) const;
    // A region as shown, taken into the job's frame as a saved job holds it; the
    // caller owns it.
    CRoi* shownRegionAsStored(CRoiUI* roi);
    // Map keys every reader holds outside its table: teach pose (pixels,
    // radians), channel and the default result string's length.
    static QList<CMapValue::Rule> commonRules();
    // Positions and angles of a pose: beyond any image and any turn, small
    // enough for every conversion to int a pose goes through.
    static constexpr double kMaxPosition = 100000.0;
    static constexpr double kMaxAngle = 1000.0;
    // Reader members both readers have, by reader.
    virtual int minStrings() const = 0;
    virtual int maxStrings() const = 0;
    virtual int numDecoded() const = 0;
    virtual CRoi_Rectangle* resultRoi(int slot) = 0;
    // Map of shown result items to the framework (and to the job views when notify is set).
    void publishResultInfo(const QMap<unsigned short, bool>& map, bool notify);
    // One named result row of a decoded-string group: its id low byte (an index
    // into the reader's name table), its kind and whether it starts shown.
    struct StringResultRow
    {
        int row;
        int kind;
        bool shown;
    };
    // The result tree both readers share: overall result, score and time, then one
    // group per string slot (group key such as "m_Barcode-%1") holding the named
    // rows and, after them, one hidden row per quality slot (ids 256*n + 11 + j).
    void createStringResultInfo(const char* const* names, const char* groupKey, const StringResultRow* rows,
                                int rowCount, int qualitySlots);
    // Renames that tree after a language change; names holds nameCount keys.
    void retranslateStringResultInfo(const char* const* names, int nameCount, const char* groupKey, int qualitySlots);
    // The region entries of a result record: result entries (purpose 3) fill the
    // reader's result rectangles, the others place the overlay's regions.
    void applyRegionEntries(const QList<XWFormat::RegionEntry>& regions);
    // The end of a parameter block read by the barcode and data-code instances:
    // regions, teach pose and name taken over, the regions handed to the reader,
    // the result-bar range and the result items refreshed. Returns end.
    int takeBlockTail(const QByteArray& data, int regionStart, float column, float row, float angle,
                      const QByteArray& name, int position, int end);
    // The result rectangle a result entry at list position k fills, or null.
    virtual CRoi_Rectangle* recordResultRoi(int k);
    // Called before each run to forget what the last probe found, and after a
    // run that kept fewer codes than required to look for the setting that kept
    // a code from being read. The defaults do nothing.
    virtual void forgetProbe() {}
    virtual void probeFailedRead(CImage*, CTransformation*) {}
    // What the barcode and data-code notices are made of.
    struct ReadState
    {
        bool taught = false;
        bool ran = false; // the reader has results of a run
        bool offImage = false; // the search region misses the image run on
        bool pass = false;
        int decoded = 0;
        int minimum = 0;
        bool compareOn = false;
        bool matched = false;
        bool referenceInvalid = false; // the reference string is no expression the reader takes
        QString firstText; // the first kept string
        bool qualityOn = false;
        bool qualityOk = false;
        int gradeSlot = 0;
        QString weakestGrade; // the lowest checked grade of a kept string, as shown
        QString minimumGrade;
    };
    // The notice of a barcode or data-code run: not taught, an error or time-out,
    // fewer codes than required (noCode says why when the caller knows more than
    // "nothing found"), a text that does not match, a grade under the minimum.
    QString codeNotice(const ReadState& state, const QString& noCode) const;
    // The state of a barcode or data-code reader's last run (both keep it in members of
    // the same names): minimum, the count that passes; gradeSlots, how many grades a code
    // has; lettersIn, whether a slot's grades are letters.
    template <class Reader, class Letters>
    ReadState readState(const Reader* d, int minimum, int gradeSlots, Letters lettersIn) const
    {
        ReadState s;
        s.taught = d->m_bTaught;
        s.ran = d->m_lExecTime >= 0;
        s.offImage = searchRegionOffImage();
        s.pass = d->m_bPass;
        s.decoded = d->m_lNumDecoded;
        s.minimum = minimum;
        s.compareOn = d->m_bCompareString;
        s.matched = d->m_bTotalStringComparison;
        s.referenceInvalid = s.compareOn && d->IsReferenceStringInvalid() != 0;
        s.firstText = QString::fromLatin1(d->m_szDecodedString[0]);
        s.qualityOn = d->m_bQualityThresholdActive;
        s.qualityOk = d->m_bTotalQualityCheck;
        const int slot = qBound(0, int(d->m_cQualityThresholdParameter), gradeSlots - 1);
        s.gradeSlot = slot;
        const bool letters = lettersIn(slot);
        const int kept = qMin(int(d->m_lNumDecoded), int(std::size(d->m_bQualityCheck)));
        int weakest = -1;
        for (int i = 0; i < kept; ++i)
            if (!d->m_bQualityCheck[i]) {
                const int grade = gradeNumber(d->m_cQuality[i][slot], letters);
                weakest = weakest < 0 ? grade : qMin(weakest, grade);
            }
        s.weakestGrade = gradeText(weakest, letters);
        s.minimumGrade = gradeText(d->m_cQualityThresholdMin, letters);
        return s;
    }
    // True when the reader's search region lies wholly beside the image it last
    // ran on (as after opening a smaller image).
    bool searchRegionOffImage() const;

    CDetector* m_pReader;
    bool m_bLogInactive;
};
