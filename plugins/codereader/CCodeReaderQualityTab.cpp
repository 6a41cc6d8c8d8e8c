#include "CCodeReaderQualityTab.h"

#include "CodeReaderUi.h"

#include <CSingleThreshold.h>

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

const char* const kResultTypeKeys[] = {"m_Numeric", "m_Letter"};

// Grades 0..4 read F, D, C, B, A, each letter under the place of its grade on
// the threshold's bar: spread over the whole row they stood under the value box
// and between the grades.
class LetterScale : public QWidget
{
public:
    LetterScale(QWidget* threshold, QWidget* parent) : QWidget(parent), m_threshold(threshold)
    {
        for (const char* letter : {"F", "D", "C", "B", "A"})
            m_letters << new QLabel(QString::fromLatin1(letter), this);
        threshold->installEventFilter(this);
        if (QWidget* bar = thresholdBar())
            bar->installEventFilter(this);
    }
    QSize sizeHint() const override { return QSize(0, m_letters.first()->sizeHint().height()); }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Resize || e->type() == QEvent::Move || e->type() == QEvent::Show)
            place();
        return false;
    }
    void resizeEvent(QResizeEvent*) override { place(); }
    void showEvent(QShowEvent*) override { place(); }

private:
    // The bar is the threshold's one part that is neither a caption, a value box nor a check box.
    QWidget* thresholdBar() const
    {
        for (QWidget* w : m_threshold->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            if (!qobject_cast<QLabel*>(w) && !qobject_cast<QAbstractSpinBox*>(w) && !qobject_cast<QAbstractButton*>(w))
                return w;
        return nullptr;
    }
    void place()
    {
        const QWidget* bar = thresholdBar();
        if (!bar || !window())
            return;
        // the bar draws grade g at 1 + g / 4 * (width - 2) from its left edge
        const int left = bar->mapTo(window(), QPoint()).x() - mapTo(window(), QPoint()).x();
        for (int g = 0; g < m_letters.size(); ++g) {
            QLabel* letter = m_letters[g];
            letter->adjustSize();
            const double x = left + 1 + g * (bar->width() - 2) / 4.0;
            letter->move(qBound(0, qRound(x - letter->width() / 2.0), qMax(0, width() - letter->width())), 0);
        }
    }

    QWidget* m_threshold;
    QList<QLabel*> m_letters;
};

} // namespace

CCodeReaderQualityTab::CCodeReaderQualityTab(QWidget* parent, const char* context, QList<const char*> qualityTypeKeys)
    : QWidget(parent), m_context(context), m_qualityTypeKeys(std::move(qualityTypeKeys))
{
    m_pQualityTypeLabel = new QLabel(this);
    m_pQualityType = new QComboBox(this);
    m_pResultTypeLabel = new QLabel(this);
    m_pResultType = new QComboBox(this);
    m_pThresholdGroup = new QGroupBox(this);
    m_pThresholdGroup->setCheckable(true);
    m_pThreshold = new CSingleThreshold(this, false, false, 0);
    // beside the parameter it names: no caption row of its own
    m_pThreshold->setLabel(QString(), false);
    m_pThreshold->setSpinBoxWidth(60);
    m_pParameter = new QComboBox(this);
    m_pLetters = new LetterScale(m_pThreshold, this);
    m_pThreshold->setRange(0, 4);
    m_pThreshold->setValue(0);
    // A grade passes at or above the minimum: the bar's pass colour lies above it.
    m_pThreshold->setInvert(true);

    // The norm and the result type side by side, the threshold group under
    // them with the parameter beside its threshold: the page fits the room the
    // image leaves at 1280x800.
    m_pGroupGrid = new QGridLayout(m_pThresholdGroup);
    m_pGroupGrid->setContentsMargins(9, 4, 9, 4);
    m_pGroupGrid->setHorizontalSpacing(15);
    auto* thresholdColumn = new QVBoxLayout();
    thresholdColumn->setSpacing(2);
    thresholdColumn->addWidget(m_pThreshold);
    thresholdColumn->addWidget(m_pLetters);
    thresholdColumn->addStretch();
    m_pGroupGrid->addWidget(m_pParameter, 0, 0, Qt::AlignLeft | Qt::AlignTop);
    m_pGroupGrid->addLayout(thresholdColumn, 0, 1);
    m_pGroupGrid->setColumnStretch(1, 1);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(9, 6, 9, 4);
    grid->setHorizontalSpacing(30);
    grid->setVerticalSpacing(2);
    grid->addWidget(m_pQualityTypeLabel, 0, 0);
    grid->addWidget(m_pResultTypeLabel, 0, 1);
    grid->addWidget(m_pQualityType, 1, 0, Qt::AlignLeft);
    grid->addWidget(m_pResultType, 1, 1, Qt::AlignLeft);
    grid->setRowMinimumHeight(2, 10);
    grid->addWidget(m_pThresholdGroup, 3, 0, 1, 3);
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(4, 1);

    connect(m_pQualityType, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CCodeReaderQualityTab::onQualityTypeChanged);
    connect(m_pResultType, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CCodeReaderQualityTab::onQualityResultTypeChanged);
    connect(m_pParameter, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CCodeReaderQualityTab::onQualityParameterChanged);
    connect(m_pThreshold, &CThresholdBase::dataChanged, this, &CCodeReaderQualityTab::onThresholdChanged);
    connect(m_pThresholdGroup, &QGroupBox::clicked, this, &CCodeReaderQualityTab::onThresholdStateChanged);
    XWUi::fw()->registerLanguageSwitch(this);
}

