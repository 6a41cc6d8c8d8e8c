/*
 * Edits three separate groups of settings of one barcode reader, each on its own translatable Qt
 * page. Loading works on the instance passed in, while storing looks up whichever reader is
 * current at that moment. A host therefore has to load a page for the current instance before it
 * uploads, or one reader's settings would be copied onto another. The pages share no state beyond
 * that reader.
 */
#pragma once
// The barcode reader's parameter tabs "m_Basic", "m_Bars" and "m_Structure".
// Each fills its widgets from an instance with their signals blocked
// (updateData) and writes them into the current barcode detector of the
// active job (uploadData); dataChanged() asks the host for a new execution,
// teachParamChanged() for a teach first.

#include "XW_global.h"

#include <ITranslatable.h>

#include <QWidget>

class CDetectorInfo;
class CSingleThreshold;
class CSingleThresholdF;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QSpinBox;

// Decoding settings: type, number and length of strings, polarity and no-read text. The maximum
// count limits the choices for the minimum count, so these two inputs have to be changed together.
class XW_EXPORT CBarCodeReaderDetectorParamTab : public QWidget, public ITranslatable
{
    Q_OBJECT
public:
    explicit CBarCodeReaderDetectorParamTab(QWidget* parent = nullptr);
    ~CBarCodeReaderDetectorParamTab() override;

    // resultsOnly leaves the inputs untouched, but the instance is remembered in either case.
    void updateData(CDetectorInfo* detectorInfo, bool resultsOnly);
    void uploadData();
    void reloadString() override;

    // The widgets handed out here and below belong to the tab. Changing them from outside emits
    // the same change signals as a user edit, unless signals are blocked.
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
    // Also shortens the minimum list, and may lower the reader's minimum.
    void onDecoderCountChanged(int row);
    void onDecoderLenthChanged();
    void onDecoderMinCountChanged(int row);
    void onPolarityChanged(int row);
    void onCodeLengthChanged();
    void onDataChanged();
    // Stores the flag at once, since uploadData does not include it.
    void onThresholdRangeInverted(bool inverted);
    void onThresholdValueChanged();

private:
    void rebuildMinimumList();
    void refreshResultBarRange();

    QCheckBox* m_pCheckChar;
    QLabel* m_pTypeLabel;
    QComboBox* m_pType;
    QLabel* m_pCountLabel;
    QComboBox* m_pCount;
    QLabel* m_pMinimumLabel;
    // Holds 1 up to the current maximum, with row = minimum - 1.
    QComboBox* m_pMinimum;
    QLabel* m_pLengthLabel;
    QSpinBox* m_pLength;
    QGroupBox* m_pNoReadGroup;
    QLineEdit* m_pNoRead;
    QLabel* m_pPolarityLabel;
    QComboBox* m_pPolarity;
    QGroupBox* m_pCodeLengthGroup;
    QSpinBox* m_pExpectedLength;
    // Not owned. Set by updateData and used for the minimum list and the result bar's range, so it
    // must be replaced before the instance is destroyed.
    CDetectorInfo* m_pDetectorInfo = nullptr;
};

// "m_Bars": element size, height and orientation of the bar-code model.
class XW_EXPORT CBarCodeReaderDetectorParamTab1 : public QWidget, public ITranslatable
{
    Q_OBJECT
public:
    explicit CBarCodeReaderDetectorParamTab1(QWidget* parent = nullptr);
    ~CBarCodeReaderDetectorParamTab1() override;

    // Converts a stored height of -1 into the ticked default box and a disabled height input.
    void updateData(CDetectorInfo* detectorInfo, bool resultsOnly);
    void uploadData();
    void reloadString() override;

    CSingleThresholdF* sizeMinWidget() const { return m_pSizeMin; }
    CSingleThresholdF* sizeMaxWidget() const { return m_pSizeMax; }
    CSingleThresholdF* heightMinWidget() const { return m_pHeightMin; }
    QCheckBox* defaultHeightBox() const { return m_pDefaultHeight; }
    CSingleThresholdF* orientationWidget() const { return m_pOrientation; }
    CSingleThresholdF* orientationTolWidget() const { return m_pOrientationTol; }
    CSingleThresholdF* maxDiffOrientWidget() const { return m_pMaxDiffOrient; }

signals:
    void dataChanged();
    void teachParamChanged();

public slots:
    void onDataChanged();
    // Switches the height input off while the default applies, then asks for a teach.
    void onDefaultMinHeight(bool on);

private:
    CSingleThresholdF* m_pSizeMin;
    CSingleThresholdF* m_pSizeMax;
    CSingleThresholdF* m_pHeightMin;
    // While ticked, it overrides m_pHeightMin and the upload stores -1.
    QCheckBox* m_pDefaultHeight;
    CSingleThresholdF* m_pOrientation;
    CSingleThresholdF* m_pOrientationTol;
    CSingleThresholdF* m_pMaxDiffOrient;
};

// "m_Structure": edge thresholds, scan lines and the tolerances of the model.
class XW_EXPORT CBarCodeReaderDetectorStructureTab : public QWidget, public ITranslatable
{
    Q_OBJECT
public:
    explicit CBarCodeReaderDetectorStructureTab(QWidget* parent = nullptr);
    ~CBarCodeReaderDetectorStructureTab() override;

    // Unlike the other two tabs, this one reloads its inputs regardless of resultsOnly.
    void updateData(CDetectorInfo* detectorInfo, bool resultsOnly);
    void uploadData();
    void reloadString() override;

    CSingleThresholdF* measThreshWidget() const { return m_pMeasThresh; }
    CSingleThresholdF* measThreshAbsWidget() const { return m_pMeasThreshAbs; }
    CSingleThreshold* scanlinesWidget() const { return m_pScanlines; }
    CSingleThreshold* identicalWidget() const { return m_pIdentical; }
    QComboBox* startStopList() const { return m_pStartStop; }
    QComboBox* slantedList() const { return m_pSlanted; }
    QComboBox* quietZoneList() const { return m_pQuietZone; }

signals:
    void dataChanged();
    void teachParamChanged();

public slots:
    // Common slot of all seven inputs; it emits teachParamChanged if a detector is current.
    void onDataChanged();

private:
    CSingleThresholdF* m_pMeasThresh;
    CSingleThresholdF* m_pMeasThreshAbs;
    CSingleThreshold* m_pScanlines;
    CSingleThreshold* m_pIdentical;
    QLabel* m_pStartStopLabel;
    // For this combo and the two below, row, item datum and stored value are the same number,
    // starting at 0.
    QComboBox* m_pStartStop;
    QLabel* m_pSlantedLabel;
    QComboBox* m_pSlanted;
    QLabel* m_pQuietZoneLabel;
    QComboBox* m_pQuietZone;
    CDetectorInfo* m_pDetectorInfo = nullptr;
};
