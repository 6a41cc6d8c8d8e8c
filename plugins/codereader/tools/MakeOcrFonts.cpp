// Writes the OCR font files of the code reader: glyphs of free fonts rendered
// at several sizes and weights, each segmented and stored as a classifier
// sample through the machine-vision library, so that training and reading
// normalise glyphs the same way.
//
//   XWMakeOcrFonts <output folder>

#include <mvlib/mvlib.h>

#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>
#include <vector>

namespace {

struct FontFile {
    const char* name;
    const char* kind;
    const char* family;
    const char* characters;
};

const char* const kFontFiles[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf",
                                  "/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf",
                                  "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                  "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"};

// One glyph drawn dark on light; its ink (all components) becomes one sample.
bool addGlyph(const mv::Tuple& classifier, const QFont& font, QChar c)
{
    QImage image(96, 96, QImage::Format_Grayscale8);
    image.fill(235);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.setFont(font);
        p.setPen(QColor(25, 25, 25));
        p.drawText(QRect(0, 0, 96, 96), Qt::AlignCenter, QString(c));
    }
    std::vector<unsigned char> plane(96 * 96);
    for (int y = 0; y < 96; ++y)
        std::copy(image.constScanLine(y), image.constScanLine(y) + 96, plane.begin() + y * 96);
    mv::Object img, ink;
    if (mv::gen_image1(&img, "byte", 96, 96, plane.data()) != mv::H_MSG_TRUE)
        return false;
    if (mv::threshold(img, &ink, 0, 128) != mv::H_MSG_TRUE)
        return false;
    return mv::append_ocr_sample(ink, img, classifier, QString(c).toLatin1().constData()) == mv::H_MSG_TRUE;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: XWMakeOcrFonts <output folder>\n");
        return 2;
    }
    QStringList families;
    for (const char* file : kFontFiles) {
        const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(file));
        if (id < 0) {
            std::fprintf(stderr, "cannot load %s\n", file);
            return 1;
        }
        families << QFontDatabase::applicationFontFamilies(id);
    }
    const FontFile files[] = {
        {"Industrial_0-9A-Z.omc", "mlp", "DejaVu Sans Mono", "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"},
        {"Industrial_0-9.omc", "mlp", "DejaVu Sans Mono", "0123456789"},
        {"Document_0-9A-Z.omc", "mlp", "DejaVu Sans", "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"},
        {"Ocr_Varnholt.okc", "knn", "DejaVu Sans Mono", "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"},
    };
    const QDir out(QString::fromLocal8Bit(argv[1]));
    for (const FontFile& f : files) {
        mv::Tuple classifier;
        if (mv::create_ocr_class(f.kind, &classifier) != mv::H_MSG_TRUE)
            return 1;
        for (int pixels : {20, 28, 36, 48})
            for (bool bold : {false, true}) {
                QFont font(QString::fromLatin1(f.family));
                font.setPixelSize(pixels);
                font.setBold(bold);
                for (const char* c = f.characters; *c; ++c)
                    if (!addGlyph(classifier, font, QLatin1Char(*c))) {
                        std::fprintf(stderr, "glyph %c of %s failed\n", *c, f.name);
                        return 1;
                    }
            }
        const QString path = out.filePath(QString::fromLatin1(f.name));
        if (mv::write_ocr_class(classifier, path.toLocal8Bit().constData()) != mv::H_MSG_TRUE) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
        std::printf("%s\n", qPrintable(path));
    }
    return 0;
}