CCodeReaderQualityTab::~CCodeReaderQualityTab() { XWUi::fw()->unregisterLanguageSwitch(this); }

void CCodeReaderQualityTab::applyEnabling(bool lettersAllowed)
{
    m_pThresholdGroup->setEnabled(m_pQualityType->currentIndex() != 0);
    const bool letters = m_pResultType->currentIndex() == 1 && lettersAllowed;
    m_pLetters->setVisible(letters);
}

void CCodeReaderQualityTab::setParameterKeys(const QList<const char*>& keys)
{
    const QSignalBlocker block(m_pParameter);
    const int row = m_pParameter->currentIndex();
    m_parameterKeys = keys;
    m_pParameter->clear();
    for (const char* key : keys)
        m_pParameter->addItem(XWUi::tr(m_context, key));
    m_pParameter->setCurrentIndex(row >= 0 && row < keys.size() ? row : 0);
}

void CCodeReaderQualityTab::onThresholdChanged()
{
    const Members m = members();
    if (!m.thresholdMin)
        return;
    *m.thresholdMin = static_cast<signed char>(m_pThreshold->value());
    emit dataChanged();
}

void CCodeReaderQualityTab::onThresholdStateChanged(bool on)
{
    const Members m = members();
    if (!m.thresholdActive)
        return;
    *m.thresholdActive = on;
    emit dataChanged();
}

void CCodeReaderQualityTab::showGrade()
{
    const Members m = members();
    const bool graded = m.firstGrades && m.decodedCount > 0 && m.parameter >= 0 && m.parameter < m.gradeSlots;
    int grade = graded ? m.firstGrades[m.parameter] : 0;
    // In the letter form the reader keeps letters, not grades: "A" (4) to "D"
    // (1) and "F" (0). A parameter of a wider range (mean light) stays a number.
    if (m_pThreshold->maximum() == 4) {
        if (grade == 'F')
            grade = 0;
        else if (grade >= 'A' && grade <= 'D')
            grade = 'E' - grade;
    }
    const QSignalBlocker block(m_pThreshold);
    m_pThreshold->setResult(grade);
}

void CCodeReaderQualityTab::reloadString()
{
    m_pQualityTypeLabel->setText(XWUi::tr(m_context, "m_Quality Type"));
    m_pResultTypeLabel->setText(XWUi::tr(m_context, "m_Quality result type"));
    m_pThresholdGroup->setTitle(XWUi::tr(m_context, "m_Threshold"));
    XWUi::setItemTexts(m_pQualityType, m_context, m_qualityTypeKeys.toVector().constData(), m_qualityTypeKeys.size());
    XWUi::setItemTexts(m_pResultType, m_context, kResultTypeKeys, 2);
    XWUi::setItemTexts(m_pParameter, m_context, m_parameterKeys.toVector().constData(), m_parameterKeys.size());
}
