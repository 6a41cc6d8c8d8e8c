/*
 * Paints synthetic test pictures: a metal bracket on a belt, and a carton label in grey or colour
 * that carries machine-readable codes. Each picture is drawn at 640 x 480 in a 32-bit format, gets
 * reproducible noise, and is then converted to its output format and scaled if another size is
 * asked for. The bar codes are first worked out as a row of modules, one bool each, which drawBars
 * turns into rectangles. Coordinates throughout are pixels of the 640 x 480 canvas.
 */
#include "SampleImages.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>
#include <QVector>

namespace {
// Sensor noise, fixed seed so that the images are reproducible.
void addNoise(QImage& img, int amplitude)
{
    // The generator is created anew on each call, so equal pictures get equal noise however often
    // they are made.
    QRandomGenerator rng(4711);
    for (int y = 0; y < img.height(); ++y) {
        // Reading pixels as QRgb requires a 32-bit image, so noise has to be added before the
        // conversion to Grayscale8 or RGB888.
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            // bounded() excludes its upper limit: amplitude 4 draws 0..8, which becomes -4..4.
            const int n = int(rng.bounded(2 * amplitude + 1)) - amplitude;
            const QRgb p = line[x];
            // All three channels get the same offset, so grey stays grey; the clamp keeps values
            // near black or white from wrapping round.
            line[x] = qRgb(qBound(0, qRed(p) + n, 255), qBound(0, qGreen(p) + n, 255), qBound(0, qBlue(p) + n, 255));
        }
    }
}
}

