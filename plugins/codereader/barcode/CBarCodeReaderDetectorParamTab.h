#pragma once
// The barcode reader's "m_Basic" tab: code type, check character, code
// counts and length, no-read string, polarity and expected code length. It
// fills its widgets from an instance with their signals blocked (updateData)
// and writes them into the current barcode detector of the active job
// (uploadData); dataChanged() asks the host for a new execution,
// teachParamChanged() for a teach first.

#include "XW_global.h"

#include <ITranslatable.h>

#include <QWidget>

class CDetectorInfo;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QSpinBox;

class XW_EXPORT CBarCodeReaderDetectorParamTab : public QWidget, public ITranslatable
{
    Q_OBJECT
public:
    explicit CBarCodeReaderDetectorParamTab(QWidget* parent = nullptr);
    ~CBarCodeReaderDetectorParamTab() override;

    void updateData(CDetectorInfo* detectorInfo, bool resultsOnly);
    void uploadData();
    void reloadString() override;

    QCheckBox* checkCharBox() const { return m_pCheckChar; }
    QComboBox* typeList() const { return m_pType; }
    QComboBox* countList() const { return m_pCount; }
    QComboBox* minimumList() const { return m_pMinimum; }
    QSpinBox* lengthBox() const { return m_pLength; }
    QGroupBox* noReadGroup() const { return m_pNoReadGroup; }
    QLineEdit* noReadEdit() const { return m_pNoRead; }
    QComboBox* polarityList() const { return m_pPolarity; }
    QGroupBox* codeLengthGroup() const { return m_pCodeLengthGroup; }
    QSpinBox* expectedLengthBox() const { return m_pExpectedLength; }

signals:
    void dataChanged();
    void teachParamChanged();

public slots:
    void onBarCodeTypeChanged(int row);
    void onCheckCharChanged(bool on);
    void onDecoderCountChanged(int row);
    void onDecoderLenthChanged();
    void onDecoderMinCountChanged(int row);
    void onPolarityChanged(int row);
    void onCodeLengthChanged();
    void onDataChanged();
    void onThresholdRangeInverted(bool inverted);
    void onThresholdValueChanged();

private:
    void connectInputs();
    void rebuildMinimumList();
    void refreshResultBarRange();

    QCheckBox* m_pCheckChar;
    QLabel* m_pTypeLabel;
    QComboBox* m_pType;
    QLabel* m_pCountLabel;
    QComboBox* m_pCount;
    QLabel* m_pMinimumLabel;
    QComboBox* m_pMinimum;
    QLabel* m_pLengthLabel;
    QSpinBox* m_pLength;
    QGroupBox* m_pNoReadGroup;
    QLineEdit* m_pNoRead;
    QLabel* m_pPolarityLabel;
    QComboBox* m_pPolarity;
    QGroupBox* m_pCodeLengthGroup;
    QSpinBox* m_pExpectedLength;
    CDetectorInfo* m_pDetectorInfo = nullptr;
};
