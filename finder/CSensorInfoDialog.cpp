/*
 * Two dialogs are built here. The first turns one sensor record into name/value rows, shows them
 * in a read-only table sized to its content, and can put the same rows on the clipboard as
 * tab-separated text. Its rows are worked out as plain string pairs before any table item exists,
 * so the formatting stays apart from the widgets. The second edits the root path for job set
 * files: it loads the path from the finder preferences, lets the user browse for another, and
 * writes it back only when the set button confirms it.
 */
#include "CSensorInfoDialog.h"

#include "CDataManager.h"

#include "CFinderContext.h"
#include "FinderUi.h"

#include <CBrandSpecific.h>
#include <CCustomisationManager.h>
#include <CJobPropertyMap.h>
#include <CPreferences.h>
#include <CTarrow.h>
#include <SensorInfo.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

CSensorInfoDialog::CSensorInfoDialog(SensorInfo* sensor, QWidget* parent)
    : QDialog(parent)
{
    auto* layout = new QVBoxLayout(this);
    m_table = new QTableWidget(0, 2, this);
    m_table->setHorizontalHeaderLabels({tr("m_Name"), tr("m_Value")});
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setCornerButtonEnabled(false);
    m_table->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    layout->addWidget(m_table);
    auto* row = new QHBoxLayout;
    m_copy = new QPushButton(tr("m_Copy"), this);
    m_ok = new QPushButton(tr("m_Ok"), this);
    row->addWidget(m_copy);
    row->addWidget(m_ok);
    layout->addLayout(row);
    m_ok->setFocus();
    setMinimumSize(300, 300);
    connect(m_ok, &QPushButton::clicked, this, &CSensorInfoDialog::accept);
    connect(m_copy, &QPushButton::clicked, this, &CSensorInfoDialog::onCopy);
    // A null sensor leaves an empty table with working buttons, since the connections are already
    // made. Title and size then keep their defaults, apart from the 300x300 minimum.
    if (!sensor)
        return;
    fill(*sensor);
    // As large as the table needs (within a 1280x800 screen): every row and value readable.
    m_table->horizontalHeader()->setStretchLastSection(true);
    // The measurements need the rows and column widths that fill() has just set. isHidden()
    // reports the explicit hide() made there, whereas isVisible() would be false for every child
    // until the dialog is shown.
    const int tableWidth = (m_table->verticalHeader()->isHidden() ? 0 : m_table->verticalHeader()->width()) + m_table->horizontalHeader()->length() + 2 * m_table->frameWidth() + 24;
    const int tableHeight = m_table->horizontalHeader()->height() + m_table->verticalHeader()->length() + 2 * m_table->frameWidth() + 4;
    // Each side is clamped. A table width of 400 gives a dialog 424 wide, 1000 stops at 900, and
    // 200 is raised to 300. The extra height leaves room for the button row and margins.
    resize(qBound(300, tableWidth + 24, 900), qBound(300, tableHeight + m_ok->sizeHint().height() + 40, 760));
    if (sensor->m_hardwareNumber == 0)
        setWindowTitle(tr("m_Sensor Details - ") + CBrandSpecific::getHWPlatformString(0));
    else
        setWindowTitle(tr("m_Sensor properties"));
}

namespace {
// The CPU board's version byte, with the board revision on hardware 2 and 4.
QString cpuBoardText(const SensorInfo& s)
{
    // The version is split into four bytes and only the one at index 3 is shown. The uchar cast
    // keeps values above 127 positive: 200 prints as 200, not -56 where char is signed. With that
    // byte at 3 and revision 1, hardware 2 gives "3.1" and hardware 3 gives "3".
    QByteArray cpu;
    CTarrow::intTo4Byte(int(s.m_cpuBoardVersion), cpu, 0);
    QString text = QString::number(uchar(cpu.at(3)));
    if (s.m_hardwareNumber == 2 || s.m_hardwareNumber == 4)
        text += QLatin1Char('.') + QString::number(s.m_cpuBoardRevision);
    return text;
}
} // namespace

