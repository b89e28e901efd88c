// Draws every picture the program loads from its Res folder: navigator board
// and buttons with their highlighted twins, side bars, window banners, card
// icons for each colour and level, empty-page pictures and small window icons.
//   th_pictures <Res folder>
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cstdio>
#include <functional>

namespace {

// Output folder that every file name is joined to in save(). main sets it before any drawing
// function runs, so it must not be used earlier.
QString g_out;
// Counts pictures that could not be written. A failed write is reported and drawing carries on, so
// one bad file does not stop the rest; main turns a nonzero count into exit code 1.
int g_failures = 0;

// Shared colours reused by the navigator, banners, icons and program icon, so those pictures share
// one set of tones.
const QColor kNavy(0x1d, 0x4f, 0x91);
const QColor kBlue(0x2b, 0x6c, 0xb0);
const QColor kSky(0xe8, 0xf1, 0xfb);
const QColor kGold(0xff, 0xc8, 0x2e);
const QColor kOrange(0xf0, 0x8c, 0x1a);

// Builds the font used for every piece of text. Sizes are set in pixels rather than points, so
// text scales with the image's pixel size and not with the screen.
QFont cjk(int pixelSize, bool bold = true)
{
    QFont f;
    // The first listed family that is installed is used, so Chinese text still renders on systems
    // with only one of these. The generic family comes last.
    f.setFamilies({QStringLiteral("Noto Sans CJK SC"), QStringLiteral("WenQuanYi Zen Hei"),
                   QStringLiteral("Noto Sans CJK JP"), QStringLiteral("Sans")});
    f.setPixelSize(pixelSize);
    // Bold is the default. Callers pass false for the smaller subtitle and hint lines.
    f.setBold(bold);
    return f;
}

// Writes one picture under g_out. The format comes from the file name's ending, and a failure is
// counted in g_failures rather than aborting.
void save(const QImage &img, const QString &name)
{
    const QString path = g_out + QLatin1Char('/') + name;
    // ".bmp" gives BMP and ".ico" gives ICO; any other ending, such as ".png", is written as PNG.
    const char *format = nullptr;
    if (name.endsWith(QLatin1String(".bmp")))
        format = "BMP";
    else if (name.endsWith(QLatin1String(".ico")))
        format = "ICO";
    else
        format = "PNG";
    // BMP has no alpha: flatten onto white first.
    QImage out = img;
    // The copy is drawn onto an opaque white RGB32 image of the same size, so any pixel left
    // transparent by canvas() becomes white in the BMP.
    if (qstrcmp(format, "BMP") == 0) {
        out = QImage(img.size(), QImage::Format_RGB32);
        out.fill(Qt::white);
        // This painter lives only inside the if block, so it has finished with `out` before
        // `out.save` runs below.
        QPainter p(&out);
        p.drawImage(0, 0, img);
    }
    // Reports the full path on stderr and counts the failure; the caller is not told.
    if (!out.save(path, format)) {
        std::fprintf(stderr, "th_pictures: cannot write %s\n", qPrintable(path));
        ++g_failures;
    }
}

// Every picture starts here. The premultiplied ARGB format is the one QPainter draws into most
// directly. The default transparent fill leaves unpainted corners clear in PNG and ICO output.
QImage canvas(int w, int h, const QColor &fill = Qt::transparent)
{
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(fill);
    return img;
}

// Runs one drawing function with a single antialiased painter. The painter ends when this returns,
// so callers call save() only after paint() has returned, as every caller here does.
void paint(QImage &img, const std::function<void(QPainter &)> &f)
{
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // The lambdas passed here capture images and table rows by reference; that is fine because f
    // runs at once, before paint() returns.
    f(p);
}

// ---- small glyphs drawn inside buttons and icons ----------------------------

void glyph(QPainter &p, const QString &kind, const QRectF &r, const QColor &c)
{
    // Saving and restoring the painter keeps this glyph's pen, brush and font from leaking back.
    // navButton and banner go on to draw text with their own pen after calling glyph.
    p.save();
    // The stroke is one fourteenth of the box width but never under 2 px. A 32 px box gives 2.29
    // px, a 110 px box about 7.9 px, and a 20 px box is raised from 1.43 to 2.
    p.setPen(QPen(c, qMax(2.0, r.width() / 14), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    // Every shape is placed as a fraction of the box, so one glyph scales to any size. For a 40×40
    // box at (10,10), the cart handle starts at (10,18).
    const qreal x = r.x(), y = r.y(), w = r.width(), h = r.height();
    // Glyphs are chosen by exact name. An unknown name matches no branch and draws nothing.
    if (kind == QLatin1String("cart")) {
        p.drawPolyline(QPolygonF({{x, y + h * .2},
                                  {x + w * .18, y + h * .2},
                                  {x + w * .3, y + h * .68},
                                  {x + w * .85, y + h * .68},
                                  {x + w * .95, y + h * .32},
                                  {x + w * .24, y + h * .32}}));
        // The brush is switched to the ink colour only after the open outline, so the two wheels
        // come out filled.
        p.setBrush(c);
        p.drawEllipse(QPointF(x + w * .38, y + h * .85), w * .07, w * .07);
        p.drawEllipse(QPointF(x + w * .78, y + h * .85), w * .07, w * .07);
    } else if (kind == QLatin1String("tag")) {
        QPainterPath path;
        path.moveTo(x + w * .1, y + h * .15);
        path.lineTo(x + w * .55, y + h * .15);
        path.lineTo(x + w * .92, y + h * .52);
        path.lineTo(x + w * .55, y + h * .9);
        path.lineTo(x + w * .1, y + h * .55);
        path.closeSubpath();
        // The tag outline is drawn with no brush. The hole below it is therefore a ring, not a
        // dot.
        p.drawPath(path);
        p.drawEllipse(QPointF(x + w * .32, y + h * .36), w * .07, w * .07);
    } else if (kind == QLatin1String("coin")) {
        p.drawEllipse(r.adjusted(w * .12, h * .12, -w * .12, -h * .12));
        // The currency sign's font is 42% of the box height, and it is drawn in the pen colour set
        // above.
        p.setFont(cjk(int(h * .42)));
        p.drawText(r, Qt::AlignCenter, QStringLiteral("¥"));
    } else if (kind == QLatin1String("box")) {
        p.drawRect(r.adjusted(w * .15, h * .3, -w * .15, -h * .1));
        p.drawPolyline(QPolygonF({{x + w * .15, y + h * .3},
                                  {x + w * .3, y + h * .12},
                                  {x + w * .7, y + h * .12},
                                  {x + w * .85, y + h * .3}}));
        p.drawLine(QPointF(x + w * .5, y + h * .3), QPointF(x + w * .5, y + h * .55));
    } else if (kind == QLatin1String("gear")) {
        // Eight teeth are drawn by rotating about the centre in 45° steps. The save and restore in
        // each pass reset the transform, so the rotations do not add up.
        const QPointF ctr = r.center();
        for (int i = 0; i < 8; ++i) {
            p.save();
            p.translate(ctr);
            p.rotate(i * 45);
            // Each tooth runs from 0.28 to 0.42 of the height out from the centre. It starts where
            // the ring below is drawn, which holds when the box is square.
            p.drawLine(QPointF(0, -h * .28), QPointF(0, -h * .42));
            p.restore();
        }
        p.drawEllipse(ctr, w * .28, h * .28);
        p.drawEllipse(ctr, w * .1, h * .1);
    } else if (kind == QLatin1String("disk")) {
        p.drawRoundedRect(r.adjusted(w * .15, h * .15, -w * .15, -h * .15), 3, 3);
        p.drawRect(QRectF(x + w * .3, y + h * .15, w * .4, h * .25));
        p.drawLine(QPointF(x + w * .3, y + h * .62), QPointF(x + w * .7, y + h * .62));
    } else if (kind == QLatin1String("compass")) {
        p.drawEllipse(r.adjusted(w * .1, h * .1, -w * .1, -h * .1));
        p.setBrush(c);
        p.drawPolygon(QPolygonF({{x + w * .5, y + h * .2},
                                 {x + w * .58, y + h * .5},
                                 {x + w * .5, y + h * .8},
                                 {x + w * .42, y + h * .5}}));
    } else if (kind == QLatin1String("chat")) {
        p.drawRoundedRect(r.adjusted(w * .1, h * .15, -w * .1, -h * .3), 6, 6);
        p.drawLine(QPointF(x + w * .3, y + h * .7), QPointF(x + w * .22, y + h * .88));
        p.drawLine(QPointF(x + w * .22, y + h * .88), QPointF(x + w * .45, y + h * .7));
    } else if (kind == QLatin1String("phone")) {
        p.drawRoundedRect(r.adjusted(w * .3, h * .08, -w * .3, -h * .08), 4, 4);
        p.drawLine(QPointF(x + w * .45, y + h * .8), QPointF(x + w * .55, y + h * .8));
    } else if (kind == QLatin1String("user")) {
        p.drawEllipse(QPointF(x + w * .5, y + h * .32), w * .17, h * .17);
        // Arc angles are in sixteenths of a degree. Here 0 to 180×16 draws the upper half of a
        // circle whose rectangle spans from 0.55h to 1.15h. Only that upper half is drawn, so the
        // shoulders run from 0.55h down to 0.85h and stay inside the box.
        p.drawArc(QRectF(x + w * .2, y + h * .55, w * .6, h * .6), 0, 180 * 16);
    } else if (kind == QLatin1String("truck")) {
        p.drawRect(QRectF(x + w * .08, y + h * .3, w * .52, h * .38));
        p.drawPolyline(QPolygonF({{x + w * .6, y + h * .4},
                                  {x + w * .8, y + h * .4},
                                  {x + w * .92, y + h * .55},
                                  {x + w * .92, y + h * .68},
                                  {x + w * .6, y + h * .68}}));
        p.drawEllipse(QPointF(x + w * .28, y + h * .76), w * .07, w * .07);
        p.drawEllipse(QPointF(x + w * .76, y + h * .76), w * .07, w * .07);
    } else if (kind == QLatin1String("doc")) {
        p.drawRect(r.adjusted(w * .22, h * .1, -w * .22, -h * .1));
        // Three text lines are drawn at 0.32, 0.48 and 0.64 of the height.
        for (int i = 0; i < 3; ++i)
            p.drawLine(QPointF(x + w * .32, y + h * (.32 + i * .16)),
                       QPointF(x + w * .68, y + h * (.32 + i * .16)));
    } else if (kind == QLatin1String("key")) {
        p.drawEllipse(QPointF(x + w * .32, y + h * .5), w * .16, h * .16);
        p.drawLine(QPointF(x + w * .48, y + h * .5), QPointF(x + w * .88, y + h * .5));
        p.drawLine(QPointF(x + w * .78, y + h * .5), QPointF(x + w * .78, y + h * .64));
    } else if (kind == QLatin1String("restore")) {
        // The arc starts 30° above the right-hand horizontal and sweeps 300° counter-clockwise.
        // That leaves a 60° gap on the right, near which the filled arrowhead sits.
        p.drawArc(r.adjusted(w * .15, h * .15, -w * .15, -h * .15), 30 * 16, 300 * 16);
        p.setBrush(c);
        p.drawPolygon(
            QPolygonF({{x + w * .78, y + h * .12}, {x + w * .86, y + h * .4}, {x + w * .6, y + h * .32}}));
    } else if (kind == QLatin1String("help")) {
        p.drawEllipse(r.adjusted(w * .1, h * .1, -w * .1, -h * .1));
        p.setFont(cjk(int(h * .5)));
        p.drawText(r, Qt::AlignCenter, QStringLiteral("?"));
    } else if (kind == QLatin1String("exit")) {
        // The arc runs from 120° through 300° and ends at 60°. This leaves a gap at the top for
        // the vertical stroke from 0.1 to 0.5 of the height.
        p.drawArc(r.adjusted(w * .18, h * .2, -w * .18, -h * .12), 120 * 16, 300 * 16);
        p.drawLine(QPointF(x + w * .5, y + h * .1), QPointF(x + w * .5, y + h * .5));
    }
    p.restore();
}

// ---- navigator ---------------------------------------------------------------

void navButton(const QString &file, const QSize &size, const QString &text, const QString &sub,
               const QString &icon, bool highlighted)
{
    // The canvas gets an opaque fill rather than the transparent default. The 2 px margin outside
    // the rounded body therefore keeps this colour instead of turning white when save() flattens
    // the BMP.
    QImage img = canvas(size.width(), size.height(), QColor(0x12, 0x3c, 0x73));
    paint(img, [&](QPainter &p) {
        // The body is inset by 2 px on each side, so its 2 px outline is not clipped at the image
        // edges.
        const QRectF r = QRectF(img.rect()).adjusted(2, 2, -2, -2);
        QLinearGradient g(r.topLeft(), r.bottomLeft());
        if (highlighted) {
            g.setColorAt(0, QColor(0xff, 0xe5, 0x8a));
            g.setColorAt(1, kOrange);
        } else {
            g.setColorAt(0, QColor(0x4a, 0x8b, 0xd6));
            g.setColorAt(1, kNavy);
        }
        p.setPen(QPen(highlighted ? QColor(0xff, 0xf4, 0xc4) : QColor(0x8d, 0xb9, 0xea), 2));
        p.setBrush(g);
        p.drawRoundedRect(r, 10, 10);
        const QColor ink = highlighted ? QColor(0x5a, 0x2d, 0x00) : Qt::white;
        // The icon box is 70% of the inner height, capped at 46. A 40 px button has an inner
        // height of 36 and gets a 25.2 px icon; a 68 px button has 64 and gets 44.8, still under
        // the cap.
        const qreal s = qMin(r.height() * .7, 46.0);
        glyph(p, icon, QRectF(r.left() + 12, r.center().y() - s / 2, s, s), ink);
        p.setPen(ink);
        // The title font is 34% of the inner height: 12 px on the 40 px buttons and 21 px on the
        // 68 px ones.
        p.setFont(cjk(int(r.height() * .34)));
        // Text starts 10 px right of the icon, which itself starts 12 px in, hence s + 22; the
        // width leaves 8 px on the right. With a subtitle, the title takes the top 62% and sits on
        // its bottom edge. Without one, it is centred over the full height.
        const QRectF textRect(r.left() + s + 22, r.top(), r.width() - s - 30,
                              sub.isEmpty() ? r.height() : r.height() * .62);
        p.drawText(textRect, Qt::AlignLeft | (sub.isEmpty() ? Qt::AlignVCenter : Qt::AlignBottom), text);
        if (!sub.isEmpty()) {
            // The subtitle font is 17% of the inner height and not bold. On a 68 px button that is
            // 10 px, drawn in the band from 62% to 92% of the height.
            p.setFont(cjk(int(r.height() * .17), false));
            p.drawText(QRectF(textRect.left(), r.top() + r.height() * .62, textRect.width(), r.height() * .3),
                       Qt::AlignLeft | Qt::AlignTop, sub);
        }
    });
    save(img, file);
}

// Writes the board once. Then, for the plain and highlighted states, it writes the title, three
// small top buttons, the round sign-in button and six module buttons. The highlighted files carry
// a "Color" prefix, as in "ColorUp1.bmp" beside "Up1.bmp".
void navigator()
{
    // The board behind the buttons.
    QImage board = canvas(660, 440);
    // The board is a vertical gradient covering the whole 660×440 canvas, so nothing stays
    // transparent.
    paint(board, [](QPainter &p) {
        QLinearGradient g(0, 0, 0, 440);
        g.setColorAt(0, QColor(0x0f, 0x2f, 0x5c));
        g.setColorAt(1, QColor(0x23, 0x5d, 0xa3));
        p.fillRect(0, 0, 660, 440, g);
        p.setPen(Qt::NoPen);
        // Six translucent white discs share the centre (330,240). Their radii run 90 to 260 in
        // steps of 34 and their alpha 10 to 25 in steps of 3. The innermost area lies under all
        // six, so it comes out lightest.
        for (int i = 0; i < 6; ++i) {
            p.setBrush(QColor(255, 255, 255, 10 + i * 3));
            p.drawEllipse(QPointF(330, 240), 90 + i * 34, 90 + i * 34);
        }
        p.setPen(QColor(0xa9, 0xc8, 0xee));
        p.setFont(cjk(12, false));
        // A 36 px band at the foot of the board; the "\n" splits the text into two centred lines.
        p.drawText(QRect(0, 403, 660, 36), Qt::AlignCenter,
                   QStringLiteral("塔利进销存 · 采购 · 销售 · 库存 · 财务 "
                                  "一体化管理\n请先点击中间的“用户登录”，再选择要进入的功能模块"));
    });
    save(board, QStringLiteral("Board.bmp"));

    for (bool hi : {false, true}) {
        // The prefix is empty for the plain state, so both states share the same drawing code and
        // differ only in colours and file names.
        const QString c = hi ? QStringLiteral("Color") : QString();
        // Title across the top of the board.
        QImage title = canvas(660, 72);
        // Only hi is captured. The gradient, the text on the right and the file prefix all switch
        // on it.
        paint(title, [hi](QPainter &p) {
            QLinearGradient g(0, 0, 660, 0);
            g.setColorAt(0, hi ? QColor(0x2a, 0x6f, 0xc2) : QColor(0x0c, 0x29, 0x52));
            g.setColorAt(1, hi ? QColor(0x5d, 0x9c, 0xe6) : QColor(0x1d, 0x4f, 0x91));
            p.fillRect(0, 0, 660, 72, g);
            p.setPen(QPen(kGold, 2));
            p.drawLine(0, 70, 660, 70);
            p.setPen(Qt::white);
            p.setFont(cjk(30));
            p.drawText(QRect(24, 0, 400, 72), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("塔利进销存"));
            p.setFont(cjk(13, false));
            p.setPen(QColor(0xcf, 0xe2, 0xf8));
            p.drawText(QRect(200, 0, 440, 72), Qt::AlignVCenter | Qt::AlignRight,
                       hi ? QStringLiteral("点击此处：在线服务 · 帮助 · 退出")
                          : QStringLiteral("商贸企业进销存管理软件"));
        });
        save(title, c + QStringLiteral("Title.bmp"));

        navButton(c + QStringLiteral("Up1.bmp"), {112, 40}, QStringLiteral("在线服务"), {},
                  QStringLiteral("chat"), hi);
        navButton(c + QStringLiteral("Up2.bmp"), {112, 40}, QStringLiteral("使用帮助"), {},
                  QStringLiteral("help"), hi);
        navButton(c + QStringLiteral("Up4.bmp"), {112, 40}, QStringLiteral("退出软件"), {},
                  QStringLiteral("exit"), hi);

        // The round sign-in button in the middle.
        QImage login = canvas(168, 168, QColor(0x1b, 0x4a, 0x88));
        // The radial gradient's centre sits up and left of the disc's centre, giving an off-centre
        // light spot. The disc is inset 6 px so its 4 px outline stays inside the 168 px canvas.
        paint(login, [hi](QPainter &p) {
            QRadialGradient g(QPointF(70, 60), 100);
            g.setColorAt(0, hi ? QColor(0xff, 0xf1, 0xb8) : QColor(0x7d, 0xb4, 0xf0));
            g.setColorAt(1, hi ? kOrange : kNavy);
            p.setPen(QPen(hi ? QColor(0xff, 0xf4, 0xc4) : QColor(0xa9, 0xcd, 0xf5), 4));
            p.setBrush(g);
            p.drawEllipse(QRectF(6, 6, 156, 156));
            const QColor ink = hi ? QColor(0x5a, 0x2d, 0x00) : Qt::white;
            // The person glyph fills a 60 px square in the upper part of the disc, with the
            // caption in the band from y 96 to 132 below it.
            glyph(p, QStringLiteral("user"), QRectF(54, 28, 60, 60), ink);
            p.setPen(ink);
            p.setFont(cjk(22));
            p.drawText(QRectF(0, 96, 168, 36), Qt::AlignCenter, QStringLiteral("用户登录"));
        });
        save(login, c + QStringLiteral("Login.bmp"));

        // Each row gives a file stem, a title, a subtitle and a glyph name. The stems pair a left
        // and a right button for each of three rows.
        const struct {
            const char *file;
            QString text;
            QString sub;
            const char *icon;
        } modules[6] = {{"Left", QStringLiteral("采购管理"), QStringLiteral("进货 · 退货 · 供应商"), "cart"},
                        {"Right", QStringLiteral("销售管理"), QStringLiteral("出货 · 退货 · 客户"), "tag"},
                        {"Left2", QStringLiteral("财务管理"), QStringLiteral("收款 · 付款 · 帐户"), "coin"},
                        {"Right2", QStringLiteral("仓库管理"), QStringLiteral("库存 · 商品 · 报警"), "box"},
                        {"Left3", QStringLiteral("参数设置"), QStringLiteral("参数 · 用户 · 样式"), "gear"},
                        {"Right3", QStringLiteral("数据维护"), QStringLiteral("备份 · 恢复 · 登录"), "disk"}};
        // All six module buttons are 200×68. Their names are the state prefix, the stem and
        // ".bmp", for example "ColorRight2.bmp".
        for (const auto &m : modules)
            navButton(c + QString::fromLatin1(m.file) + QStringLiteral(".bmp"), {200, 68}, m.text, m.sub,
                      QString::fromLatin1(m.icon), hi);
    }
}

// ---- side bars ---------------------------------------------------------------

void sideBars()
{
    // Bar heights for levels 1 to 3. Level 1 gets no number in its name, so the files are
    // LeftBar.bmp, LeftBar2.bmp, LeftBar3.bmp and the same for RightBar.
    const int heights[3] = {571, 742, 874};
    for (int level = 1; level <= 3; ++level) {
        for (bool open : {true, false}) {
            QImage img = canvas(12, heights[level - 1]);
            paint(img, [&](QPainter &p) {
                // A horizontal gradient, light in the middle and darker at both edges, across the
                // 12 px width.
                QLinearGradient g(0, 0, 12, 0);
                g.setColorAt(0, QColor(0x9d, 0xbd, 0xe6));
                g.setColorAt(.5, QColor(0xdc, 0xe9, 0xf8));
                g.setColorAt(1, QColor(0x9d, 0xbd, 0xe6));
                p.fillRect(img.rect(), g);
                p.setPen(Qt::NoPen);
                p.setBrush(kNavy);
                // Three arrows sit 14 px apart around the vertical middle. For height 571 the
                // middle is 285.5, so the arrows are centred at 271.5, 285.5 and 299.5, each 10 px
                // tall.
                const qreal mid = img.height() / 2.0;
                for (int k = -1; k <= 1; ++k) {
                    const qreal cy = mid + k * 14;
                    // Open bars, saved as LeftBar, point their tips left to x 3.5. The others,
                    // saved as RightBar, point right to x 8.5.
                    if (open)
                        p.drawPolygon(QPolygonF({{8.5, cy - 5}, {3.5, cy}, {8.5, cy + 5}}));
                    else
                        p.drawPolygon(QPolygonF({{3.5, cy - 5}, {8.5, cy}, {3.5, cy + 5}}));
                }
            });
            const QString suffix = level == 1 ? QString() : QString::number(level);
            save(img, (open ? QStringLiteral("LeftBar") : QStringLiteral("RightBar")) + suffix +
                          QStringLiteral(".bmp"));
        }
    }
}

// ---- banners -----------------------------------------------------------------

void banner(const QString &file, const QSize &size, const QString &title, const QString &sub,
            const QString &icon, const QColor &from, const QColor &to)
{
    // The canvas starts transparent but fillRect below covers all of it, so every banner comes out
    // opaque.
    QImage img = canvas(size.width(), size.height());
    paint(img, [&](QPainter &p) {
        QLinearGradient g(0, 0, size.width(), 0);
        g.setColorAt(0, from);
        g.setColorAt(1, to);
        p.fillRect(img.rect(), g);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 28));
        // A translucent disc is centred 60 px in from the right edge, with a radius of 1.1 times
        // the height. It spills past the image, so only a lighter curved region shows.
        p.drawEllipse(QPointF(size.width() - 60, size.height() / 2.0), size.height() * 1.1,
                      size.height() * 1.1);
        // The icon is 66% of the height and centred vertically. On a 64 px banner that is 42.24
        // px, starting at y 10.88.
        const qreal s = size.height() * .66;
        glyph(p, icon, QRectF(14, (size.height() - s) / 2, s, s), Qt::white);
        p.setPen(Qt::white);
        // The title font is 34% of the height and sits on the bottom of the top 62%. The subtitle
        // font is 19% and hangs from that line: 21 px and 12 px on the 64 px bill banners.
        p.setFont(cjk(int(size.height() * .34)));
        p.drawText(QRectF(s + 28, 0, size.width(), size.height() * .62), Qt::AlignLeft | Qt::AlignBottom,
                   title);
        p.setFont(cjk(int(size.height() * .19), false));
        p.setPen(QColor(0xe6, 0xf0, 0xfb));
        p.drawText(QRectF(s + 30, size.height() * .62, size.width(), size.height() * .34),
                   Qt::AlignLeft | Qt::AlignTop, sub);
    });
    save(img, file);
}

void banners()
{
    // All twelve bill banners share one 560×64 size. Each kind of bill has its own pair of
    // gradient end colours, defined below.
    const QSize bill(560, 64);
    const QColor sellA(0xb0, 0x3a, 0x2e), sellB(0xe8, 0x8a, 0x6a);
    const QColor buyA(0x1d, 0x4f, 0x91), buyB(0x6f, 0xa8, 0xe6);
    const QColor getA(0x1e, 0x7b, 0x48), getB(0x7c, 0xc8, 0x96);
    const QColor payA(0x8a, 0x5a, 0x00), payB(0xe6, 0xb8, 0x4a);
    // Two passes write "New…" and "Edit…" versions of six banners; only the file prefix and the
    // leading verb of the subtitle differ. The return variants start from the same colour made
    // darker, since darker(115) divides its brightness by 1.15.
    for (bool edit : {false, true}) {
        const QString pre = edit ? QStringLiteral("Edit") : QStringLiteral("New");
        const QString act = edit ? QStringLiteral("查看 / 修改") : QStringLiteral("新增");
        banner(pre + QStringLiteral("Sell.bmp"), bill, QStringLiteral("销售出货单"),
               act + QStringLiteral("销售出货单据"), QStringLiteral("tag"), sellA, sellB);
        banner(pre + QStringLiteral("SellBack.bmp"), bill, QStringLiteral("销售退货单"),
               act + QStringLiteral("客户退回的货品"), QStringLiteral("restore"), sellA.darker(115), sellB);
        banner(pre + QStringLiteral("Buy.bmp"), bill, QStringLiteral("采购进货单"),
               act + QStringLiteral("采购进货单据"), QStringLiteral("cart"), buyA, buyB);
        banner(pre + QStringLiteral("BuyBack.bmp"), bill, QStringLiteral("采购退货单"),
               act + QStringLiteral("退回供应商的货品"), QStringLiteral("restore"), buyA.darker(115), buyB);
        banner(pre + QStringLiteral("Get.bmp"), bill, QStringLiteral("财务收入单"),
               act + QStringLiteral("收款单据"), QStringLiteral("coin"), getA, getB);
        banner(pre + QStringLiteral("Pay.bmp"), bill, QStringLiteral("财务支出单"),
               act + QStringLiteral("付款单据"), QStringLiteral("coin"), payA, payB);
    }
    // These four banners end in ".png", so save() writes them as PNG rather than BMP. They share
    // one gradient and differ in size, text and glyph.
    banner(QStringLiteral("BannerDBChose.png"), {720, 72}, QStringLiteral("软件帐套选择"),
           QStringLiteral("请选择要登录的帐套，或新建一个帐套"), QStringLiteral("disk"), kNavy,
           QColor(0x5d, 0x9c, 0xe6));
    banner(QStringLiteral("BannerDB.png"), {480, 60}, QStringLiteral("软件帐套管理"),
           QStringLiteral("帐套名称、介绍和登录后显示的提示"), QStringLiteral("doc"), kNavy,
           QColor(0x5d, 0x9c, 0xe6));
    banner(QStringLiteral("BannerLogin.png"), {360, 64}, QStringLiteral("用户登录"),
           QStringLiteral("请选择登录帐号并输入密码"), QStringLiteral("user"), kNavy,
           QColor(0x5d, 0x9c, 0xe6));
    banner(QStringLiteral("BannerUsers.png"), {620, 60}, QStringLiteral("用户权限管理"),
           QStringLiteral("用户、功能模块与操作权限"), QStringLiteral("key"), kNavy,
           QColor(0x5d, 0x9c, 0xe6));
}

// ---- card icons and pictures -------------------------------------------------

void coinStack(QPainter &p, const QColor &c, int levels, int size)
{
    // Each coin is an ellipse 62% of the icon wide and 16% tall, centred across. Stacking
    // levels×2+1 coins gives 3, 5 or 7.
    const qreal w = size * .62, h = size * .16;
    const qreal left = (size - w) / 2;
    // Coins are drawn from the bottom up, each raised by 78% of a coin's height, so every coin
    // overlaps the one before. At 48 px a coin is 7.68 tall, and level 1 puts the coins' tops at
    // 35.52, 29.53 and 23.54.
    for (int i = 0; i < levels * 2 + 1; ++i) {
        const qreal top = size * .74 - i * h * .78;
        QLinearGradient g(left, 0, left + w, 0);
        // A horizontal gradient, darker at both sides and lighter in the middle, with a darker
        // outline, shades each coin.
        g.setColorAt(0, c.darker(130));
        g.setColorAt(.5, c.lighter(135));
        g.setColorAt(1, c.darker(125));
        p.setPen(QPen(c.darker(170), 1));
        p.setBrush(g);
        p.drawEllipse(QRectF(left, top, w, h));
    }
}

// Writes 18 coin icons: six colours times three levels. Each name is the colour word followed by
// as many '+' as the level, such as "Red++.ico" for level 2. It then writes the "Money0.ico"
// picture and three 48 px badge icons.
void cardIcons()
{
    const struct {
        const char *word;
        QColor colour;
    } colours[6] = {{"Blue", QColor(0x2f, 0x6f, 0xd6)},   {"Red", QColor(0xd6, 0x3a, 0x3a)},
                    {"Yellow", QColor(0xe0, 0xa8, 0x00)}, {"Silver", QColor(0x8a, 0x96, 0xa3)},
                    {"Purple", QColor(0x8e, 0x44, 0xad)}, {"Green", QColor(0x2e, 0x9e, 0x4f)}};
    for (const auto &c : colours) {
        for (int level = 1; level <= 3; ++level) {
            QImage img = canvas(48, 48);
            // The lambda captures the loop's c and level by reference; that holds because paint()
            // draws at once.
            paint(img, [&](QPainter &p) { coinStack(p, c.colour, level, 48); });
            save(img,
                 QString::fromLatin1(c.word) + QString(level, QLatin1Char('+')) + QStringLiteral(".ico"));
        }
    }
    QImage zero = canvas(48, 48);
    // A grey ring with a "0" inside, with no coins.
    paint(zero, [](QPainter &p) {
        p.setPen(QPen(QColor(0x9a, 0xa5, 0xb1), 3));
        p.setBrush(QColor(0xf2, 0xf4, 0xf7));
        p.drawEllipse(QRectF(6, 6, 36, 36));
        p.setFont(cjk(20));
        p.drawText(QRectF(6, 6, 36, 36), Qt::AlignCenter, QStringLiteral("0"));
    });
    save(zero, QStringLiteral("Money0.ico"));

    const struct {
        const char *file;
        const char *icon;
        QColor colour;
    } people[3] = {{"Customer48.ico", "user", QColor(0x2f, 0x6f, 0xd6)},
                   {"Supplier48.ico", "truck", QColor(0xd6, 0x3a, 0x3a)},
                   {"Sample01.ico", "box", QColor(0x8a, 0x96, 0xa3)}};
    for (const auto &m : people) {
        QImage img = canvas(48, 48);
        paint(img, [&](QPainter &p) {
            // The radial highlight sits up and left of the badge's centre, lightening that corner
            // of the rounded square.
            QRadialGradient g(QPointF(18, 16), 34);
            g.setColorAt(0, m.colour.lighter(150));
            g.setColorAt(1, m.colour);
            p.setPen(Qt::NoPen);
            p.setBrush(g);
            p.drawRoundedRect(QRectF(2, 2, 44, 44), 10, 10);
            glyph(p, QString::fromLatin1(m.icon), QRectF(7, 7, 34, 34), Qt::white);
        });
        save(img, QString::fromLatin1(m.file));
    }
}

// Writes six pictures numbered from 1 in table order, from Empty1.bmp to Empty6.bmp, so reordering
// the table renames the files. Two rows share the coin glyph with different texts.
void emptyPages()
{
    const struct {
        const char *icon;
        QString text;
    } pages[6] = {{"user", QStringLiteral("还没有客户资料")},
                  {"truck", QStringLiteral("还没有供应商资料")},
                  {"coin", QStringLiteral("还没有企业帐户")},
                  {"box", QStringLiteral("仓库里还没有商品")},
                  {"doc", QStringLiteral("没有符合条件的货品单据")},
                  {"coin", QStringLiteral("没有符合条件的财务单据")}};
    for (int i = 0; i < 6; ++i) {
        // The light opaque fill means BMP flattening leaves these pictures unchanged. The dashed
        // frame is inset 4 px from each edge.
        QImage img = canvas(360, 240, QColor(0xf6, 0xf9, 0xfd));
        paint(img, [&](QPainter &p) {
            p.setPen(QPen(QColor(0xc6, 0xd6, 0xea), 2, Qt::DashLine));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(QRectF(4, 4, 352, 232), 16, 16);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0xdc, 0xe8, 0xf6));
            // The disc and the 80 px glyph box share the centre (180,96), since 140 + 40 and 56 +
            // 40 give that point.
            p.drawEllipse(QPointF(180, 96), 58, 58);
            glyph(p, QString::fromLatin1(pages[i].icon), QRectF(140, 56, 80, 80), QColor(0x6f, 0x95, 0xc6));
            p.setPen(QColor(0x4a, 0x6a, 0x94));
            p.setFont(cjk(18));
            // The main line sits in a band from y 164 to 194, with the hint line below it from 194
            // to 218.
            p.drawText(QRectF(0, 164, 360, 30), Qt::AlignCenter, pages[i].text);
            p.setFont(cjk(12, false));
            p.setPen(QColor(0x7d, 0x93, 0xb0));
            p.drawText(QRectF(0, 194, 360, 24), Qt::AlignCenter,
                       QStringLiteral("可点击下方的新增按钮添加记录"));
        });
        save(img, QStringLiteral("Empty%1.bmp").arg(i + 1));
    }
}

