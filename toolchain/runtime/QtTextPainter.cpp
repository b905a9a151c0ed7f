#include "QtTextPainter.h"

#include "QtPixels.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>
#include <QString>

namespace hsp {

QtTextPainter::QtTextPainter()
{
    QFont::insertSubstitutions(QStringLiteral("ＭＳ ゴシック"), {"Noto Sans CJK JP", "IPAGothic"});
    QFont::insertSubstitutions(QStringLiteral("ＭＳ Ｐゴシック"), {"Noto Sans CJK JP", "IPAPGothic", "IPAGothic"});
    QFont::insertSubstitutions(QStringLiteral("ＭＳ 明朝"), {"Noto Serif CJK JP", "IPAMincho", "Noto Sans CJK JP"});
    QFont::insertSubstitutions(QStringLiteral("ＭＳ Ｐ明朝"), {"Noto Serif CJK JP", "IPAPMincho", "Noto Sans CJK JP"});
}

QFont QtTextPainter::FontOf(const FontSpec& spec)
{
    QFont f = spec.face == FontSpec::Face::Fixed   ? QFontDatabase::systemFont(QFontDatabase::FixedFont)
              : spec.face == FontSpec::Face::Named ? QFont(QString::fromStdString(spec.family))
                                                   : QFont();
    f.setPixelSize(spec.pixelSize);
    f.setBold(spec.bold);
    f.setItalic(spec.italic);
    f.setUnderline(spec.underline);
    f.setStrikeOut(spec.strikeOut);
    return f;
}

int QtTextPainter::LineHeight(const FontSpec& font)
{
    return QFontMetrics(FontOf(font)).height();
}

int QtTextPainter::Draw(PixelImage& image, const FontSpec& font, Rect area, Rgb colour, std::string_view line,
                        std::span<const Point> darkOffsets)
{
    const QFont qfont = FontOf(font);
    const QString text = QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
    QImage target = QtPixels::View(image);
    if (!target.isNull()) {
        QPainter painter(&target);
        painter.setFont(qfont);
        const QRect box(area.x(), area.y(), area.width(), area.height());
        const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine;
        painter.setPen(Qt::black);
        for (const Point& d : darkOffsets)
            painter.drawText(box.translated(d.x(), d.y()), flags, text);
        painter.setPen(QColor::fromRgb(colour));
        painter.drawText(box, flags, text);
    }
    return QFontMetrics(qfont).horizontalAdvance(text);
}

} // namespace hsp
