/*
 * Edits how the grey image is split into blobs: the threshold type with its page, the search
 * region, border blobs, the overlay and the histogram. updateData copies a detector's parameters
 * and results into the widgets with signals blocked; user changes emit dataChanged, and uploadData
 * writes the widgets back. The detector is reached in two ways: m_pBound is the one updateData
 * received last, while currentBlob looks up the job's current one anew. Shape, overlay and mask
 * changes also act directly, without waiting for uploadData.
 */
#include "CBlobDetectorBinarizationTab.h"

#include "BlobUiSupport.h"
#include "ByteForms.h"
#include "CBlobDetectorInfo.h"

#include <CCapability.h>
#include <CColorDisplayHistogram.h>
#include <CCustomisationManager.h>
#include <CDetectorInfo.h>
#include <CDoubleThreshold.h>
#include <CImageWidget.h>
#include <CJob.h>
#include <CMainWindow.h>
#include <CPatternMaskingDialog.h>
#include <CRoiUI.h>
#include <CSensor.h>
#include <CSingleThresholdF.h>
#include <Dtc_Blob.h>
#include <Roi.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <CImageWidgetOverlay.h>
#include <CImageWindow.h>

using namespace BlobUi;

namespace {

// Looked up afresh at each call, so a write goes to the detector that is current at that moment.
// The result is null without a sensor or an active job, and when the current detector is not a
// blob detector.
CBlobDetectorInfo* currentBlob()
{
    CSensor* sensor = fw()->sensor();
    CJob* job = sensor ? sensor->activeJob() : nullptr;
    return job ? qobject_cast<CBlobDetectorInfo*>(job->getCurrentDetector()) : nullptr;
}

// Qt returns the key itself when this context has no translation for it, so a missing text shows
// up on the page as "m_...".
const char* kBinContext = "CBlobDetectorBinarizationTab";

// Threshold types by TBlob_Threshold value; the box offers only those that
// work on the PC: the relative ones need a reference value that only the
// sensor provides.
const char* const kThresholdTypeKeys[] = {"m_Absolute threshold", "m_Relative threshold", "m_Relative scaling",
                                          "m_Dynamic threshold"};

// The length of this array is also the number of permanent rows in the type box; setThresholdType
// removes what lies beyond it.
const int kOfferedThresholdTypes[] = {BLOB_THRESHOLD_ABSOLUTE, BLOB_THRESHOLD_DYNAMIC};

// The index is kept as item data and uploaded as m_nPolarity: 0 for dark, 1 for bright.
const char* const kBinPolarityKeys[] = {"m_Dark", "m_Bright"};

// The index is the overlay mode the detector stores. It is not the row in the box, because the
// search region entry is there only for a free shape.
const char* const kOverlayModeKeys[] = {"m_Off", "m_Search region", "m_Blobs", "m_Blob contour"};

const QString kNotAvailable = QStringLiteral("n/a");

// Blocks the signals of a set of objects for its lifetime, whatever the path out.
class SignalsBlocked
{
public:
    explicit SignalsBlocked(std::initializer_list<QObject*> objects) : m_objects(objects)
    {
        // blockSignals returns the earlier state. Keeping it lets the destructor restore instead
        // of simply unblocking, so a widget that was already blocked stays blocked and guards can
        // be nested.
        for (QObject* o : m_objects) m_previous.append(o->blockSignals(true));
    }
    ~SignalsBlocked()
    {
        for (int i = 0; i < m_objects.size(); ++i) m_objects[i]->blockSignals(m_previous[i]);
    }
    // A copy would restore the saved states a second time, at a moment when they may no longer
    // apply.
    SignalsBlocked(const SignalsBlocked&) = delete;
    SignalsBlocked& operator=(const SignalsBlocked&) = delete;

private:
    QVector<QObject*> m_objects;
    QVector<bool> m_previous;
};

QLineEdit* readOnlyField(QWidget* parent, int width)
{
    auto* field = new QLineEdit(parent);
    field->setReadOnly(true);
    field->setMinimumWidth(width);
    return field;
}

} // namespace

CBlobDetectorBinarizationTab::CBlobDetectorBinarizationTab(QWidget* parent) : QWidget(parent)
{
    fw()->registerLanguageSwitch(this);
    CCapability* caps = fw()->capabilityTable();
    // Only the capability value 2 withholds the free shape; without a capability table it is
    // offered. The flag must be set before createRegionControls and connectControls, which both
    // read it.
    m_bFreeShapeAllowed = !(caps && caps->freeShapeCapability() == 2);

    m_pType = new QComboBox(this);
    // The rows start without text and carry the type as item data; reloadString finds the text
    // through that data.
    for (int type : kOfferedThresholdTypes) m_pType->addItem(QString(), type);
    m_pType->setMinimumWidth(150);
    m_pGroup = new QGroupBox(this);

    // Children are created in a fixed order (it is the tab order), then laid out.
    createAbsolutePage();
    createRelativePage();
    createDynamicPage();
    createRegionControls();
    createDisplayControls();
    QVBoxLayout* main = layOutThresholdGroup();
    layOutThresholdPages();
    layOutSettings(main);

    // Mode -1 matches no entry, so the first row, off, is selected. The box has to be filled
    // before reloadString, which reads its current mode and keeps it.
    fillOverlayModes(false, -1);
    m_pOverlay->setCurrentIndex(0);
    reloadString();

    // The connections come last so that the filling above reaches no handler. For the same reason
    // the first page has to be shown by an explicit call, which leaves just the absolute page
    // visible.
    connectControls();
    onThresholdTypeChanged(0);
}