// Writes ten 48 px window icons, the round logo, the program icon at seven sizes and the
// maintenance picture.
void windowIcons()
{
    const struct {
        const char *file;
        const char *icon;
        QColor colour;
    } icons[] = {{"IconNavigator.png", "compass", kBlue},
                 {"IconOnline.png", "chat", QColor(0x1e, 0x8e, 0x6a)},
                 {"IconBackup.png", "disk", QColor(0x2b, 0x6c, 0xb0)},
                 {"IconRestore.png", "restore", QColor(0xc0, 0x6a, 0x10)},
                 {"IconContact.png", "phone", QColor(0xc0, 0x39, 0x2b)},
                 {"IconUsers.png", "key", QColor(0x8e, 0x44, 0xad)},
                 {"IconDesign.png", "doc", QColor(0x2e, 0x7d, 0x32)},
                 {"IconBillStyle.png", "tag", QColor(0xd3, 0x54, 0x00)},
                 {"IconChat.png", "chat", QColor(0x1e, 0x8e, 0x6a)},
                 {"IconForum.png", "doc", kBlue}};
    for (const auto &i : icons) {
        QImage img = canvas(48, 48);
        paint(img, [&](QPainter &p) {
            QLinearGradient g(0, 0, 0, 48);
            g.setColorAt(0, i.colour.lighter(140));
            g.setColorAt(1, i.colour);
            p.setPen(Qt::NoPen);
            p.setBrush(g);
            p.drawRoundedRect(QRectF(2, 2, 44, 44), 11, 11);
            // A 32 px glyph box inside an 8 px margin gives a stroke of 32/14, about 2.29 px.
            glyph(p, QString::fromLatin1(i.icon), QRectF(8, 8, 32, 32), Qt::white);
        });
        save(img, QString::fromLatin1(i.file));
    }

    // An 88 px disc logo with a 3 px outline, with the large mark above and the small caption
    // below.
    QImage logo = canvas(88, 88);
    paint(logo, [](QPainter &p) {
        QRadialGradient g(QPointF(34, 30), 60);
        g.setColorAt(0, QColor(0x7d, 0xb4, 0xf0));
        g.setColorAt(1, kNavy);
        p.setPen(QPen(kGold, 3));
        p.setBrush(g);
        p.drawEllipse(QRectF(6, 6, 76, 76));
        p.setPen(Qt::white);
        p.setFont(cjk(30));
        p.drawText(QRectF(6, 4, 76, 56), Qt::AlignCenter, QStringLiteral("塔"));
        p.setFont(cjk(11, false));
        p.drawText(QRectF(6, 52, 76, 20), Qt::AlignCenter, QStringLiteral("进销存"));
    });
    save(logo, QStringLiteral("Logo.png"));

    // The program's own icon (window, desktop menu): a ledger with the 塔 mark.
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        // Each size is its own PNG. The layout is drawn once in 256-unit coordinates and scaled.
        QImage icon = canvas(size, size);
        paint(icon, [size](QPainter &p) {
            // Scaling by size/256 keeps every size the same shape. At 32 px the factor is 0.125,
            // so the 232-unit backdrop becomes 29 px and the 96 px font about 12 px.
            p.scale(size / 256.0, size / 256.0);
            QLinearGradient g(0, 0, 0, 256);
            g.setColorAt(0, QColor(0x3d, 0x86, 0xd6));
            g.setColorAt(1, kNavy);
            p.setPen(Qt::NoPen);
            p.setBrush(g);
            p.drawRoundedRect(QRectF(12, 12, 232, 232), 48, 48);
            // A nearly opaque white sheet, alpha 235, sits on the blue backdrop. The three lines
            // at 150, 172 and 194 lie beneath the mark.
            p.setBrush(QColor(255, 255, 255, 235));
            p.drawRoundedRect(QRectF(58, 44, 140, 168), 14, 14);
            p.setPen(QPen(QColor(0x9d, 0xb7, 0xd8), 5));
            for (int y : {150, 172, 194})
                p.drawLine(QPointF(76, y), QPointF(180, y));
            p.setPen(kNavy);
            p.setFont(cjk(96));
            p.drawText(QRectF(58, 38, 140, 110), Qt::AlignCenter, QStringLiteral("塔"));
            p.setPen(Qt::NoPen);
            p.setBrush(kGold);
            // A 56-unit badge centred at (204,198), since 176 + 28 and 170 + 28 give that point.
            // The two round-capped strokes cross exactly at that centre.
            p.drawEllipse(QRectF(176, 170, 56, 56));
            p.setPen(QPen(kNavy, 8, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(204, 184), QPointF(204, 212));
            p.drawLine(QPointF(190, 198), QPointF(218, 198));
        });
        // Files are named by pixel size, from "TallyHouse-16.png" to "TallyHouse-256.png".
        save(icon, QStringLiteral("TallyHouse-%1.png").arg(size));
    }

    // A 420×200 rounded panel with three glyphs in a row and a caption under them. Its corners
    // stay transparent in the PNG.
    QImage maint = canvas(420, 200);
    paint(maint, [](QPainter &p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xe8, 0xf1, 0xfb));
        p.drawRoundedRect(QRectF(0, 0, 420, 200), 18, 18);
        glyph(p, QStringLiteral("disk"), QRectF(40, 40, 110, 110), kBlue);
        glyph(p, QStringLiteral("restore"), QRectF(170, 50, 90, 90), QColor(0xc0, 0x6a, 0x10));
        glyph(p, QStringLiteral("key"), QRectF(290, 50, 90, 90), QColor(0x8e, 0x44, 0xad));
        p.setPen(QColor(0x4a, 0x6a, 0x94));
        p.setFont(cjk(14));
        p.drawText(QRectF(0, 160, 420, 30), Qt::AlignCenter, QStringLiteral("定期备份，数据无忧"));
    });
    save(maint, QStringLiteral("Maintenance.png"));
}

} // namespace

int main(int argc, char **argv)
{
    // QGuiApplication, not a core one, is needed because drawing text into a QImage uses the GUI
    // font system.
    QGuiApplication app(argc, argv);
    // A missing argument exits with 2, kept apart from exit code 1, which means some picture
    // failed to write.
    if (argc < 2) {
        std::fprintf(stderr, "usage: th_pictures <Res folder>\n");
        return 2;
    }
    // A relative argument is resolved against the current folder. mkpath also creates any missing
    // parent folders.
    g_out = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    QDir().mkpath(g_out);
    // Each step writes its own distinct files, so the order only decides the order of messages.
    // g_out must already be set, as it is above.
    navigator();
    sideBars();
    banners();
    cardIcons();
    emptyPages();
    windowIcons();
    // Every step runs even after failures, and only the final count decides the exit status.
    return g_failures == 0 ? 0 : 1;
}