QImage CSampleImages::bracket(const QSize& size)
{
    QImage img(QSize(640, 480), QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient belt(0, 0, 0, 480);
    belt.setColorAt(0, QColor(48, 48, 48));
    belt.setColorAt(1, QColor(30, 30, 30));
    p.fillRect(img.rect(), belt);
    // Belt texture.
    p.setPen(QPen(QColor(58, 58, 58), 1));
    // Each line rises 480 pixels to the right over the full height, so starting at x = -480 is
    // what fills the upper left corner.
    for (int x = -480; x < 640; x += 14) p.drawLine(x, 480, x + 480, 0);
    // Shadow, then the bracket: an L-shaped plate with rounded corners.
    QPainterPath plate;
    plate.moveTo(120, 110);
    plate.lineTo(520, 110);
    plate.quadTo(540, 110, 540, 130);
    plate.lineTo(540, 230);
    plate.quadTo(540, 250, 520, 250);
    plate.lineTo(300, 250);
    plate.lineTo(300, 390);
    plate.quadTo(300, 410, 280, 410);
    plate.lineTo(140, 410);
    plate.quadTo(120, 410, 120, 390);
    plate.closeSubpath();
    // The shadow is the same path moved by (6, 8). The opposite translate below must follow, or
    // everything drawn later would be shifted too.
    p.translate(6, 8);
    p.fillPath(plate, QColor(15, 15, 15));
    p.translate(-6, -8);
    QLinearGradient metal(120, 110, 540, 410);
    metal.setColorAt(0, QColor(205, 205, 205));
    metal.setColorAt(0.5, QColor(175, 175, 175));
    metal.setColorAt(1, QColor(195, 195, 195));
    p.fillPath(plate, metal);
    p.setPen(QPen(QColor(120, 120, 120), 2));
    p.drawPath(plate);
    // Bend line.
    p.setPen(QPen(QColor(150, 150, 150), 3));
    p.drawLine(125, 250, 295, 250);
    // Holes: two round ones, one slot, one small hole.
    p.setPen(QPen(QColor(90, 90, 90), 2));
    p.setBrush(QColor(22, 22, 22));
    p.drawEllipse(QPointF(200, 180), 34, 34);
    p.drawEllipse(QPointF(440, 180), 34, 34);
    p.drawEllipse(QPointF(210, 340), 22, 22);
    // The radius of 18 is half the height of 36, which gives the slot semicircular ends.
    p.drawRoundedRect(QRectF(300, 160, 70, 36), 18, 18);
    // Stamped part number.
    p.setPen(QColor(120, 120, 120));
    QFont f(QStringLiteral("DejaVu Sans"), 13, QFont::Bold);
    p.setFont(f);
    p.drawText(QRectF(380, 215, 150, 24), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("BR-2047"));
    // Painting has to be finished before addNoise writes to the pixels directly.
    p.end();
    addNoise(img, 4);
    QImage out = img.convertToFormat(QImage::Format_Grayscale8);
    // Any other size is stretched to fit without keeping the 4:3 ratio.
    return size == out.size() ? out : out.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

namespace {
// Module patterns of real codes (true: a bar), so that the readers find something to read.
QVector<bool> ean13Modules(const QString& twelve)
{
    // The first index picks the L set (0) or the G set (1), the second the digit. The argument
    // must be exactly 12 decimal digits, since they are used as indices unchecked.
    static const char* const left[2][10] = {
        {"0001101", "0011001", "0010011", "0111101", "0100011", "0110001", "0101111", "0111011", "0110111", "0001011"},
        {"0100111", "0110011", "0011011", "0100001", "0011101", "0111001", "0000101", "0010001", "0001001", "0010111"}};
    static const char* const parity[10] = {"LLLLLL", "LLGLGG", "LLGGLG", "LLGGGL", "LGLLGG",
                                           "LGGLLG", "LGGGLL", "LGLGLG", "LGLGGL", "LGGLGL"};
    QString digits = twelve;
    int sum = 0;
    // Weights alternate 3, 1, 3 from the last digit backwards. For 402133709172 the sum is 53, so
    // the check digit is 7; the outer modulo turns a 10 into 0 when the sum is a multiple of ten.
    for (int i = 0; i < 12; ++i)
        sum += digits[11 - i].digitValue() * (i % 2 == 0 ? 3 : 1);
    digits += QChar('0' + (10 - sum % 10) % 10);
    QVector<bool> m;
    auto put = [&](const char* bits, bool invert) {
        for (const char* c = bits; *c; ++c)
            m.push_back((*c == '1') != invert);
    };
    put("101", false);
    // The first digit gets no bars of its own; it is carried by the choice of L and G for the next
    // six. A leading 4 selects LGLLGG.
    const int first = digits[0].digitValue();
    for (int i = 1; i <= 6; ++i)
        put(left[parity[first][i - 1] == 'G'][digits[i].digitValue()], false);
    put("01010", false);
    for (int i = 7; i <= 12; ++i)
        put(left[0][digits[i].digitValue()], true); // right-hand digits: the left set inverted
    // The total is 3 + 42 + 5 + 42 + 3 = 95 modules.
    put("101", false);
    return m;
}

QVector<bool> interleaved25Modules(const QString& digits)
{
    // Each digit has five elements, of which two are wide (1). A wide element takes three modules,
    // so a digit takes 2 * 3 + 3 = 9.
    static const char* const wide[10] = {"00110", "10001", "01001", "11000", "00101",
                                         "10100", "01100", "00011", "10010", "01010"};
    QVector<bool> m;
    auto put = [&](bool bar, bool isWide) {
        for (int k = 0; k < (isWide ? 3 : 1); ++k)
            m.push_back(bar);
    };
    // Start pattern: narrow bar, space, bar, space.
    for (int k = 0; k < 4; ++k)
        put(k % 2 == 0, false);
    // Digits are used in pairs, so an odd last digit would be dropped without notice; pass an even
    // number of digits.
    for (int i = 0; i + 1 < digits.size(); i += 2)
        for (int k = 0; k < 5; ++k) {
            // The first digit of the pair sets the bars and the second the spaces between them.
            // For "23" the bars follow 01001 and the spaces 11000.
            put(true, wide[digits[i].digitValue()][k] == '1');
            put(false, wide[digits[i + 1].digitValue()][k] == '1');
        }
    // Stop pattern: wide bar, narrow space, narrow bar. With the start it adds 9 modules, so ten
    // digits give 99.
    put(true, true);
    put(false, false);
    put(true, false);
    return m;
}

void drawBars(QPainter& p, const QPointF& topLeft, double module, double height, const QVector<bool>& modules)
{
    // Spaces are not painted, so the background must already be light. With antialiasing on,
    // whole-pixel positions and module widths keep the bar edges sharp.
    for (int i = 0; i < modules.size(); ++i)
        if (modules[i])
            p.fillRect(QRectF(topLeft.x() + i * module, topLeft.y(), module, height), QColor(15, 15, 15));
}

QImage drawLabel(bool colour)
{
    QImage img(QSize(640, 480), QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(img.rect(), colour ? QColor(70, 90, 120) : QColor(60, 60, 60));
    // The carton with its label.
    p.fillRect(QRect(40, 30, 560, 420), colour ? QColor(190, 150, 100) : QColor(150, 150, 150));
    const QRectF label(90, 70, 460, 340);
    p.setPen(QPen(QColor(40, 40, 40), 2));
    p.setBrush(QColor(245, 245, 240));
    p.drawRoundedRect(label, 10, 10);
    // Header band.
    p.fillRect(QRectF(92, 72, 456, 56), colour ? QColor(200, 30, 40) : QColor(70, 70, 70));
    QFont big(QStringLiteral("DejaVu Sans"), 26, QFont::Bold);
    p.setFont(big);
    p.setPen(Qt::white);
    p.drawText(QRectF(92, 72, 456, 56), Qt::AlignCenter, QStringLiteral("ZENTO PARTS"));
    QFont normal(QStringLiteral("DejaVu Sans"), 15);
    p.setFont(normal);
    p.setPen(QColor(20, 20, 20));
    p.drawText(QRectF(110, 140, 420, 28), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Art. No. 4 021 337 - M8 hex nuts"));
    p.drawText(QRectF(110, 170, 420, 28), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Qty 500   Lot A23-0917"));
    QFont mono(QStringLiteral("DejaVu Sans Mono"), 18, QFont::Bold);
    p.setFont(mono);
    p.drawText(QRectF(110, 205, 420, 32), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("EXP 2027-09-17"));
    // Two real codes: the article number as EAN-13 and the lot as 2/5 Interleaved.
    drawBars(p, QPointF(120, 250), 2.0, 86, ean13Modules(QStringLiteral("402133709172")));
    // This text must match the code above, including the check digit 7 that ean13Modules appends.
    QFont small(QStringLiteral("DejaVu Sans Mono"), 12);
    p.setFont(small);
    p.drawText(QRectF(110, 338, 210, 20), Qt::AlignCenter, QStringLiteral("4 021337 091727"));
    // 99 modules of 2 pixels reach from x = 120 to 318.
    drawBars(p, QPointF(120, 366), 2.0, 34, interleaved25Modules(QStringLiteral("2309170500")));
    // The lot once more as a 12 x 12 Data Matrix (ECC 200, "A23-0917"), for the data-code detector.
    static const char* const dataMatrix[] = {"101010101010", "110110001011", "101110011000", "100101010011",
                                             "101101111110", "101001110101", "101011000100", "100000100111",
                                             "101010110000", "100001110101", "110110001010", "111111111111"};
    // Modules of 6 pixels make a 72-pixel square from x = 338 to 410, which leaves light space
    // between the EAN bars ending at 310 and the seal starting at 430.
    for (int r = 0; r < 12; ++r)
        for (int c = 0; c < 12; ++c)
            if (dataMatrix[r][c] == '1')
                p.fillRect(QRectF(338 + c * 6.0, 256 + r * 6.0, 6.0, 6.0), QColor(15, 15, 15));
    // Quality seal.
    p.setBrush(colour ? QColor(30, 150, 60) : QColor(110, 110, 110));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(475, 305), 45, 45);
    p.setPen(Qt::white);
    p.setFont(QFont(QStringLiteral("DejaVu Sans"), 14, QFont::Bold));
    p.drawText(QRectF(430, 290, 90, 30), Qt::AlignCenter, QStringLiteral("QC OK"));
    if (colour) {
        // Colour marks for the colour detectors.
        const QColor marks[] = {QColor(230, 200, 20), QColor(20, 90, 200), QColor(200, 30, 40)};
        for (int k = 0; k < 3; ++k) p.fillRect(QRectF(440 + k * 34, 380, 26, 20), marks[k]);
    }
    p.end();
    addNoise(img, 3);
    return img;
}
}

QImage CSampleImages::label(const QSize& size)
{
    // Scaling also resizes the codes: at 320 x 240 a bar module shrinks from 2 pixels to 1.
    QImage out = drawLabel(false).convertToFormat(QImage::Format_Grayscale8);
    return size == out.size() ? out : out.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QImage CSampleImages::labelColour(const QSize& size)
{
    QImage out = drawLabel(true).convertToFormat(QImage::Format_RGB888);
    return size == out.size() ? out : out.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}
