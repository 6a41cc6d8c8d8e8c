// The custom widgets: what the tabs rely on.
#include <CDoubleThreshold.h>
#include <CDoubleThresholdF.h>
#include <CHelpWidget.h>
#include <CResultBar.h>
#include <CResultColor.h>
#include <CSidePanelLayout.h>
#include <CSingleThreshold.h>
#include <CTimeoutDialog.h>
#include <CustomComboBox.h>

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QLabel>
#include <QDoubleSpinBox>
#include <QFile>
#include <QPushButton>
#include <QTranslator>
#include <QDir>
#include <QEventLoop>
#include <QTimer>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <gtest/gtest.h>

namespace {
class QtEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        static int argc = 1;
        static char name[] = "PexwickTests";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance()) new QApplication(argc, argv);
    }
};
const auto* const kEnv = ::testing::AddGlobalTestEnvironment(new QtEnvironment);
}

TEST(Thresholds, ProgrammaticSettingIsSilentUserEditsSignal)
{
    CDoubleThresholdF range(nullptr, true, false);
    range.setRange(0, 100);
    range.setSingleStep(1);
    int changes = 0, inverts = 0;
    QObject::connect(&range, &CThresholdBase::dataChanged, [&] { ++changes; });
    QObject::connect(&range, &CThresholdBase::rangeInverted, [&](bool) { ++inverts; });
    range.setValues(50, 100, false);
    range.setInvert(true);
    range.setResult(73.9f);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(inverts, 0);
    EXPECT_FLOAT_EQ(range.minimumValue(), 50);
    EXPECT_FLOAT_EQ(range.maximumValue(), 100);
    EXPECT_TRUE(range.isInverted());
    // Given the other way round, the values are ordered.
    range.setValues(80, 20);
    EXPECT_FLOAT_EQ(range.minimumValue(), 20);
    EXPECT_FLOAT_EQ(range.maximumValue(false), 80);
    // A user edit of the lower box.
    auto boxes = range.findChildren<QDoubleSpinBox*>();
    ASSERT_EQ(boxes.size(), 2);
    boxes[0]->setValue(30);
    EXPECT_EQ(changes, 1);
    EXPECT_FLOAT_EQ(range.minimumValue(), 30);
    // The lower end can not pass the upper one.
    boxes[0]->setValue(95);
    EXPECT_FLOAT_EQ(range.maximumValue(), 95);

    CSingleThreshold single(nullptr, false, false, 0);
    single.setRange(1, 300);
    single.setValue(500);
    EXPECT_EQ(single.value(), 300);
    CDoubleThreshold ints(nullptr, true, false);
    ints.setRange(-255, 255);
    ints.setValues(-20, 20);
    EXPECT_EQ(ints.minimumValue(), -20);
}

namespace {
// Every visible child at least as large as a layout must give it.
void expectNothingSqueezed(QWidget* top, const char* where)
{
    for (QWidget* w : top->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(top) || w->objectName().startsWith(QLatin1String("qt_"))) continue;
        const QSize need = QWidgetItem(w).minimumSize();
        EXPECT_GE(w->width() + 1, need.width()) << where << ": " << w->metaObject()->className();
        EXPECT_GE(w->height() + 1, need.height()) << where << ": " << w->metaObject()->className();
    }
}
} // namespace