void CBlobDetectorBinarizationTab::createAbsolutePage()
{
    m_pAbsolutePage = new QWidget(m_pGroup);
    m_pAbsolute = new CDoubleThreshold(m_pAbsolutePage, true, false);
    m_pAbsolute->disableColor(false);
    m_pAbsolute->setRange(0, 255);
    m_pAbsolute->setValues(0, 100);
    m_pAbsolute->disableScore(true);
    m_pPipette = new QPushButton(m_pAbsolutePage);
    {
        const QPixmap icon = CCustomisationManager::getInstance()->getPixmap(QStringLiteral("pipette.png"));
        m_pPipette->setIcon(QIcon(icon));
        // A pixmap that could not be loaded has size 0x0; the button then keeps its default icon
        // size.
        if (!icon.isNull()) m_pPipette->setIconSize(icon.size());
        m_pPipette->setFixedWidth(22);
    }
}

void CBlobDetectorBinarizationTab::createRelativePage()
{
    m_pRelativePage = new QWidget(m_pGroup);
    m_pRelative = new CDoubleThreshold(m_pRelativePage, true, false);
    m_pRelative->disableColor(false);
    // Relative limits are offsets from the reference value and may be negative: a grey value of
    // 180 at a reference of 200 is the offset -20.
    m_pRelative->setRange(-255, 255);
    m_pRelative->setValues(-20, 20);
    m_pRelative->disableScore(true);
    m_pReferenceLabel = new QLabel(m_pRelativePage);
    m_pReference = new QComboBox(m_pRelativePage);
    m_pReference->setMinimumWidth(120);
    // The data -1 stands for no reference; uploadData stores only values from 0 up.
    m_pReference->addItem(QString(), -1);
    m_pReferenceValueLabel = new QLabel(m_pRelativePage);
    m_pReferenceValue = readOnlyField(m_pRelativePage, 120);
    m_pAppliedLabel = new QLabel(m_pRelativePage);
    m_pAppliedMin = readOnlyField(m_pRelativePage, 50);
    m_pAppliedMax = readOnlyField(m_pRelativePage, 50);
}

void CBlobDetectorBinarizationTab::createDynamicPage()
{
    m_pDynamicPage = new QWidget(m_pGroup);
    m_pPolarityLabel = new QLabel(m_pDynamicPage);
    m_pPolarity = new QComboBox(m_pDynamicPage);
    for (int i = 0; i < 2; ++i) m_pPolarity->addItem(QString(), i);
    m_pPolarity->setMinimumWidth(100);
    m_pComputedLabel = new QLabel(m_pDynamicPage);
    m_pComputedMin = readOnlyField(m_pDynamicPage, 50);
    m_pComputedMax = readOnlyField(m_pDynamicPage, 50);
    // These two fields show what the algorithm computed. updateData fills them and uploadData does
    // not read them.
    m_pComputedMin->setEnabled(false);
    m_pComputedMax->setEnabled(false);
    m_pCorrection = new CSingleThresholdF(m_pDynamicPage, false, false, 0);
    m_pCorrection->setRange(-1.5f, 1.5f);
    m_pCorrection->setDecimals(2);
    m_pCorrection->setValue(0.0f);
    m_pCorrection->setSingleStep(0.01f);
    m_pCorrection->disableColor(true);
}

void CBlobDetectorBinarizationTab::createRegionControls()
{
    m_pBorder = new QCheckBox(this);
    m_pShapeLabel = new QLabel(this);
    m_pShape = new QComboBox(this);
    m_pShape->setMinimumWidth(120);
    // The row order matters beyond the display: reloadString assigns the texts by row, updateData
    // selects rows 0, 1 and 2 for rectangle, circle and free shape, and uploadData passes the row
    // on. The free shape comes last, so leaving it out shifts no other row.
    m_pShape->addItem(QString(), int(PluginKit::SHAPE_RECTANGLE));
    m_pShape->addItem(QString(), int(PluginKit::SHAPE_CIRCLE));
    if (m_bFreeShapeAllowed) m_pShape->addItem(QString(), int(PluginKit::SHAPE_FREE));
    m_pEditMask = new QPushButton(this);
    m_pEditMask->setEnabled(false);
}

