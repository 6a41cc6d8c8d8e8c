// Writes the sample images of simulation: make_samples <folder>.
#include "SampleImages.h"

#include <QDir>
#include <QGuiApplication>

int main(int argc, char** argv)
{
    // Drawing text with QFont needs a QGuiApplication, so it has to exist before the first picture
    // is made.
    QGuiApplication app(argc, argv);
    const QDir dir(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("."));
    bool ok = CSampleImages::bracket().save(dir.filePath(QStringLiteral("bracket.png")));
    // save() stands left of ok, so a failed file does not keep the later ones from being written;
    // it only makes the exit code 1.
    ok = CSampleImages::label().save(dir.filePath(QStringLiteral("label.png"))) && ok;
    ok = CSampleImages::labelColour().save(dir.filePath(QStringLiteral("label_colour.png"))) && ok;
    ok = CSampleImages::bracket().save(dir.filePath(QStringLiteral("bracket.pgm"))) && ok;
    return ok ? 0 : 1;
}