// Builds the rows in display order, which is also the order of the copied text. There are 19 rows
// for any sensor and 21 for hardware 2. Hardware number 0 puts the N/A text in the platform, MSP
// and OS rows, but the CPU board row is still computed.
QList<QPair<QString, QString>> CSensorInfoDialog::rowsFor(const SensorInfo& s)
{
    const QString na = tr("m_N/A");
    const bool noPlatform = s.m_hardwareNumber == 0;
    QList<QPair<QString, QString>> rows{
        {tr("m_IP(online)"), CTarrow::ipToString(s.m_ipAddress)},
        {tr("m_Hardware"), CBrandSpecific::getHWPlatformString(s.m_hardwareNumber)},
        {tr("m_Type"), CBrandSpecific::getSensorTypeTranslatedString(s.m_sensorType)},
        {tr("m_Capability"), CBrandSpecific::getCapabilityString(s.m_capability)},
        {tr("m_Firmware version"), CTarrow::getFirmwareVersion(s.m_firmwareVersion)},
        {tr("m_Mode"), s.m_mode != 0 ? tr("m_Run") : tr("m_Config")},
        {tr("m_Sensor Name"), s.m_sensorName},
        {tr("m_Manufacturer"), s.m_manufacturer},
        {tr("m_MacAddress"), CTarrow::getMacAddress(s.m_macAddress)},
        {tr("m_SubnetMask"), CTarrow::ipToString(s.m_subnetMask)},
        // as the sensor list and the Set dialog show it
        {tr("m_Gateway"), CDataManager::gatewayText(s)},
        {tr("m_DHCP"), s.m_dhcp ? tr("m_Enabled") : tr("m_Disabled")},
        {tr("m_Platform"), noPlatform ? na : CBrandSpecific::getHardwareName()},
        {tr("m_CPU board version"), cpuBoardText(s)},
        {tr("m_MSP IO SW Version"), noPlatform ? na : QString::number(s.m_mspIoSwVersion)},
        {tr("m_MSP IO HW Version"), noPlatform ? na : QString::number(s.m_mspIoHwVersion)},
        {tr("m_MSP LED SW Version"), noPlatform ? na : QString::number(s.m_mspLedSwVersion)},
        {tr("m_MSP LED HW Version"), noPlatform ? na : QString::number(s.m_mspLedHwVersion)},
        {tr("m_OS version"), noPlatform ? na : CTarrow::getFirmwareVersion(s.m_osVersion)},
    };
    if (s.m_hardwareNumber == 2) {
        // Lens names per hardware from the data folder's lens table.
        CFinderContext* context = CFinderContext::getInstance();
        // The property name for hardware 2 becomes part of the lens file name, so the two must
        // match exactly. The file is loaded again on every call.
        const QString hardware = context->propertyMap()->getPropertyName(QStringLiteral("Hardware"), 2);
        CPreferences lens;
        lens.loadFromXmlFile(CCustomisationManager::getInstance()->dataDir() + QDir::separator()
                             + QStringLiteral("Configuration_LensType_") + hardware + QStringLiteral(".xml"));
        // The lens id in decimal is the section to look up, so id 7 reads lens_type_name from
        // section "7".
        rows.append({tr("m_Lens ID"), lens.getStringValue(QString::number(s.m_lensId), QStringLiteral("lens_type_name"))});
        rows.append({tr("m_LED type"), QString::number(s.m_ledType)});
    }
    return rows;
}

void CSensorInfoDialog::fill(const SensorInfo& s)
{
    const QList<QPair<QString, QString>> rows = rowsFor(s);
    // The row count must be set first, because setItem() does not add rows. The table owns the
    // items handed to it.
    m_table->setRowCount(rows.size());
    const bool bold = !CFinderContext::getInstance()->hasPlainEmphasisLanguage();
    for (int i = 0; i < rows.size(); ++i) {
        auto* name = new QTableWidgetItem(rows.at(i).first);
        // font() returns a copy, so the changed font has to be set back on the item.
        QFont font = name->font();
        font.setBold(bold);
        name->setFont(font);
        m_table->setItem(i, 0, name);
        m_table->setItem(i, 1, new QTableWidgetItem(rows.at(i).second));
        // Fixed row heights feed the dialog height: a 16 pixel font gives 22 per row, so 21 rows
        // take 462. The vertical header still reports this length while hidden.
        m_table->setRowHeight(i, m_table->fontMetrics().height() + 6);
    }
    m_table->verticalHeader()->hide();
    // Runs after the loop so that the widths cover every text, including bold names.
    m_table->resizeColumnsToContents();
}