void CBlobDetectorBinarizationTab::createDisplayControls()
{
    m_pOverlayLabel = new QLabel(this);
    m_pOverlay = new QComboBox(this);
    m_pOverlay->setMinimumWidth(120);
    m_pHistogramButton = new QPushButton(this);
    m_pHistogramButton->setMinimumWidth(120);
    m_pHistogram = new CColorDisplayHistogram(this);
    m_pHistogram->hide();
}

QVBoxLayout* CBlobDetectorBinarizationTab::layOutThresholdGroup()
{
    // Layout: the type box and the border switch over the threshold group, the
    // region and display settings under it in rows of caption, choice and
    // button; each threshold page in one row where the group is wide enough:
    // the page fits the room the image and the results leave at 1280x800.
    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(4, 2, 4, 2);
    main->setSpacing(2);
    auto* top = new QHBoxLayout;
    top->setSpacing(20);
    top->addWidget(m_pType);
    top->addWidget(m_pBorder);
    top->addStretch(1);
    main->addLayout(top);
    main->addWidget(m_pGroup);
    // The fixed vertical policy holds the group at the height its visible page needs; spare height
    // goes to the stretch at the end of layOutSettings.
    m_pGroup->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* groupLayout = new QVBoxLayout(m_pGroup);
    groupLayout->setContentsMargins(4, 2, 4, 2);
    groupLayout->addWidget(m_pAbsolutePage, 0, Qt::AlignTop);
    groupLayout->addWidget(m_pRelativePage);
    groupLayout->addWidget(m_pDynamicPage);
    return main;
}

void CBlobDetectorBinarizationTab::layOutThresholdPages()
{
    // the pipette beside the range's values
    auto* absolute = new QHBoxLayout(m_pAbsolutePage);
    absolute->setContentsMargins(0, 0, 0, 0);
    absolute->setSpacing(4);
    absolute->addWidget(m_pAbsolute, 1);
    absolute->addWidget(m_pPipette, 0, Qt::AlignBottom);

    auto* relative = new QGridLayout(m_pRelativePage);
    relative->setContentsMargins(0, 0, 0, 0);
    relative->setVerticalSpacing(2);
    relative->addWidget(m_pRelative, 0, 0, 1, 3);
    relative->addWidget(m_pReferenceLabel, 1, 0);
    relative->addWidget(m_pReference, 1, 1, 1, 2);
    relative->addWidget(m_pReferenceValueLabel, 2, 0);
    relative->addWidget(m_pAppliedLabel, 2, 1, 1, 2);
    relative->addWidget(m_pReferenceValue, 3, 0);
    relative->addWidget(m_pAppliedMin, 3, 1);
    relative->addWidget(m_pAppliedMax, 3, 2);

    // the correction factor beside the brightness and the computed threshold
    auto* dynamic = new QGridLayout(m_pDynamicPage);
    dynamic->setContentsMargins(0, 0, 0, 0);
    dynamic->setVerticalSpacing(2);
    dynamic->addWidget(m_pPolarityLabel, 0, 0);
    dynamic->addWidget(m_pComputedLabel, 0, 1, 1, 2);
    dynamic->addWidget(m_pPolarity, 1, 0);
    dynamic->addWidget(m_pComputedMin, 1, 1);
    dynamic->addWidget(m_pComputedMax, 1, 2);
    dynamic->setColumnMinimumWidth(3, 10);
    // The correction spans both rows and its column takes the spare width, so the polarity and the
    // computed limits stay compact on the left.
    dynamic->addWidget(m_pCorrection, 0, 4, 2, 1, Qt::AlignBottom);
    dynamic->setColumnStretch(4, 1);
}

void CBlobDetectorBinarizationTab::layOutSettings(QVBoxLayout* main)
{
    auto* settings = new QGridLayout;
    settings->setHorizontalSpacing(8);
    settings->setVerticalSpacing(1);
    settings->addWidget(m_pShapeLabel, 0, 0);
    settings->addWidget(m_pShape, 0, 1);
    settings->addWidget(m_pEditMask, 0, 2, Qt::AlignLeft);
    settings->addWidget(m_pOverlayLabel, 1, 0);
    settings->addWidget(m_pOverlay, 1, 1);
    settings->addWidget(m_pHistogramButton, 1, 2, Qt::AlignLeft);
    settings->setColumnStretch(3, 1);
    main->addLayout(settings);
    main->addStretch(1);
}