// Narrow pages (a 1280 px window beside the help pane): a range with its invert box
// and a page with a side panel become narrower by reflowing, never
// by squeezing a control; with the room they are back in one row.
TEST(Thresholds, ReflowToFitANarrowPageAndBackWhenWide)
{
    QWidget window;  // the page is sized by hand, as a tab area would
    QWidget page(&window);
    auto* outer = new QBoxLayout(QBoxLayout::LeftToRight, &page);
    auto* side = new QBoxLayout(QBoxLayout::TopToBottom);
    auto* range = new CDoubleThresholdF(&page, true, false);
    range->setRange(0, 307200);
    range->setSuffix(QStringLiteral(" px"));
    range->setLabel(QStringLiteral("Area"));
    outer->addWidget(range, 1);
    for (const char* text : {"A side button", "Another side button"}) side->addWidget(new QPushButton(QString::fromLatin1(text), &page));
    outer->addLayout(side);
    CSidePanelLayout sides(&page, outer, side);
    window.resize(1700, 700);
    window.show();

    const int narrow = sides.minimumSizeHint().width();
    struct Case { int width; bool oneRow; };
    for (const Case& c : {Case{narrow, false}, Case{1600, true}, Case{narrow, false}}) {
        page.resize(c.width, 600);
        for (int i = 0; i < 3; ++i) {
            sides.fit();
            QCoreApplication::processEvents();
        }
        EXPECT_EQ(range->isOneRow(), c.oneRow) << c.width;
        EXPECT_EQ(sides.isWide(), c.oneRow) << c.width;
        expectNothingSqueezed(&page, c.oneRow ? "wide" : "narrow");
        // in one row it would rather be wider than its narrow form
        if (c.oneRow) {
            EXPECT_GT(range->sizeHint().width(), range->minimumSizeHint().width());
        }
    }
    // between the narrow form and one row, the invert box goes into a row
    // that is there anyway (the caption's or the values') before it needs a
    // row of its own: a page of ranges is not a row taller for each where the
    // room is there
    const QWidget* invert = range->findChild<QCheckBox*>();
    const QWidget* value = range->findChild<QDoubleSpinBox*>();
    const QWidget* caption = range->findChild<QLabel*>();
    ASSERT_TRUE(invert && value && caption);
    int level = 0, below = 0;
    for (int width = narrow; width < 1600 && !range->isOneRow(); width += 8) {
        page.resize(width, 600);
        for (int i = 0; i < 3; ++i) {
            sides.fit();
            QCoreApplication::processEvents();
        }
        if (range->isOneRow()) break;
        auto levelWith = [invert](const QWidget* w) { return qAbs(invert->geometry().center().y() - w->geometry().center().y()) <= 3; };
        const bool inRow = levelWith(value) || levelWith(caption);
        (inRow ? level : below) = range->sizeHint().height();
        if (inRow) expectNothingSqueezed(&page, "in a row");
    }
    EXPECT_GT(level, 0);
    EXPECT_LT(level, below);
}

// A range of one value (a scale range of 1 to 1, the default) is shown as a
// green mark beside the result marker on it; as a pixel under the marker the
// bar looked all red, as if no value were accepted.
TEST(Thresholds, ARangeOfOneValueStaysGreenBesideTheResultOnIt)
{
    const QRgb green = qRgb(60, 180, 75), red = qRgb(210, 60, 60);
    struct Case { float value; bool inverted; };
    for (const Case& c : {Case{1.0f, false}, Case{0.5f, false}, Case{2.0f, false}, Case{1.0f, true}}) {
        CDoubleThresholdF range(nullptr, true, false);
        range.setRange(0.5f, 2.0f);
        range.setValues(c.value, c.value, c.inverted);
        range.setResult(c.value);
        range.resize(600, range.sizeHint().height());
        const QImage image = range.grab().toImage();
        // inverted, the one value is the red mark in a green bar
        int greens = 0, reds = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                greens += image.pixel(x, y) == green;
                reds += image.pixel(x, y) == red;
            }
        EXPECT_GE(c.inverted ? reds : greens, 4 * 8) << c.value << (c.inverted ? " inverted" : "");
    }
}