// One line per row, name and value split by a tab, which pastes into a spreadsheet as two columns.
// A missing item counts as empty text, and the last row also ends in a newline.
QString CSensorInfoDialog::tableText() const
{
    QString text;
    for (int i = 0; i < m_table->rowCount(); ++i) {
        const QTableWidgetItem* name = m_table->item(i, 0);
        const QTableWidgetItem* value = m_table->item(i, 1);
        text += (name ? name->text() : QString()) + QLatin1Char('\t') + (value ? value->text() : QString())
            + QLatin1Char('\n');
    }
    return text;
}

void CSensorInfoDialog::onCopy()
{
    QApplication::clipboard()->setText(tableText(), QClipboard::Clipboard);
}

CJobSetConfigurationDialog::CJobSetConfigurationDialog(QWidget* parent)
    : QDialog(parent)
{
    auto* layout = new QVBoxLayout(this);
    // Ties the dialog to its size hint, so the user can't resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->setSpacing(15);
    layout->setContentsMargins(25, 25, 25, 25);
    m_group = new QGroupBox(this);
    auto* pathRow = new QHBoxLayout(m_group);
    m_pathEdit = new QLineEdit(m_group);
    // With typing blocked, the path changes only through onBrowse().
    m_pathEdit->setReadOnly(true);
    m_pathEdit->setFixedWidth(300);
    m_browse = new QPushButton(m_group);
    pathRow->addWidget(m_pathEdit);
    pathRow->addWidget(m_browse);
    layout->addWidget(m_group);
    auto* buttons = new QHBoxLayout;
    m_set = new QPushButton(this);
    m_cancel = new QPushButton(this);
    m_set->setFixedWidth(100);
    m_cancel->setFixedWidth(100);
    buttons->addWidget(m_set);
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons);
    // Group and buttons are created without text; this call supplies it.
    reloadString();
    m_path = CFinderContext::getInstance()->finderPreferences()->getStringValue(QStringLiteral("general"),
                                                                                 QStringLiteral("jobset_path"));
    m_pathEdit->setText(m_path);
    // These react to pressed, so they act on mouse down rather than on release.
    connect(m_set, &QPushButton::pressed, this, &CJobSetConfigurationDialog::onOK);
    connect(m_cancel, &QPushButton::pressed, this, &CJobSetConfigurationDialog::reject);
    connect(m_browse, &QPushButton::pressed, this, &CJobSetConfigurationDialog::onBrowse);
}

void CJobSetConfigurationDialog::reloadString()
{
    m_group->setTitle(tr("m_Root-Path(Job set files)"));
    m_browse->setText(tr("m_..."));
    m_set->setText(tr("m_Set"));
    m_cancel->setText(tr("m_Cancel"));
}

QString CJobSetConfigurationDialog::pathText() const
{
    return m_pathEdit->text();
}

// The current path is passed in and the result replaces both the member and the shown text.
// Nothing is stored yet, so cancelling the dialog leaves the preference as it was.
void CJobSetConfigurationDialog::onBrowse()
{
    m_path = FinderUi::existingDirectory(this, tr("m_Open Directory"), m_path);
    m_pathEdit->setText(m_path);
}

// The preference is set, then saved, and only then is the dialog accepted, so code that runs after
// acceptance already finds the new path in the preferences.
void CJobSetConfigurationDialog::onOK()
{
    m_path = m_pathEdit->text();
    CFinderContext* context = CFinderContext::getInstance();
    context->finderPreferences()->setStringValue(QStringLiteral("general"), QStringLiteral("jobset_path"), m_path);
    context->saveFinderPreferences();
    accept();
}