void CBlobDetectorBinarizationTab::connectControls()
{
    connect(m_pType, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CBlobDetectorBinarizationTab::onThresholdTypeChanged);
    connect(m_pAbsolute, &CDoubleThreshold::dataChanged, this, &CBlobDetectorBinarizationTab::dataChanged);
    // The inversion is uploaded together with the limits, so a change of it has to be announced as
    // well.
    connect(m_pAbsolute, &CDoubleThreshold::rangeInverted, this, [this] { emit dataChanged(); });
    connect(m_pPipette, &QPushButton::clicked, this, &CBlobDetectorBinarizationTab::onPipetteButtonClicked);
    connect(m_pRelative, &CDoubleThreshold::dataChanged, this, &CBlobDetectorBinarizationTab::dataChanged);
    connect(m_pReference, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CBlobDetectorBinarizationTab::onReferenceDetectorChanged);
    connect(m_pPolarity, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CBlobDetectorBinarizationTab::dataChanged);
    connect(m_pCorrection, &CSingleThresholdF::dataChanged, this, &CBlobDetectorBinarizationTab::dataChanged);
    connect(m_pBorder, &QCheckBox::stateChanged, this, &CBlobDetectorBinarizationTab::dataChanged);
    connect(m_pShape, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CBlobDetectorBinarizationTab::onShapeChanged);
    if (m_bFreeShapeAllowed)
        connect(m_pEditMask, &QPushButton::clicked, this, &CBlobDetectorBinarizationTab::onEditMask);
    connect(m_pHistogramButton, &QPushButton::clicked, this, &CBlobDetectorBinarizationTab::onHistogram);
    // valueChanged is overloaded, so the signature has to be spelled out; the lambda turns the
    // enum into the int that the handler takes.
    connect(m_pHistogram,
            QOverload<CColorDisplayHistogram::CatchBin, int, int, int, bool>::of(&CColorDisplayHistogram::valueChanged),
            this, [this](CColorDisplayHistogram::CatchBin which, int channel, int low, int high, bool invert) {
                onHistValueChanged(int(which), channel, low, high, invert);
            });
    connect(m_pOverlay, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CBlobDetectorBinarizationTab::onOverlayChanged);
}

CBlobDetectorBinarizationTab::~CBlobDetectorBinarizationTab() { fw()->unregisterLanguageSwitch(this); }

// Rebuilds the box and selects by mode instead of by row: the contour, mode 3, is in row 3 with
// the search region entry and in row 2 without it. A mode that is not offered falls back to row 0,
// off.
void CBlobDetectorBinarizationTab::fillOverlayModes(bool withSearchRegion, int mode)
{
    // Clearing and refilling changes the current index. Unblocked, that would run onOverlayChanged
    // and write a passing mode into the detector.
    const QSignalBlocker block(m_pOverlay);
    m_pOverlay->clear();
    for (int m = 0; m < 4; ++m)
        if (m != 1 || withSearchRegion) m_pOverlay->addItem(trIn(kBinContext, kOverlayModeKeys[m]), m);
    const int index = m_pOverlay->findData(mode);
    m_pOverlay->setCurrentIndex(index >= 0 ? index : 0);
}

void CBlobDetectorBinarizationTab::reloadString()
{
    // Holds the widgets whose signals lead to dataChanged, so that a language switch does not pass
    // for an edit.
    const SignalsBlocked blocked{m_pType,       m_pAbsolute, m_pRelative, m_pReference, m_pPolarity,
                                 m_pCorrection, m_pBorder,   m_pShape,    m_pOverlay};
    m_pAbsolute->setLabel(trIn(kBinContext, "m_Absolute threshold_Label"), true);
    m_pRelative->setLabel(trIn(kBinContext, "m_Relative threshold_Label"), true);
    m_pCorrection->setLabel(trIn(kBinContext, "m_Threshold correction factor"), true);
    m_pReferenceLabel->setText(trIn(kBinContext, "m_Reference detector"));
    m_pReferenceValueLabel->setText(trIn(kBinContext, "m_Reference value"));
    m_pAppliedLabel->setText(trIn(kBinContext, "m_Absolute threshold_Label"));
    m_pPolarityLabel->setText(trIn(kBinContext, "m_Brightness"));
    m_pComputedLabel->setText(trIn(kBinContext, "m_Absolute threshold_Label"));
    m_pShapeLabel->setText(trIn(kBinContext, "m_Search Region"));
    m_pOverlayLabel->setText(trIn(kBinContext, "m_Overlay"));
    m_pBorder->setText(trIn(kBinContext, "m_Boundary Blobs"));
    m_pEditMask->setText(trIn(kBinContext, "m_Edit search region"));
    m_pHistogramButton->setText(trIn(kBinContext, "m_Histogram"));
    static const char* const shapeKeys[] = {"m_Rectangle", "m_Circle", "m_Free shape"};
    for (int i = 0; i < m_pShape->count() && i < 3; ++i) m_pShape->setItemText(i, trIn(kBinContext, shapeKeys[i]));
    // The text follows the stored type, not the row, because the relative types are left out of
    // the permanent rows. An added row with a type outside the table keeps its number as text.
    for (int i = 0; i < m_pType->count(); ++i) {
        const int type = m_pType->itemData(i).toInt();
        if (type >= 0 && type < 4) m_pType->setItemText(i, trIn(kBinContext, kThresholdTypeKeys[type]));
    }
    for (int i = 0; i < 2; ++i) m_pPolarity->setItemText(i, trIn(kBinContext, kBinPolarityKeys[i]));
    // The current mode is saved before the box is rebuilt with the new texts. An empty selection
    // has no valid data and becomes -1, which selects off.
    const int mode = m_pOverlay->currentData().isValid() ? m_pOverlay->currentData().toInt() : -1;
    fillOverlayModes(m_pShape->currentData().toInt() == PluginKit::SHAPE_FREE, mode);
    if (m_pReference->count() > 0) m_pReference->setItemText(0, trIn(kBinContext, "m_Not selected"));
    updateReferenceToolTip();
}

