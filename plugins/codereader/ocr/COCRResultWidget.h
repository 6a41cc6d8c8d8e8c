#pragma once
// The OCR reader's result panel: the decoded characters with their
// confidences, the length and truncation, the text's position and angle,
// the similarity with the reference and the comparison and quality lamps;
// above them, why the reader gave no read when it could not read.

#include "XW_global.h"

#include <CResultUI.h>
#include <ITranslatable.h>

#include <QWidget>

class CLed;
class QCheckBox;
class QLabel;
class QLineEdit;
class QScrollArea;
class QTableWidget;

class XW_EXPORT COCRResultWidget : public QWidget, public CResultUI, public ITranslatable
{
    Q_OBJECT
public:
    explicit COCRResultWidget(QWidget* parent = nullptr);
    ~COCRResultWidget() override;

    void updateResultData(CDetectorInfo* info) override;
    QList<int> getResultParamStrings(QString& text) override;
    void reloadString() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    QTableWidget* characterTable() const { return m_pTable; }
    QLineEdit* lengthEdit() const { return m_pLength; }
    QCheckBox* truncatedBox() const { return m_pTruncated; }
    QLineEdit* xEdit() const { return m_pX; }
    QLineEdit* yEdit() const { return m_pY; }
    QLineEdit* angleEdit() const { return m_pAngle; }
    QLineEdit* compareEdit() const { return m_pCompare; }
    CLed* qualityLed() const { return m_pQualityLed; }
    CLed* compareLed() const { return m_pCompareLed; }
    QLabel* noticeLabel() const { return m_pNotice; }

private:
    void init();
    void initLayout();
    void showNotice(CDetectorInfo* info);
    void fitNoticeHeight();

    QTableWidget* m_pTable;
    QLabel* m_pLengthLabel;
    QLineEdit* m_pLength;
    QLabel* m_pTruncatedLabel;
    QCheckBox* m_pTruncated;
    QLabel* m_pXLabel;
    QLineEdit* m_pX;
    QLabel* m_pYLabel;
    QLineEdit* m_pY;
    QLabel* m_pAngleLabel;
    QLineEdit* m_pAngle;
    QLabel* m_pCompareLabel;
    QLineEdit* m_pCompare;
    QLabel* m_pQualityLabel;
    CLed* m_pQualityLed;
    QLabel* m_pCompareLedLabel;
    CLed* m_pCompareLed;
    // Why the reader gave no read; hidden while there is nothing to say.
    QLabel* m_pNotice;
    QScrollArea* m_pNoticeScroll;
};