TEST(ResultBar, RangeResultAndCopy)
{
    CResultBar bar;
    bar.setThresholdRange(49, 100);
    bar.setTotalResult(true, 73);
    EXPECT_EQ(bar.thresholdRange(), qMakePair(49, 100));
    CResultBar other;
    bar.copy(&other);
    EXPECT_EQ(other.thresholdRange(), qMakePair(49, 100));
    EXPECT_EQ(other.totalResult(), 73);
    EXPECT_TRUE(other.isPass());

    // the score is written under the bar, but not the -1 of nothing found
    auto textPixels = [](const CResultBar& b) {
        QImage image(60, 120, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        b.draw(&p);
        p.end();
        int dark = 0;
        for (int y = b.y() + b.height() + 1; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                dark += qGray(image.pixel(x, y)) < 128;
        return dark;
    };
    bar.move(20, 10);
    EXPECT_GT(textPixels(bar), 0);
    bar.setTotalResult(false, -1);
    EXPECT_EQ(textPixels(bar), 0);
}

// The score under a bar stays legible on a dark image: black digits alone
// vanished there; they stand on a pale ground.
TEST(ResultBar, ScoreStandsOnAPaleGroundOverADarkImage)
{
    CResultBar bar;
    bar.needHBar(true);
    bar.move(20, 10);
    bar.setTotalResult(true, 100);
    QImage dark(60, 120, QImage::Format_RGB32);
    dark.fill(QColor(30, 30, 30));
    QPainter p(&dark);
    bar.draw(&p);
    p.end();
    int pale = 0, ink = 0;
    for (int y = bar.y() + bar.height() + 1; y < dark.height(); ++y)
        for (int x = 0; x < dark.width(); ++x) {
            const int g = qGray(dark.pixel(x, y));
            pale += g > 128;
            ink += g < 20;
        }
    EXPECT_GT(pale, 20);
    EXPECT_GT(ink, 0);
}

// A colour list's swatch writes the row number of the colour found (1 and up); 0 is
// the number of no row (an empty table: nothing to find) and was written as a row.
TEST(ResultColor, WritesTheRowNumberOfAColourFoundOnly)
{
    CResultColor swatch;
    swatch.resize(20, 16);
    swatch.setResultColor(Qt::white);
    const auto ink = [&swatch] {
        QImage image(swatch.size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        swatch.draw(&p);
        p.end();
        int dark = 0;
        for (int y = 2; y < image.height() - 2; ++y) // inside the frame
            for (int x = 2; x < image.width() - 2; ++x) dark += qGray(image.pixel(x, y)) < 128;
        return dark;
    };
    const struct
    {
        int number;
        bool written;
    } cases[] = {{2, true}, {1, true}, {0, false}, {-1, false}};
    for (const auto& c : cases) {
        swatch.setResultNumber(c.number);
        EXPECT_EQ(ink() > 0, c.written) << "number " << c.number;
    }
}

TEST(CustomComboBox, ItemsByIdAndExclusiveSiblings)
{
    const QString group = QStringLiteral("TestExclusive");
    CustomComboBox a(nullptr, group), b(nullptr, group);
    for (CustomComboBox* box : {&a, &b}) {
        box->setExclusiveExceptionList({0});
        box->addItem(0, "none");
        box->addItem(5, "area", true, QIcon(), 1, "Size", "A");
        box->addItem(7, "width", true, QIcon(), 1, "Size", "W");
        box->addItem(9, "hidden", false);
    }
    EXPECT_FALSE(a.isIdVisible(9));
    ASSERT_TRUE(a.setCurrentId(5));
    EXPECT_EQ(a.currentId(), 5);
    EXPECT_EQ(a.currentGroupEnum(), 1);
    EXPECT_FALSE(b.isIdVisible(5)); // taken by the sibling
    EXPECT_TRUE(b.isIdVisible(7));
    a.setCurrentId(0);
    b.setCurrentId(0); // the exception may stand in several boxes
    EXPECT_TRUE(a.isIdVisible(0));
    EXPECT_TRUE(b.isIdVisible(5));
    a.setItemText(7, "Width", "Size", "W");
    EXPECT_EQ(a.abbreviation(7), "W");
    EXPECT_FALSE(a.setCurrentId(9));
}

TEST(CustomComboBox, ListOpensWideEnoughForItsBoldGroupTitle)
{
    const QString title = QStringLiteral("Rectangle (axis-parallel), a group title longer than its rows:");
    CustomComboBox box;
    box.addItem(0, "none");
    box.addItem(5, "area", true, QIcon(), 1, title, "A");
    box.setFixedWidth(60);
    box.show();
    box.showPopup();
    QAbstractItemView* list = box.view();
    QFont bold = list->font();
    bold.setBold(true);
    EXPECT_GE(list->viewport()->width(), QFontMetrics(bold).horizontalAdvance(title));
    box.hidePopup();
}

TEST(HelpWidget, ShowsPagesOfTheHelpFolderOnly)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QDir(dir.path()).mkdir("de");
    for (const QString& f : {QStringLiteral("Page.html"), QStringLiteral("de/Page.html"), QStringLiteral("Other.html")}) {
        QFile file(dir.filePath(f));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<html><body>x</body></html>");
    }
    CHelpWidget help(dir.path());
    EXPECT_EQ(help.resolvePage("Page.html"), dir.filePath("Page.html"));
    help.setLocale("de");
    EXPECT_EQ(help.resolvePage("Page.html"), dir.filePath("de/Page.html"));
    EXPECT_EQ(help.resolvePage("Other.html"), dir.filePath("Other.html"));
    for (const char* bad : {"../Page.html", "de/Page.html", "/etc/passwd", "", "Missing.html"})
        EXPECT_TRUE(help.resolvePage(bad).isEmpty()) << bad;
    EXPECT_TRUE(help.showHelp("Page.html"));
    EXPECT_FALSE(help.showHelp("../x.html"));
    EXPECT_EQ(help.currentPage(), "Page.html");
    // a missing page is shown as missing, never as the previous page
    EXPECT_FALSE(help.showHelp("Missing.html"));
    EXPECT_EQ(help.currentPage(), "Missing.html");
    QTextBrowser* browser = help.findChild<QTextBrowser*>();
    ASSERT_NE(browser, nullptr);
    EXPECT_TRUE(browser->toPlainText().contains("Missing.html"));
    EXPECT_FALSE(browser->toPlainText().contains("x"));
}

// The buttons follow a language switch, unless their owner gave them texts.
TEST(HelpWidget, ButtonsFollowTheLanguage)
{
    struct Catalog : QTranslator
    {
        bool isEmpty() const override { return false; }
        QString translate(const char*, const char* source, const char*, int) const override
        {
            return qstrcmp(source, "Home") == 0 ? QStringLiteral("Start") : QString();
        }
    };
    CHelpWidget help;
    auto* home = help.findChild<QPushButton*>();
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(home->text(), QStringLiteral("Home"));
    Catalog german;
    QCoreApplication::installTranslator(&german);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(home->text(), QStringLiteral("Start"));
    EXPECT_GE(home->minimumWidth(), home->fontMetrics().horizontalAdvance(QStringLiteral("Start")));
    QCoreApplication::removeTranslator(&german);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(home->text(), QStringLiteral("Home"));
    help.setButtonText(QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D"));
    QCoreApplication::installTranslator(&german);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(home->text(), QStringLiteral("A"));
    QCoreApplication::removeTranslator(&german);
}

// The check boxes' own captions follow a language switch; a caller's auto
// caption stays.
TEST(Thresholds, CaptionsFollowTheLanguage)
{
    struct Catalog : QTranslator
    {
        bool isEmpty() const override { return false; }
        QString translate(const char*, const char* source, const char*, int) const override
        {
            if (qstrcmp(source, "Invert") == 0) return QStringLiteral("Invertieren");
            if (qstrcmp(source, "Auto") == 0) return QStringLiteral("Automatisch");
            return QString();
        }
    };
    CSingleThreshold plain(nullptr, true, false, 1), own(nullptr, true, false, 1);
    own.setAutoLabel(QStringLiteral("Teach"));
    auto boxes = [](const QWidget& w) {
        QStringList texts;
        for (auto* b : w.findChildren<QCheckBox*>())
            texts << b->text();
        texts.sort();
        return texts;
    };
    EXPECT_EQ(boxes(plain), QStringList({"Auto", "Invert"}));
    Catalog german;
    QCoreApplication::installTranslator(&german);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(boxes(plain), QStringList({"Automatisch", "Invertieren"}));
    EXPECT_EQ(boxes(own), QStringList({"Invertieren", "Teach"}));
    QCoreApplication::removeTranslator(&german);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(boxes(plain), QStringList({"Auto", "Invert"}));
}

TEST(TimeoutDialog, SuccessBeforeTheTimeOutEndsTheCountdownQuietly)
{
    CTimeoutDialog d(0);
    int timeouts = 0;
    QObject::connect(&d, &CTimeoutDialog::fwUpdateTimeout, [&] { ++timeouts; });
    d.onFWUpdateSuccess("done");
    EXPECT_EQ(d.result(), QDialog::Accepted);
    QEventLoop loop;
    QTimer::singleShot(1200, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(timeouts, 0);

    CTimeoutDialog expires(1);
    QObject::connect(&expires, &CTimeoutDialog::fwUpdateTimeout, [&] { ++timeouts; });
    QTimer::singleShot(2500, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(timeouts, 1);
    EXPECT_EQ(expires.result(), QDialog::Rejected);
}