// The box already shows the chosen row here, so only the page has to follow.
void CBlobDetectorBinarizationTab::onThresholdTypeChanged(int index)
{
    setThresholdType(m_pType->itemData(index).toInt(), false);
    emit dataChanged();
}

// Shows the page that belongs to a type and, with select, moves the box to it as well. Selecting
// changes the box's index, so the caller blocks m_pType first, as updateData does; otherwise
// onThresholdTypeChanged would announce an edit.
void CBlobDetectorBinarizationTab::setThresholdType(int type, bool select)
{
    if (select) {
        // A type the box does not offer (a sensor block or a job file may hold
        // one) is shown as it is, so that the upload writes it back unchanged;
        // such an entry lasts only while its detector is shown.
        const int offered = int(sizeof kOfferedThresholdTypes / sizeof kOfferedThresholdTypes[0]);
        while (m_pType->count() > offered) m_pType->removeItem(m_pType->count() - 1);
        int index = m_pType->findData(type);
        // A type outside the table, say 7, gets a row with the text "7" and the data 7, so
        // uploadData returns exactly that number.
        if (index < 0) {
            m_pType->addItem(type >= 0 && type < 4 ? trIn(kBinContext, kThresholdTypeKeys[type]) : QString::number(type), type);
            index = m_pType->count() - 1;
        }
        m_pType->setCurrentIndex(index);
    }
    // Both relative types share one page. The histogram grabs the mouse for the absolute type
    // alone. A type that matches no branch leaves the pages and the histogram as they were.
    if (type == BLOB_THRESHOLD_RELATIVE_OFFSET || type == BLOB_THRESHOLD_RELATIVE_SCALING) {
        m_pAbsolutePage->hide();
        m_pRelativePage->show();
        m_pDynamicPage->hide();
        m_pHistogram->setGrabMouseActive(false);
    } else if (type == BLOB_THRESHOLD_ABSOLUTE) {
        m_pAbsolutePage->show();
        m_pRelativePage->hide();
        m_pDynamicPage->hide();
        m_pHistogram->setGrabMouseActive(true);
    } else if (type == BLOB_THRESHOLD_DYNAMIC) {
        m_pAbsolutePage->hide();
        m_pRelativePage->hide();
        m_pDynamicPage->show();
        m_pHistogram->setGrabMouseActive(false);
    }
}

void CBlobDetectorBinarizationTab::onReferenceDetectorChanged(int index)
{
    // Row 0 is the "not selected" entry. The values of the former reference are cleared at once
    // instead of staying until the next updateData.
    if (index == 0) {
        m_pReferenceValue->setText(kNotAvailable);
        m_pAppliedMin->setText(kNotAvailable);
        m_pAppliedMax->setText(kNotAvailable);
    }
    emit dataChanged();
}

void CBlobDetectorBinarizationTab::fillReferenceDetectors()
{
    // Refilling resets the selection to row 0, which must not count as the user dropping the
    // reference. The caller selects the stored reference again afterwards, as updateData does.
    const QSignalBlocker block(m_pReference);
    const QString notSelected = trIn(kBinContext, "m_Not selected");
    m_pReference->clear();
    m_pReference->addItem(notSelected, -1);
    CJob* job = fw()->activeJob();
    if (!job) return;
    const QString brightness = QStringLiteral("Navigatable.Detector.Brightness");
    // The map is handed over to the caller and deleted here. Its keys become the item data, which
    // uploadData stores as the reference.
    if (QMap<int, QString>* candidates = job->findDetectors(brightness, m_pBound)) {
        for (auto it = candidates->constBegin(); it != candidates->constEnd(); ++it) m_pReference->addItem(it.value(), it.key());
        delete candidates;
    }
    updateReferenceToolTip();
}

// Tells two causes of an empty choice apart, so it has to run after the box is filled. With two
// brightness detectors in the job but none among the candidates for m_pBound, the first count is 2
// and the box holds only its "not selected" row: the mispositioned text appears. With no such
// detector in the job, the other text does.
void CBlobDetectorBinarizationTab::updateReferenceToolTip()
{
    CJob* job = fw()->activeJob();
    if (!job) return;
    const QString brightness = QStringLiteral("Navigatable.Detector.Brightness");
    int all = 0;
    if (QMap<int, QString>* every = job->findDetectors(brightness, nullptr)) {
        all = every->size();
        delete every;
    }
    if (all == 0) m_pReference->setToolTip(trIn(kBinContext, "m_Tooltip_NoReferenceDetector"));
    else if (m_pReference->count() < 2) m_pReference->setToolTip(trIn(kBinContext, "m_Tooltip_MispositionedReferenceDetector"));
    else m_pReference->setToolTip(QString());
}

