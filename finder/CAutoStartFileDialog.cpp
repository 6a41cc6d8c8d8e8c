/*
 * Builds a dialog with one group of radio buttons for the mode and one for the user, and
 * translates the checked ids into fixed words. The ids given to addMode and addUser are the link:
 * mode() and user() switch on the same numbers, so both places must change together. Only the view
 * mode leaves the user open to choice.
 */
#include "CAutoStartFileDialog.h"

#include <CBrandSpecific.h>

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

CAutoStartFileDialog::CAutoStartFileDialog(bool activeSensor, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(tr("m_Autostart file..."));
    setMinimumWidth(400);
    // The groups have no parent, so the destructor deletes them.
    m_modeGroup = new QButtonGroup;
    m_userGroup = new QButtonGroup;
    m_modeBox = new QGroupBox(tr("m_Mode"), this);
    m_userBox = new QGroupBox(tr("m_User"), this);
    auto* modeLayout = new QVBoxLayout(m_modeBox);
    const auto addMode = [&](const QString& text, int id) {
        auto* b = new QRadioButton(text, m_modeBox);
        modeLayout->addWidget(b);
        m_modeGroup->addButton(b, id);
    };
    addMode(CBrandSpecific::getViewAppName(), 1);
    addMode(CBrandSpecific::getConfigAppName(), 0);
    //: translate only the term Simulation
    addMode(tr("m_ZentoConfig simulation"), 2);
    auto* userLayout = new QVBoxLayout(m_userBox);
    const auto addUser = [&](const QString& text, int id) {
        auto* b = new QRadioButton(text, m_userBox);
        userLayout->addWidget(b);
        m_userGroup->addButton(b, id);
    };
    addUser(tr("m_Administrator"), 0);
    addUser(tr("m_User"), 2);
    addUser(tr("m_Worker"), 1);
    m_save = new QPushButton(tr("m_Save"), this);
    m_cancel = new QPushButton(tr("m_Cancel"), this);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(m_save);
    row->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_modeBox);
    layout->addWidget(m_userBox);
    layout->addLayout(row);

    // setChecked does not emit idClicked, so onModeChanged is called by hand to bring the user box
    // in line.
    m_modeGroup->button(0)->setChecked(true);
    onModeChanged(0);
    // Administrator is already checked at this point, so with no active sensor the result is
    // "offline" and "admin", and neither can be changed.
    if (!activeSensor) {
        m_modeBox->setEnabled(false);
        m_userBox->setEnabled(false);
        m_modeGroup->button(2)->setChecked(true);
    }
    connect(m_modeGroup, &QButtonGroup::idClicked, this, &CAutoStartFileDialog::onModeChanged);
    connect(m_save, &QPushButton::clicked, this, &CAutoStartFileDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &CAutoStartFileDialog::reject);
}

CAutoStartFileDialog::~CAutoStartFileDialog()
{
    delete m_modeGroup;
    delete m_userGroup;
}

void CAutoStartFileDialog::onModeChanged(int id)
{
    if (id == 1) {
        m_userBox->setEnabled(true);
    } else {
        // Resets the choice as well: after view with Worker, a click on config makes user() return
        // "admin".
        m_userBox->setEnabled(false);
        m_userGroup->button(0)->setChecked(true);
    }
}

QString CAutoStartFileDialog::mode() const
{
    // checkedId is -1 when no button is checked, which gives an empty string.
    switch (m_modeGroup->checkedId()) {
    case 1: return QStringLiteral("view");
    case 0: return QStringLiteral("config");
    case 2: return QStringLiteral("offline");
    default: return QString();
    }
}

QString CAutoStartFileDialog::user() const
{
    switch (m_userGroup->checkedId()) {
    case 0: return QStringLiteral("admin");
    case 2: return QStringLiteral("user");
    case 1: return QStringLiteral("worker");
    default: return QString();
    }
}
