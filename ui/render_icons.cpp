// zento_render_icons <out-dir> <size> <file.svg>...: renders each SVG to
// <out-dir>/<base>.png at <size> pixels square (the width and height of the SVG
// when <size> is 0); "icon.svg" also becomes "icon.ico".
#include <QGuiApplication>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>

#include <cstdio>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);  // text in an SVG needs the font database
    const QStringList args = app.arguments();
    if (args.size() < 4) {
        std::fprintf(stderr, "usage: zento_render_icons <out-dir> <size> <file.svg>...\n");
        return 2;
    }
    const int size = args.at(2).toInt();
    int failed = 0;
    for (int i = 3; i < args.size(); ++i) {
        QImageReader reader(args.at(i), "svg");
        if (size > 0) reader.setScaledSize(QSize(size, size));
        const QImage image = reader.read();
        const QString base = args.at(1) + QLatin1Char('/') + QFileInfo(args.at(i)).completeBaseName();
        if (image.isNull() || !image.save(base + QStringLiteral(".png"), "PNG")) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(args.at(i)), qPrintable(reader.errorString()));
            ++failed;
            continue;
        }
        if (QFileInfo(args.at(i)).completeBaseName() == QLatin1String("icon") && !image.save(base + QStringLiteral(".ico"), "ICO")) {
            std::fprintf(stderr, "%s: cannot write the .ico\n", qPrintable(args.at(i)));
            ++failed;
        }
    }
    return failed == 0 ? 0 : 1;
}