void CBlobDetectorBinarizationTab::updateData(CDetectorInfo* info, bool resultOnly)
{
    const SignalsBlocked blocked{m_pHistogram, m_pType,       m_pAbsolute, m_pRelative, m_pPipette,
                                 m_pReference, m_pPolarity,   m_pCorrection, m_pBorder, m_pShape,
                                 m_pEditMask,  m_pOverlay,    m_pHistogramButton};
    // Bound before the type check, so a null info or another kind of detector also releases the
    // previous one, and the handlers that go through m_pBound then do nothing.
    // fillReferenceDetectors needs the new value too.
    m_pBound = info;
    auto* blob = qobject_cast<CBlobDetectorInfo*>(info);
    CDtc_Blob* b = blob ? blob->blob() : nullptr;
    if (!b) return;

    // A negative reference value means there is none to show, even when a reference detector is
    // chosen.
    if (blob->referenceDetectors().isEmpty() || b->m_nReferenceValue < 0) {
        m_pReferenceValue->setText(kNotAvailable);
        m_pAppliedMin->setText(kNotAvailable);
        m_pAppliedMax->setText(kNotAvailable);
    } else {
        m_pReferenceValue->setText(QString::number(b->m_nReferenceValue));
        m_pAppliedMin->setText(QString::number(b->m_nThresholdMin));
        m_pAppliedMax->setText(QString::number(b->m_nThresholdMax));
    }
    m_pComputedMin->setText(QString::number(b->m_nThresholdMin));
    m_pComputedMax->setText(QString::number(b->m_nThresholdMax));
    m_pHistogram->updateData(info, resultOnly);
    m_pHistogram->setData(0, float(b->m_nThresholdMin), float(b->m_nThresholdMax), 0.0f, true, b->m_bChannel[0],
                          b->m_bThresholdInvert);
    // Results end here. What follows overwrites the inputs and would discard an entry that has not
    // been uploaded yet.
    if (resultOnly) return;

    // The candidates have to be in the box before the stored reference can be found in it further
    // down.
    fillReferenceDetectors();
    setThresholdType(b->m_nThresholdType, true);
    m_pAbsolute->setValues(b->m_nThresholdAbsMin, b->m_nThresholdAbsMax);
    m_pAbsolute->setInvert(b->m_bThresholdAbsInvert);
    m_pRelative->setValues(b->m_nThresholdOffsetMin, b->m_nThresholdOffsetMax);
    // An empty reference list yields -1 and so finds the "not selected" row. A stored detector
    // that is not among the candidates is not found and leads to row 0 as well.
    const int reference = m_pReference->findData(blob->referenceDetectors().value(0, -1));
    m_pReference->setCurrentIndex(reference >= 0 ? reference : 0);
    const int polarity = m_pPolarity->findData(b->m_nPolarity);
    if (polarity >= 0) m_pPolarity->setCurrentIndex(polarity);
    m_pCorrection->setValue(b->m_fThresholdCorrectionFactor);
    m_pBorder->setChecked(b->m_bBorderBlobActive);

    // The shape is read from the first region of the overlay, because the mask button and the
    // overlay choices depend on it. Without an overlay or a region the rectangle row is used.
    CImageWidgetOverlay* overlay = blob->imageWidgetOverlay();
    const CRoiUI* region = overlay ? overlay->roiAt(0) : nullptr;
    const int code = region ? region->getShape() : 0;
    const int shapeIndex = code == PluginKit::SHAPE_FREE ? 2 : code == PluginKit::SHAPE_CIRCLE ? 1 : 0;
    m_pEditMask->setEnabled(code == PluginKit::SHAPE_FREE);
    fillOverlayModes(code == PluginKit::SHAPE_FREE, blob->overlayMode());
    // Where the free shape is not offered the box has just rows 0 and 1, so row 2 must not be
    // selected.
    if (shapeIndex < m_pShape->count()) m_pShape->setCurrentIndex(shapeIndex);
}

