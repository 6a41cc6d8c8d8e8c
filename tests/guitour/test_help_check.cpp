// The tour's help check on its own: a help page naming a control that is not
// on the page fails, one naming only shown labels (as written in the page,
// without mnemonic or colon) passes.
#include "TourChecks.h"

#include <QPushButton>
#include <QTemporaryDir>
#include <QVBoxLayout>

namespace {
QString writePage(const QTemporaryDir& dir, const QString& name, const QString& body)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    if (f.open(QIODevice::WriteOnly)) f.write(QStringLiteral("<html><body>%1</body></html>").arg(body).toUtf8());
    return path;
}
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    QWidget page;
    auto* layout = new QVBoxLayout(&page);
    layout->addWidget(new QLabel(QStringLiteral("&Threshold:")));
    layout->addWidget(new QPushButton(QStringLiteral("Histogram...")));
    auto* hidden = new QPushButton(QStringLiteral("Save as"));
    layout->addWidget(hidden);
    hidden->hide();
    page.show();

    struct Case
    {
        const char* body;
        bool passes;
    } cases[] = {
        {"<dt><b>Threshold</b></dt><dd>opens the <b>Histogram</b>; <i>Teach</i> is no label</dd>", true},
        {"<dt><b>Threshold</b></dt><dd>and <b>Teach</b></dd>", false},
        {"<b>Save as</b> is hidden", false},
    };
    int wrong = 0;
    for (const Case& c : cases) {
        CTour tour(dir.path(), QStringLiteral("en"), dir.filePath(QStringLiteral("shots")), QStringLiteral("help"));
        tour.checkHelp(QStringLiteral("page"), QStringLiteral("Page.html"),
                       writePage(dir, QStringLiteral("Page.html"), QString::fromUtf8(c.body)), {&page});
        if ((tour.finish() == 0) != c.passes) {
            std::fprintf(stderr, "WRONG: \"%s\" should %s\n", c.body, c.passes ? "pass" : "fail");
            ++wrong;
        }
    }
    return wrong ? 1 : 0;
}
