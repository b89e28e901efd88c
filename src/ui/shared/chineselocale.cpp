#include "ui/shared/chineselocale.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFont>
#include <QHash>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace th {

namespace {

// Texts of Qt's file dialog that Qt's own Chinese catalogue leaves in English
// (the file type column says "Folder" otherwise).
class MissingQtTexts : public QTranslator {
public:
    using QTranslator::QTranslator;

    bool isEmpty() const override { return false; }

    QString translate(const char *context, const char *sourceText, const char *disambiguation,
                      int n) const override
    {
        Q_UNUSED(disambiguation);
        Q_UNUSED(n);
        static const QHash<QByteArray, QString> iconProvider{
            {"Drive", QStringLiteral("驱动器")},       {"Folder", QStringLiteral("文件夹")},
            {"File Folder", QStringLiteral("文件夹")}, {"Shortcut", QStringLiteral("快捷方式")},
            {"Alias", QStringLiteral("替身")},         {"Unknown", QStringLiteral("未知")},
            {"%1 File", QStringLiteral("%1 文件")},    {"File", QStringLiteral("文件")}};
        if (qstrcmp(context, "QAbstractFileIconProvider") == 0 || qstrcmp(context, "QFileIconProvider") == 0)
            return iconProvider.value(QByteArray(sourceText));
        return {};
    }
};

} // namespace

void preferChineseSystemDates()
{
    // LC_ALL outranks LC_TIME; what it chose stays in force for the character type.
    if (qEnvironmentVariableIsSet("LC_ALL")) {
        if (!qEnvironmentVariableIsSet("LC_CTYPE"))
            qputenv("LC_CTYPE", qgetenv("LC_ALL"));
        qunsetenv("LC_ALL");
    }
    qputenv("LC_TIME", "zh_CN.UTF-8");
}

void useChineseLocale(QCoreApplication &app)
{
    const QLocale chinese(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China);
    QLocale::setDefault(chinese);
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // The later a translator is installed, the earlier it is asked.
    for (const char *catalogue : {"qt", "qtbase"}) {
        auto *t = new QTranslator(&app);
        if (t->load(chinese, QString::fromLatin1(catalogue), QStringLiteral("_"), folder))
            QCoreApplication::installTranslator(t);
        else
            delete t;
    }
    QCoreApplication::installTranslator(new MissingQtTexts(&app));
}

void useChineseFont()
{
    QFont f = QApplication::font();
    f.setFamilies({QStringLiteral("Noto Sans CJK SC"), QStringLiteral("WenQuanYi Zen Hei"), f.family()});
    if (f.pointSizeF() < 10)
        f.setPointSizeF(10);
    QApplication::setFont(f);
}

} // namespace th