void CBlobDetectorBinarizationTab::uploadData()
{
    CBlobDetectorInfo* blob = currentBlob();
    CDtc_Blob* b = blob ? blob->blob() : nullptr;
    if (!b) return;
    b->m_nThresholdType = m_pType->currentData().toInt();
    // Clamped before the narrowing cast: 256 would otherwise wrap to 0 in an unsigned char.
    b->m_nThresholdAbsMin = static_cast<unsigned char>(qBound(0, m_pAbsolute->minimumValue(), 255));
    b->m_nThresholdAbsMax = static_cast<unsigned char>(qBound(0, m_pAbsolute->maximumValue(), 255));
    b->m_bThresholdAbsInvert = m_pAbsolute->isInverted();
    b->m_nThresholdOffsetMin = m_pRelative->minimumValue();
    b->m_nThresholdOffsetMax = m_pRelative->maximumValue();
    // The list is emptied first, so this page stores one reference at most and a deselected one
    // does not linger.
    blob->referenceDetectors().clear();
    // Without a current row the data is invalid, and toInt would turn it into 0, which would pass
    // for a detector's key; hence the explicit -1.
    const int reference = m_pReference->currentData().isValid() ? m_pReference->currentData().toInt() : -1;
    if (reference >= 0) blob->referenceDetectors().append(reference);
    b->m_nPolarity = m_pPolarity->currentData().toInt();
    b->m_fThresholdCorrectionFactor = m_pCorrection->value();
    b->m_bBorderBlobActive = m_pBorder->isChecked();
    if (m_pOverlay->currentIndex() >= 0) blob->setOverlayMode(m_pOverlay->currentData().toInt());
    // setShapeIndex gets the row of the box, whereas onShapeChanged passes the shape code from the
    // item data to the image widget.
    if (m_pShape->currentIndex() >= 0) blob->setShapeIndex(m_pShape->currentIndex());
}

void CBlobDetectorBinarizationTab::onPipetteButtonClicked()
{
    // The next click on the image sets the threshold around its grey value.
    if (CBlobDetectorInfo* blob = currentBlob()) blob->setPipetteTarget(1);
}

// Applies the new shape to the region in the image at once, then brings the mask button and the
// overlay choices in line with it. dataChanged goes out last, when the page is consistent again.
void CBlobDetectorBinarizationTab::onShapeChanged()
{
    const int code = m_pShape->currentData().toInt();
    CMainWindow* window = fw()->mainWindow();
    CImageWidget* widget = window && window->imageWindow() ? window->imageWindow()->imageWidget() : nullptr;
    if (widget) widget->changeROIShape(static_cast<unsigned char>(code), 0);
    const int searchRegion = m_pOverlay->findData(1);
    if (code != PluginKit::SHAPE_FREE) {
        m_pEditMask->setEnabled(false);
        if (searchRegion >= 0) {
            // Removing the row and selecting another would each run onOverlayChanged. After the
            // removal row 1 holds the blobs mode, which is selected whatever was chosen before.
            const QSignalBlocker block(m_pOverlay);
            m_pOverlay->removeItem(searchRegion);
            m_pOverlay->setCurrentIndex(1);
        }
    } else {
        m_pEditMask->setEnabled(true);
        if (searchRegion < 0) {
            // Row 1 puts the entry back between off and blobs, the same order fillOverlayModes
            // produces.
            const QSignalBlocker block(m_pOverlay);
            m_pOverlay->insertItem(1, trIn(kBinContext, "m_Search region"), 1);
        }
        fw()->setHelp(QStringLiteral("ZcEditROI.html"));
    }
    fw()->updateFlashInfo();
    emit dataChanged();
}

void CBlobDetectorBinarizationTab::information(const char* key)
{
    CMainWindow* window = fw()->mainWindow();
    QMessageBox::information(this, window ? window->windowTitle() : QString(), trIn(kBinContext, key), QMessageBox::Ok);
}

// Lets the user edit the mask of the free-shaped search region. The dialog works on the region of
// the overlay; only after acceptance is the mask copied to the algorithm's region and the detector
// run again.
void CBlobDetectorBinarizationTab::onEditMask()
{
    auto* blob = qobject_cast<CBlobDetectorInfo*>(m_pBound);
    CImageWidgetOverlay* overlay = blob ? blob->imageWidgetOverlay() : nullptr;
    if (!overlay) return;
    const QList<CRoiUI*>& rois = overlay->getROIs();
    // Takes the first region with purpose 1, or region 0 if none has it. The same index addresses
    // the algorithm's region below, so both lists have to keep the same order.
    int place = 0;
    for (int i = 0; i < rois.size(); ++i)
        if (rois.at(i) && rois.at(i)->getPurpose() == 1) {
            place = i;
            break;
        }
    CRoiUI* region = overlay->roiAt(place);
    // The type check is needed for the static_cast below, which does not verify that the region
    // really is a rectangle mask.
    if (!region || region->getShape() != PluginKit::SHAPE_FREE || !region->getROI()
        || region->getROI()->GetType() != ROI_RECTANGLE_MASK) {
        information("m_Invalid roi type");
        return;
    }
    CImage* masked = blob->blob()->m_pMaskImage;
    if (!masked) {
        information("m_Invalid pattern image");
        return;
    }
    overlay->setPatternImage(masked);
    CPatternMaskingDialog dialog(overlay->pattern(), region->getROI(), nullptr, this);
    if (dialog.exec() != QDialog::Accepted) return;
    // The algorithm's region is fetched separately, so its type is checked as well before it is
    // cast and receives the mask.
    CRoi* target = blob->blob()->GetRoi(static_cast<unsigned int>(place));
    if (!target || target->GetType() != ROI_RECTANGLE_MASK) {
        information("m_Invalid roi");
        return;
    }
    unsigned char* cells = nullptr;
    int rows = 0, cols = 0;
    static_cast<CRoi_RectangleMask*>(region->getROI())->GetMask(&cells, &rows, &cols);
    static_cast<CRoi_RectangleMask*>(target)->SetMask(cells, rows, cols);
    blob->execute();
}

