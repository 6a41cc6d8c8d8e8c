#pragma once
// The 2-D data-code detector in a job: parameters as block and map (the
// reader's list entries through SetParameter), the result record, the result
// tree and the CSV text.

#include "CCodeReaderDetectorInfo.h"

#include <Dtc_Datacode.h>

#include <QMap>

class CDtc_Datacode;
namespace PluginKit {
template <class S>
class ParamTable;
}

class XW_EXPORT CDataCodeDetectorInfo : public CCodeReaderDetectorInfo
{
    Q_OBJECT
public:
    explicit CDataCodeDetectorInfo(const QString& id);
    ~CDataCodeDetectorInfo() override;

    void setDataFromInstance(IImageProcessingHandler*, int) override {}
    void setResultDataFromInstance(IImageProcessingHandler*) override {}
    int setResultData(QByteArray data, int position) override;
    void setDefaults() override;
    void copyDetector(QList<CDetectorInfo*>* targets) override;
    using CDetectorInfo::copyDetector;
    QString detectorType() override { return QStringLiteral("Datacode"); }
    QString csvResultString() override;
    void createResultInfo() override;
    void retranslateResultInfo() override;
    void modifyResultInfo(unsigned char which, bool notify) override;

    int getData(QMap<QString, QString>* map) override;
    int getData(QByteArray& data, int position) override;
    int setData(QMap<QString, QString>* map) override;
    bool checkMap(const QMap<QString, QString>& map, QString* why) override;
    int setData(QByteArray data, int position) override;

    CDtc_Datacode* reader() const;
    QString readerNotice() const override;
    void setInitialTeach(bool initial);
    QString referenceString() const { return m_strRegularExpression; }
    void setReferenceString(const QString& text) { m_strRegularExpression = text; }

    QString m_strRegularExpression;
    int m_lRegularExpressionType = 0;

protected:
    int minStrings() const override;
    int maxStrings() const override;
    int numDecoded() const override;
    CRoi_Rectangle* resultRoi(int slot) override;
    void forgetProbe() override
    {
        m_probe = CDtc_Datacode::RestrictionProbe();
        m_probeCutType = -1;
    }
    void probeFailedRead(CImage* image, CTransformation* pose) override;

private:
    // What a search without restrictions found after the last run read nothing.
    CDtc_Datacode::RestrictionProbe m_probe;
    // Nothing read in the region, but a symbol reaching into it in one twice as long and
    // wide: its type (0 to 2), -1 none.
    int m_probeCutType = -1;
    using DataCodeParams = PluginKit::ParamTable<CDataCodeDetectorInfo>;
    struct Fields;
    // The block's fixed fields in three runs (strings between them), with their
    // map keys; params() joins them.
    static const DataCodeParams& headParams();
    static const DataCodeParams& middleParams();
    static const DataCodeParams& tailParams();
    static const DataCodeParams& params();
    // Reading one entry reads the whole model; while a writer holds a
    // ModelSnapshot, entries come from that one reading.
    struct ModelSnapshot {
        explicit ModelSnapshot(const CDataCodeDetectorInfo* info);
        ~ModelSnapshot();
        const CDataCodeDetectorInfo* m_pInfo;
    };
    mutable bool m_bModelRead = false;
    int entry(int index) const;
    double realEntry(int index) const;
    void setEntry(int index, int value);
    void setRealEntry(int index, double value);
};