void CBlobDetectorBinarizationTab::onHistogram()
{
    fw()->setHelp(QStringLiteral("ZcDetectorBlob_Bin_Histo.html"));
    // The button only opens the histogram; a second click changes nothing but the help page.
    // Closing is left to hideHistogram.
    if (!m_pHistogram->isHidden()) return;
    m_pHistogram->show();
    CJob* job = fw()->activeJob();
    // The curve is loaded when the histogram opens; without a current detector it opens without
    // new data.
    if (CDetectorInfo* current = job ? job->getCurrentDetector() : nullptr) m_pHistogram->updateHistogramCurveData(current);
}

void CBlobDetectorBinarizationTab::onOverlayChanged(int index)
{
    CBlobDetectorInfo* blob = currentBlob();
    // The mode comes from the item data because rows shift with the search region entry. An index
    // of -1, no selection, stores nothing.
    if (blob && index >= 0) blob->setOverlayMode(m_pOverlay->itemData(index).toInt());
    emit dataChanged();
}

// Redraws the limits in the histogram from the bound detector. Blocked, so that they do not come
// back through onHistValueChanged as if the user had moved them.
void CBlobDetectorBinarizationTab::updateHistogramData()
{
    auto* blob = qobject_cast<CBlobDetectorInfo*>(m_pBound);
    CDtc_Blob* b = blob ? blob->blob() : nullptr;
    if (!b) return;
    const QSignalBlocker block(m_pHistogram);
    m_pHistogram->setData(0, float(b->m_nThresholdMin), float(b->m_nThresholdMax), 0.0f, true, true, b->m_bThresholdInvert);
}

// Takes over limits set in the histogram, where they are absolute grey values. The relative page
// holds offsets, so the reference is subtracted: with a reference of 120, limits of 100 and 150
// become -20 and 30. The type stored in the detector decides, not the one in the box; for the
// other types no limits are taken over. Channels other than 0 are ignored.
void CBlobDetectorBinarizationTab::onHistValueChanged(int, int channel, int low, int high, bool invert)
{
    auto* blob = qobject_cast<CBlobDetectorInfo*>(m_pBound);
    CDtc_Blob* b = blob ? blob->blob() : nullptr;
    if (channel != 0 || !b) return;
    {
        // Both widgets are silent while inversion and limits are set, so the change is announced
        // once, by the emit after the block.
        const QSignalBlocker a(m_pAbsolute), r(m_pRelative);
        if (b->m_nThresholdType == BLOB_THRESHOLD_ABSOLUTE) {
            m_pAbsolute->setInvert(invert);
            m_pAbsolute->setValues(low, high);
        } else if (b->m_nThresholdType == BLOB_THRESHOLD_RELATIVE_OFFSET) {
            m_pRelative->setInvert(invert);
            m_pRelative->setValues(low - b->m_nReferenceValue, high - b->m_nReferenceValue);
        }
    }
    emit dataChanged();
}

void CBlobDetectorBinarizationTab::restoreHistogram()
{
    // Reopens the histogram only if hideHistogram found it open, so one that the user never opened
    // stays closed.
    if (m_bHistogramOpen && m_pHistogram->isHidden()) m_pHistogram->show();
}

void CBlobDetectorBinarizationTab::hideHistogram()
{
    // isVisible is true only while all parent widgets are shown too, so this has to be called
    // while the page is still on screen; otherwise an open histogram is remembered as closed.
    m_bHistogramOpen = m_pHistogram->isVisible();
    m_pHistogram->hide();
}

void CBlobDetectorBinarizationTab::onShowFilterDefectWarning()
{
    // Defect features are seen best with the contour overlay; the user decides.
    const int contour = m_pOverlay->findData(3);
    // Mode 3 is the contour. If it is already selected there is nothing to ask.
    if (contour < 0 || m_pOverlay->currentIndex() == contour) return;
    const QMessageBox::StandardButton answer
        = QMessageBox::question(this, fw()->productName(), trIn(kBinContext, "m_BlobOverlay_SwitchToContourOverlay"),
                                QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton);
    // Signals are left on here, so onOverlayChanged stores the new mode in the detector and
    // announces it.
    if (answer == QMessageBox::Yes) m_pOverlay->setCurrentIndex(contour);
}

void CBlobDetectorBinarizationTab::showEvent(QShowEvent* event)
{
    // Set at each showing, because the histogram button and the free shape switch the help to
    // pages of their own.
    fw()->setHelp(QStringLiteral("ZcDetectorBlob_Bin.html"));
    QWidget::showEvent(event);
}
